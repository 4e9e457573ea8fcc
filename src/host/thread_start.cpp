// Starting a thread, and the fault hook of the tests.
#include "host/thread_start.h"

#include <atomic>
#include <system_error>

namespace {

std::atomic<bool> threadStartFault{false};

} // namespace

bool startThread(const std::function<void()>& start) {
    if (threadStartFault.load())
        return false;
    try {
        start();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void setThreadStartFaultForTesting(bool on) {
    threadStartFault.store(on);
}
