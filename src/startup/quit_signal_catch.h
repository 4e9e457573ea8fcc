// SIGINT, SIGTERM and SIGHUP caught from the start of the program: the
// handler asks for the quit (requestQuit: every child waited for is
// stopped, start-up gives up at its next step) and writes a byte into a
// pipe, which the window's event loop reads (installQuitSignals). A second
// signal, while the program is on its way out, ends it at once with that
// signal, and the children running with it.
#pragma once

// Installs the handlers (a signal the program was started with ignored,
// as nohup does with SIGHUP, stays ignored). No Qt: the program does this
// first, and a signal that comes before the event loop runs is kept.
void catchQuitSignals();

// The pipe's reading end, readable once a signal came; -1 before
// catchQuitSignals or when the pipe could not be made.
int quitSignalDescriptor();
