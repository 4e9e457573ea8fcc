// Opening the display: the application object, or one line on standard
// error and the end of the program when there is no display to open.
#pragma once

#include <QApplication>
#include <memory>

// The application with its display open. When the display cannot be
// opened, writes "joylark: cannot open the display ..." and ends the
// process with exit code 1; Qt's own handling would abort it. Should the
// connection to the X server break later, the process ends at once with
// "joylark: lost the connection to the display" and exit code 1, saving
// nothing.
std::unique_ptr<QApplication> openDisplay(int& argc, char** argv);
