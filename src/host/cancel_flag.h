// Requests to stop a child the program waits for: a flag per step (its
// status window's Cancel button) and the program's own quit (Quit, or a
// quit signal), each with a descriptor that a wait in poll() watches, so
// that a request wakes it at once.
#pragma once

#include <atomic>

class CancelFlag {
  public:
    CancelFlag();
    ~CancelFlag();
    CancelFlag(const CancelFlag&) = delete;
    CancelFlag& operator=(const CancelFlag&) = delete;

    // From any thread, and from a signal handler: only an atomic store and
    // a write().
    void cancel();
    bool cancelled() const { return cancelled_.load(); }
    // Readable once cancelled, and from then on; -1 when no pipe could be
    // made (a wait then looks at the flag now and then).
    int descriptor() const { return pipe_[0]; }

  private:
    std::atomic<bool> cancelled_{false};
    int pipe_[2] = {-1, -1};
};

// The program is on its way out. bySignal: a quit signal asked for it, so
// that nobody is left to answer a requester. Safe in a signal handler.
void requestQuit(bool bySignal);
bool quitRequested();
bool quitBySignal();
// Set by requestQuit: every child the program waits for watches it.
const CancelFlag& quitFlag();

// The children running now, each the leader of its own process group, so
// that a program that must end at once (a second quit signal) takes them
// with it. Safe in a signal handler.
void killRunningChildren();

// Tests that ask for a quit put things back for the next one.
void resetQuitForTesting();
