// The output console: a separate window titled "xMAME" at 8,20, 600 x 400,
// that appears the first time a child process writes and keeps all output
// until the program ends.
#pragma once

#include <string_view>

class OutputConsole;

OutputConsole* createOutputConsole();
void appendConsoleOutput(OutputConsole* console, std::string_view bytes);
void destroyOutputConsole(OutputConsole* console);
