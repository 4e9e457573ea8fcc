// A long listing's child on runProcess: its time limit and keepGoing, and
// the silence watched between pieces of output.
#include "host/bounded_child.h"

#include <chrono>

#include "host/cancel_flag.h"

// Runs a child through runProcess and sorts the way it ended into one ChildEnd. The output
// callbacks note the time of the last output and count bytes, while keepGoing and whileWaiting
// turn a passed bound or the caller's wish into a stop. The flags silent and overBytes remember
// which bound it was, because the process result alone does not tell. boundStopText later words
// the result and needs the same bounds.
BoundedChildResult runBoundedChild(const std::vector<std::string>& argv,
                                   const std::string& workingDirectory, const ChildBounds& bounds,
                                   const BoundedChildIo& io) {
    using Clock = std::chrono::steady_clock;
    BoundedChildResult result;
    // runProcess watches one cancel flag: the call's own, which the
    // caller's and the silence both set (the program's quit it watches
    // of itself, at once).
    CancelFlag stop;
    bool silent = false;
    bool overBytes = false;
    Clock::time_point lastOutput = Clock::now();
    ProcessIo pio;
    pio.onStdout = [&](std::string_view bytes) {
        lastOutput = Clock::now();
        result.bytes += bytes.size();
        // The piece that crosses the limit is counted but dropped whole: with a limit of 100 and
        // two pieces of 60, the caller gets 60 bytes and result.bytes is 120.
        if (bounds.byteLimit > 0 && result.bytes > bounds.byteLimit) {
            overBytes = true;
            return; // past the bound: not passed on
        }
        if (io.onStdout)
            io.onStdout(bytes);
    };
    pio.onOutput = [&](std::string_view bytes) {
        lastOutput = Clock::now();
        if (io.onMessages)
            io.onMessages(bytes);
    };
    // overBytes is tested first, so the caller is not asked again once the limit is passed.
    pio.keepGoing = [&] { return !overBytes && (!io.keepGoing || io.keepGoing()); };
    pio.whileWaiting = [&] {
        if (io.cancel != nullptr && io.cancel->cancelled())
            stop.cancel();
        if (bounds.silenceLimitMs > 0 &&
            Clock::now() - lastOutput > std::chrono::milliseconds(bounds.silenceLimitMs)) {
            silent = true;
            stop.cancel();
        }
    };
    pio.cancel = &stop;
    pio.timeLimitMs = bounds.timeLimitMs;
    result.process = runProcess(argv, workingDirectory, pio);
    const ProcessResult& p = result.process;
    // Refused and Cancelled each have two causes, told apart by the flags. A cancel by the caller
    // or a quit takes precedence over silence, so Silent is reported only when neither is set.
    if (!p.started)
        result.end = ChildEnd::NotStarted;
    else if (p.stopped == Stopped::TimedOut)
        result.end = ChildEnd::TimedOut;
    else if (p.stopped == Stopped::Refused)
        result.end = overBytes ? ChildEnd::OverBytes : ChildEnd::Refused;
    else if (p.stopped == Stopped::Cancelled)
        result.end =
            silent && !(io.cancel != nullptr && io.cancel->cancelled()) && !quitFlag().cancelled()
                ? ChildEnd::Silent
                : ChildEnd::Cancelled;
    else
        result.end = p.exitedNormally && p.exitStatus == 0 ? ChildEnd::Exited : ChildEnd::Failed;
    return result;
}

namespace {

std::string seconds(int ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string bytesText(std::uint64_t bytes) {
    // The largest unit that divides evenly is used, so nothing is rounded: 3145728 gives "3 MB",
    // 1500 gives "1500 bytes".
    if (bytes % (1u << 30) == 0)
        return std::to_string(bytes >> 30) + " GB";
    if (bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

std::string boundStopText(std::string_view command, const BoundedChildResult& result,
                          const ChildBounds& bounds) {
    std::string why;
    switch (result.end) {
    case ChildEnd::TimedOut:
        why = "it ran for " + seconds(bounds.timeLimitMs);
        break;
    case ChildEnd::Silent:
        why = "it wrote nothing for " + seconds(bounds.silenceLimitMs);
        break;
    case ChildEnd::OverBytes:
        why = "it wrote more than " + bytesText(bounds.byteLimit);
        break;
    // The other ends have no bound to name, and the empty text tells the caller so.
    default:
        return {};
    }
    return std::string(command) + " was stopped: " + why;
}
