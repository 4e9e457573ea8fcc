// pthread_create of the test program, in front of the C library's (found
// through RTLD_NEXT): each thread is counted while its function runs.
#include "thread_starts.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {

std::atomic<int> started{0};
std::atomic<int> running{0};
std::atomic<int> most{0};
std::atomic<bool> refusing{false};
std::atomic<int> refused{0};

// Carries the caller's function and argument through the one void* a thread function gets.
struct Start {
    void* (*function)(void*);
    void* argument;
};

void* runCounted(void* start) {
    // A started thread owns its record; pthread_create below frees it only when the start failed.
    const Start s = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    const int now = ++running;
    // Raises the peak, never lowers it. A failed exchange reloads seen: with now 3 and seen 2,
    // another thread storing 4 makes seen 4, and the loop ends.
    for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    void* result = s.function(s.argument);
    --running;
    return result;
}

} // namespace

void countThreadsFromNow() {
    started = 0;
    // Threads still running count toward the new peak, so it does not start at 0.
    most = running.load();
}
int threadsStarted() {
    return started.load();
}
int mostThreadsAtOnce() {
    return most.load();
}
void refuseThreads(bool on) {
    refusing = on;
    refused = 0;
}
int threadsRefused() {
    return refused.load();
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*function)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // RTLD_NEXT skips this definition; calling pthread_create by name here would recurse.
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (refusing) {
        ++refused;
        return EAGAIN;
    }
    auto* start = new Start{function, argument};
    const int error = real(thread, attributes, runCounted, start);
    if (error != 0)
        delete start;
    else
        ++started;
    return error;
}
