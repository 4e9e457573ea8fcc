// Child processes on posix_spawn: an argument vector, never a shell, with
// the output read as it comes.
#include "host/child_process.h"

#include <signal.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>

#include "host/cancel_flag.h"
#include "host/running_children.h"
#include "host/session_bus.h"

namespace {

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A program named by a relative path means the path from our own current
// directory; the child changes to its working directory before the program
// is looked up, so such a path is made absolute first.
std::string programPathFor(const std::string& program) {
    if (program.find('/') == std::string::npos || program.front() == '/')
        return program;
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr)
        return program;
    return std::string(here) + "/" + program;
}

ProcessResult resultOf(int status) {
    ProcessResult result;
    result.started = true;
    if (WIFEXITED(status)) {
        result.exitedNormally = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// Whether the child has ended, without reaping it: while it is a zombie
// its process group number is still its own, so the group may be sent a
// signal safely. block: wait until it has.
bool childEnded(pid_t pid, bool block) {
    for (;;) {
        siginfo_t info{};
        const int got = ::waitid(P_PID, static_cast<id_t>(pid), &info,
                                 WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
        if (got == 0)
            return info.si_pid == pid;
        if (errno != EINTR)
            return true; // nothing to wait for: reaped by someone else
    }
}

// Reaps the child, once it has ended; anyone left in its process group
// goes with it.
ProcessResult reapChild(pid_t pid) {
    childEnded(pid, true);
    ::kill(-pid, SIGKILL);
    forgetRunningChild(pid);
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0) {
        ProcessResult result;
        result.started = true;
        return result;
    }
    return resultOf(status);
}

// How long a child that is asked to end (SIGTERM) may take before it is
// made to (SIGKILL).
constexpr int endGraceMs = 1000;

ProcessResult stopChild(pid_t pid, Stopped why) {
    ::kill(-pid, SIGTERM);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(endGraceMs);
    while (!childEnded(pid, false) && Clock::now() < until)
        ::usleep(5000);
    ::kill(-pid, SIGKILL);
    ProcessResult result = reapChild(pid);
    result.stopped = why;
    return result;
}

// One pipe from the child and where its bytes go.
struct OutputPipe {
    int fd;
    const OutputCallback* callback;
};

// The room in a pipe, what the system gave when asked for a megabyte.
std::size_t pipeRoom(int fd) {
    const int room = fd >= 0 ? ::fcntl(fd, F_GETPIPE_SZ) : -1;
    return room > 0 ? static_cast<std::size_t>(room) : std::size_t{65536};
}

// Room for a megabyte in a pipe from a child (the system's default bound
// for one user): the child goes on writing while its reader rests or takes
// in what came before, and the reader finds many of its writes at once.
// Without the room the pipe stays as it is.
void enlargePipe(int fd) {
    if (fd >= 0)
        ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

// Passes on one read of a pipe, as much as the buffer holds. Returns the
// bytes read, 0 once no writer is left (or the pipe failed), so that it
// is not watched any more, and -1 when nothing was there.
ssize_t passOnOutput(const OutputPipe& pipe, char* buffer, std::size_t size) {
    const ssize_t got = ::read(pipe.fd, buffer, size);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN ? -1 : 0;
    if (got > 0 && *pipe.callback)
        (*pipe.callback)(std::string_view(buffer, static_cast<std::size_t>(got)));
    return got;
}

// What is in a pipe when the child has ended: read without waiting, and at
// most a bound (twice what the pipe holds), since a process the child left
// behind may go on writing for as long as we would go on reading.
void passOnWhatIsLeft(const OutputPipe& pipe, char* buffer, std::size_t size) {
    const int flags = ::fcntl(pipe.fd, F_GETFL);
    if (flags < 0 || ::fcntl(pipe.fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return;
    const std::size_t bound = 2 * std::max(pipeRoom(pipe.fd), size);
    for (std::size_t taken = 0; taken < bound;) {
        const ssize_t got = ::read(pipe.fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        taken += static_cast<std::size_t>(got);
        if (*pipe.callback)
            (*pipe.callback)(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

// How long the reader leaves a pipe alone after a read. A child that
// writes its output in many small pieces (mame -listfull: some 570,000
// writes of a few bytes) would otherwise wake the reader for each; resting,
// the pieces gather in the pipe and are read many at a time. Only a read
// that found less than a page rests: a child that writes fast writes more
// than that at once. The rest is the time the child, at the pace it wrote
// since the read before, takes to fill a quarter of the pipe, at most 2 ms
// (a megabyte in 2 ms is 500 MB/s); none when that is under a millisecond.
std::chrono::milliseconds restAfterRead(std::size_t got, std::size_t room,
                                        std::chrono::steady_clock::duration since) {
    constexpr std::size_t small = 4096;
    constexpr double longest = 0.002;
    if (got >= small)
        return std::chrono::milliseconds(0);
    const double seconds = std::chrono::duration<double>(since).count();
    const double fill =
        std::min(longest, static_cast<double>(room) / 4 * seconds / static_cast<double>(got));
    return std::chrono::milliseconds(static_cast<int>(fill * 1000));
}

// Waits for the child itself, not for the end of its output: a process it
// leaves behind (started in the background) may hold a pipe open long after
// the child has ended. The output is read as it comes, in large pieces,
// which keeps a child that writes a lot from blocking on a full pipe; a
// pipe of -1 is not there. A pidfd wakes the wait when the child ends, and
// the cancel flags' descriptors when one is set, so that the child's end is
// looked for once rather than after every read; without them the wait
// looks every tick and after every read.
ProcessResult superviseChild(pid_t pid, const OutputPipe (&pipes)[2], const ProcessIo& io) {
    using Clock = std::chrono::steady_clock;
    constexpr auto tick = std::chrono::milliseconds(waitingTickMs);
    // By number: the glibc header of the wrapper is not usable from C++.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    struct PidFd {
        int fd;
        ~PidFd() {
            if (fd >= 0)
                ::close(fd);
        }
    } pidFdGuard{pidFd};
    const CancelFlag& quit = quitFlag();
    const int cancelFd = io.cancel != nullptr ? io.cancel->descriptor() : -1;
    const bool blind = pidFd < 0 || quit.descriptor() < 0 || (io.cancel && cancelFd < 0);
    const Clock::time_point started = Clock::now();
    const auto limit = std::chrono::milliseconds(io.timeLimitMs);
    bool open[2] = {pipes[0].fd >= 0, pipes[1].fd >= 0};
    const std::size_t room = std::max(pipeRoom(pipes[0].fd), pipeRoom(pipes[1].fd));
    // At most 128 KB read at a time: the copy then stays in the caches,
    // where pieces of a megabyte would halve what a fast writer gets through.
    const std::size_t piece = std::min<std::size_t>(room, 128 * 1024);
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(piece);
    Clock::time_point resting[2] = {started, started};
    Clock::time_point lastRead[2] = {started, started};
    Clock::time_point lastWaiting = started;
    const auto drainAndReap = [&] {
        for (int i = 0; i < 2; ++i) {
            if (open[i])
                passOnWhatIsLeft(pipes[i], buffer.get(), piece);
        }
        return reapChild(pid);
    };
    for (;;) {
        if (quit.cancelled() || (io.cancel != nullptr && io.cancel->cancelled()))
            return stopChild(pid, Stopped::Cancelled);
        const Clock::time_point now = Clock::now();
        int timeout = io.whileWaiting || blind ? waitingTickMs : -1;
        const auto lower = [&timeout](Clock::duration left) {
            const int ms =
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
            if (timeout < 0 || ms < timeout)
                timeout = std::max(ms, 0);
        };
        if (io.timeLimitMs > 0) {
            if (now >= started + limit)
                return stopChild(pid, Stopped::TimedOut);
            lower(started + limit - now);
        }
        bool watch[2];
        for (int i = 0; i < 2; ++i) {
            watch[i] = open[i] && now >= resting[i];
            if (open[i] && !watch[i])
                lower(resting[i] - now);
        }
        // poll passes over a negative descriptor.
        pollfd watched[5] = {{watch[0] ? pipes[0].fd : -1, POLLIN, 0},
                             {watch[1] ? pipes[1].fd : -1, POLLIN, 0},
                             {pidFd, POLLIN, 0},
                             {quit.descriptor(), POLLIN, 0},
                             {cancelFd, POLLIN, 0}};
        const int ready = ::poll(watched, 5, timeout);
        if (ready < 0 && errno != EINTR)
            return reapChild(pid);
        // The child's end first: what it wrote is then all in the pipes.
        if (ready > 0 && (watched[2].revents & POLLIN) != 0)
            return drainAndReap();
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (!watch[i] || (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            const ssize_t got = passOnOutput(pipes[i], buffer.get(), piece);
            open[i] = got != 0;
            if (got > 0) {
                const Clock::time_point read = Clock::now();
                resting[i] =
                    read + restAfterRead(static_cast<std::size_t>(got), room, read - lastRead[i]);
                lastRead[i] = read;
            }
            if (io.keepGoing && !io.keepGoing())
                return stopChild(pid, Stopped::Refused);
        }

        if (blind && childEnded(pid, false))
            return drainAndReap();
        if (io.whileWaiting && Clock::now() - lastWaiting >= tick) {
            io.whileWaiting();
            lastWaiting = Clock::now();
        }
    }
}

} // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                         const ProcessIo& io) {
    if (argv.empty() || argv.front().empty())
        return {};

    const std::string program = programPathFor(argv.front());
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    // Standard output and standard error share one pipe, so that what the
    // child writes reaches onOutput in the order it was written.
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    int& readEnd = pipeFds[0];
    int& writeEnd = pipeFds[1];
    int stdoutFds[2] = {-1, -1};
    const bool ownStdoutPipe = io.stdoutFile.empty() && io.onStdout;
    if (ownStdoutPipe && ::pipe2(stdoutFds, O_CLOEXEC) != 0) {
        closeIfOpen(readEnd);
        closeIfOpen(writeEnd);
        return {};
    }
    int& stdoutRead = stdoutFds[0];
    int& stdoutWrite = stdoutFds[1];
    enlargePipe(readEnd);
    enlargePipe(stdoutRead);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The output file is opened before the change of directory, so that a
    // relative name means the same file as it does to us.
    if (!io.stdoutFile.empty())
        posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, io.stdoutFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    else
        posix_spawn_file_actions_adddup2(actions.get(), ownStdoutPipe ? stdoutWrite : writeEnd,
                                         STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd, STDERR_FILENO);
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(actions.get(), workingDirectory.c_str());

    // A group of its own, so that stopping it reaches whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = -1;
    // glibc reports a failed exec (and a failed file action) as the result
    // of posix_spawn, so "could not be run" needs no second channel.
    const bool searchPath = program.find('/') == std::string::npos;
    const int spawnError = searchPath
                               ? ::posix_spawnp(&pid, program.c_str(), actions.get(), &attributes,
                                                arguments.data(), environmentForChildren())
                               : ::posix_spawn(&pid, program.c_str(), actions.get(), &attributes,
                                               arguments.data(), environmentForChildren());
    posix_spawnattr_destroy(&attributes);
    closeIfOpen(writeEnd);
    closeIfOpen(stdoutWrite);
    if (spawnError != 0) {
        closeIfOpen(readEnd);
        closeIfOpen(stdoutRead);
        return {};
    }
    noteRunningChild(pid);

    try {
        const OutputPipe pipes[2] = {{readEnd, &io.onOutput}, {stdoutRead, &io.onStdout}};
        const ProcessResult result = superviseChild(pid, pipes, io);
        // Whoever still holds a pipe writes into nothing from here on.
        closeIfOpen(readEnd);
        closeIfOpen(stdoutRead);
        return result;
    } catch (...) {
        // A callback failed (out of memory): the child is ended, and not
        // left as a zombie.
        closeIfOpen(readEnd);
        closeIfOpen(stdoutRead);
        stopChild(pid, Stopped::Refused);
        throw;
    }
}

std::string commandText(const std::vector<std::string>& argv) {
    std::string text;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += argv[i];
    }
    return text;
}
