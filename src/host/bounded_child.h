// A child whose output is a long listing read as it comes (MAME's
// -listxml, -verifyroms): bounded in time, in silence and in bytes far
// above a real run, so that one that hangs or writes without end is
// stopped, with what it wrote until then passed on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/child_process.h"

// 0: no such bound.
struct ChildBounds {
    int timeLimitMs = 0;         // from the start to the end
    int silenceLimitMs = 0;      // without a byte on either output
    std::uint64_t byteLimit = 0; // of standard output
};

enum class ChildEnd {
    NotStarted,
    Exited,    // by itself with status 0
    Failed,    // by itself otherwise: another status, a signal
    Cancelled, // the caller's cancel or the program's quit
    TimedOut,
    Silent,
    OverBytes,
    Refused, // the caller's keepGoing said no
};

struct BoundedChildResult {
    ProcessResult process;
    ChildEnd end = ChildEnd::NotStarted;
    std::uint64_t bytes = 0; // of standard output
};

struct BoundedChildIo {
    OutputCallback onStdout;   // the listing
    OutputCallback onMessages; // standard error; may be empty
    // Asked after each piece of output: false stops the child (Refused).
    std::function<bool()> keepGoing;
    const CancelFlag* cancel = nullptr;
};

BoundedChildResult runBoundedChild(const std::vector<std::string>& argv,
                                   const std::string& workingDirectory, const ChildBounds& bounds,
                                   const BoundedChildIo& io);

// "COMMAND was stopped: it wrote nothing for 120 s" for an end at one of
// the bounds; empty for any other end.
std::string boundStopText(std::string_view command, const BoundedChildResult& result,
                          const ChildBounds& bounds);
