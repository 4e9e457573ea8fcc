// The output console: a separate window titled "xMAME" at 8,20, 600 x 400,
// that appears the first time a child process writes. It keeps the last
// 10,000 lines or 4 MB of the output, whichever is less, and says at its
// top how many earlier lines were left out.
#pragma once

#include <string_view>

class OutputConsole;
class QPlainTextEdit;

OutputConsole* createOutputConsole();
// Bytes a child wrote. They reach the screen within a tenth of a second,
// or at once through flushConsoleOutput.
void appendConsoleOutput(OutputConsole* console, std::string_view bytes);
void flushConsoleOutput(OutputConsole* console);
// Around a game: meanwhile the console takes no focus and stays beneath
// the other windows. After a game that ended with an error the console is
// raised, so that the user sees why; call it once the main window is back.
void consoleGameStarted(OutputConsole* console);
void consoleGameEnded(OutputConsole* console, bool failed);
// One turn of the event loop while a child runs: painting, exposure and
// timers, but no user input, so that no command can run meanwhile.
void turnConsoleEvents();
// The text view inside the window, for tests.
QPlainTextEdit* consoleText(OutputConsole* console);
void destroyOutputConsole(OutputConsole* console);
