// The quit signals' handler: it writes one byte into a self-pipe, which
// the event loop reads once it runs.
#include "startup/quit_signal_catch.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "host/cancel_flag.h"

namespace {

int signalPipe[2] = {-1, -1};
std::atomic<int> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int quitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onQuitSignal(int number) {
    if (signalsSeen.fetch_add(1) > 0) {
        // Already on the way out: the user means it. No child the program
        // waited for outlives it.
        killRunningChildren();
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(number, &fallback, nullptr);
        std::raise(number);
        return;
    }
    const int saved = errno;
    // Whatever the program waits for now (a child, a step of start-up)
    // stops for it; the event loop takes the way out.
    requestQuit(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void catchQuitSignals() {
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Made now: the handler must find it there.
    (void)quitFlag();
    for (const int number : quitSignals) {
        struct sigaction action {};
        if (::sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls go on: waits on children and reads of
        // their output need not all look for EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

int quitSignalDescriptor() {
    return signalPipe[0];
}
