// Child processes on posix_spawn: an argument vector, never a shell, with
// the output read as it comes.
#include "host/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

extern char** environ;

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

ProcessResult waitForChild(pid_t pid) {
    ProcessResult result;
    result.started = true;
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0)
        return result;
    if (WIFEXITED(status)) {
        result.exitedNormally = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// Reads until every writer has closed its pipe. Reading as the bytes come
// keeps a child that writes a lot from blocking on a full pipe. Each pipe
// goes to its own callback; a pipe of -1 is not there.
void drainOutput(int outputFd, const OutputCallback& onOutput, int stdoutFd,
                 const OutputCallback& onStdout) {
    char buffer[65536];
    pollfd watched[2] = {{outputFd, POLLIN, 0}, {stdoutFd, POLLIN, 0}};
    const OutputCallback* callbacks[2] = {&onOutput, &onStdout};
    int open = (outputFd >= 0) + (stdoutFd >= 0);
    while (open > 0) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0)
                continue;
            const ssize_t got = ::read(watched[i].fd, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0) {
                // poll passes over a negative descriptor from now on.
                watched[i].fd = -1;
                --open;
                continue;
            }
            if (*callbacks[i])
                (*callbacks[i])(std::string_view(buffer, static_cast<std::size_t>(got)));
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

    pid_t pid = -1;
    // glibc reports a failed exec (and a failed file action) as the result
    // of posix_spawn, so "could not be run" needs no second channel.
    const bool searchPath = program.find('/') == std::string::npos;
    const int spawnError = searchPath ? ::posix_spawnp(&pid, program.c_str(), actions.get(),
                                                       nullptr, arguments.data(), environ)
                                      : ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr,
                                                      arguments.data(), environ);
    closeIfOpen(writeEnd);
    closeIfOpen(stdoutWrite);
    if (spawnError != 0) {
        closeIfOpen(readEnd);
        closeIfOpen(stdoutRead);
        return {};
    }

    try {
        drainOutput(readEnd, io.onOutput, stdoutRead, io.onStdout);
    } catch (...) {
        // The callback failed (out of memory): stop reading, so that the
        // child ends on a broken pipe, and do not leave it as a zombie.
        closeIfOpen(readEnd);
        closeIfOpen(stdoutRead);
        waitForChild(pid);
        throw;
    }
    closeIfOpen(readEnd);
    closeIfOpen(stdoutRead);
    return waitForChild(pid);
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
