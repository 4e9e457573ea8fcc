// SIGINT, SIGTERM and SIGHUP ask the program to quit, as the close gadget
// does: the request is handed to the event loop, which takes the normal
// way out (the categories written, the window closed). The handler itself
// only writes a byte into a pipe. A second signal, while the program is on
// its way out, ends it at once with that signal.
#pragma once

#include <functional>

// Installs the handlers (a signal the program was started with ignored,
// as nohup does with SIGHUP, stays ignored). No Qt: the program does this
// first, and a signal that comes before the event loop runs is kept.
void catchQuitSignals();
// Catches the signals if that was not done yet, and calls onQuit from the
// event loop for the first signal. Needs a QCoreApplication.
void installQuitSignals(std::function<void()> onQuit);
