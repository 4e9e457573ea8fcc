// Child processes: an argument vector run synchronously, never through a
// shell, and stopped when the program no longer wants them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CancelFlag;

using OutputCallback = std::function<void(std::string_view bytes)>;

struct ProcessIo {
    // When set, standard output goes to this host file (created or
    // truncated); otherwise it goes to onStdout when that is set, and to
    // onOutput like standard error when neither is.
    std::string stdoutFile;
    // Receives standard output alone, through a pipe of its own, so that
    // what the child prints as its answer is not mixed with its messages.
    OutputCallback onStdout;
    // Receives standard error (and standard output without stdoutFile) as
    // the bytes come. May be empty: the output is then discarded.
    OutputCallback onOutput;
    // Called about every waitingTickMs while the child runs, so that a
    // window can go on painting. May be empty.
    std::function<void()> whileWaiting;
    // The step's own Cancel. The program's quit (quitFlag) ends every
    // child as well; neither needs whileWaiting to be noticed at once.
    const CancelFlag* cancel = nullptr;
    // A child that has not ended after this long is stopped (0: no limit).
    int timeLimitMs = 0;
    // Asked after each piece of output has been passed on: false stops the
    // child (its output is over a limit of the caller's).
    std::function<bool()> keepGoing;
};

inline constexpr int waitingTickMs = 20;

// Why a child that the program stopped was stopped.
enum class Stopped { No, Cancelled, TimedOut, Refused };

struct ProcessResult {
    bool started = false;          // false: the program could not be run at all
    Stopped stopped = Stopped::No; // otherwise it ended by itself
    bool exitedNormally = false;   // ended by exit(), not by a signal
    int exitStatus = 0;            // exit status when exitedNormally
    int signal = 0;                // the signal that ended it otherwise
};

// Runs argv[0] (a host path, or a name searched on PATH) with the given
// working directory and waits until it has ended. Standard input is
// /dev/null. The wait is for the child itself: output that processes it
// left behind write after it has ended is not waited for and is dropped.
// The child leads a process group of its own; stopping it (a cancel, the
// time limit, keepGoing) sends SIGTERM to that group, SIGKILL a moment
// later when it is still there, and waits until it has gone. While it
// runs it is known to killRunningChildren.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                         const ProcessIo& io);

// The command as text for people and tests: the arguments joined by
// single spaces, with nothing quoted.
std::string commandText(const std::vector<std::string>& argv);
