// Cancel flags on a pipe each, the program's quit request, and the table
// of running children a hard end takes with it.
#include "host/cancel_flag.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "host/running_children.h"

CancelFlag::CancelFlag() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        pipe_[0] = pipe_[1] = -1;
}

CancelFlag::~CancelFlag() {
    for (int fd : pipe_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void CancelFlag::cancel() {
    // The byte is never read: the descriptor stays readable for every
    // later wait, which is what a request that holds from now on means.
    if (cancelled_.exchange(true) || pipe_[1] < 0)
        return;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
    errno = saved;
}

namespace {

// Made on first use and never destroyed: a signal handler may use it while
// the program's statics are being torn down.
std::unique_ptr<CancelFlag>& quitFlagSlot() {
    static std::unique_ptr<CancelFlag> flag = std::make_unique<CancelFlag>();
    return flag;
}
std::atomic<bool> quitSignalled{false};

constexpr int childSlots = 16;
std::atomic<pid_t> runningChildren[childSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free);

} // namespace

void requestQuit(bool bySignal) {
    if (bySignal)
        quitSignalled.store(true);
    quitFlagSlot()->cancel();
}

bool quitRequested() {
    return quitFlagSlot()->cancelled();
}

bool quitBySignal() {
    return quitSignalled.load();
}

const CancelFlag& quitFlag() {
    return *quitFlagSlot();
}

void resetQuitForTesting() {
    quitSignalled.store(false);
    quitFlagSlot() = std::make_unique<CancelFlag>();
}

void noteRunningChild(pid_t pid) {
    for (std::atomic<pid_t>& slot : runningChildren) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid))
            return;
    }
}

void forgetRunningChild(pid_t pid) {
    for (std::atomic<pid_t>& slot : runningChildren) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

void killRunningChildren() {
    for (std::atomic<pid_t>& slot : runningChildren) {
        const pid_t pid = slot.load();
        if (pid > 0)
            ::kill(-pid, SIGKILL);
    }
}
