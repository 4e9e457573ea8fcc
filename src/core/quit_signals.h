// SIGINT, SIGTERM and SIGHUP ask the program to quit, as the close gadget
// does: the request is handed to the event loop, which takes the normal
// way out (the categories written, the window closed). The handler itself
// only writes a byte into a pipe. A second signal, while the program is on
// its way out, ends it at once with that signal.
#pragma once

#include <functional>

#include "startup/quit_signal_catch.h"
// Catches the signals if that was not done yet, and calls onQuit from the
// event loop for the first signal. Needs a QCoreApplication.
void installQuitSignals(std::function<void()> onQuit);
