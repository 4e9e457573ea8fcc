// The test executable's global operator new and delete over malloc, with a
// countdown to one failing allocation.
#include "common/alloc_faults.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// Replaces the global allocation operators with ones over malloc and free, so that a test can make
// one chosen allocation fail. The four operator new forms here go through allocate, which checks a
// fault set by failAllocationAfter. A test arms the fault, runs the code under test on the same
// thread, then calls clearAllocationFault to disarm it and learn whether it struck. The state is
// global, so one fault can be pending at a time, and arming again replaces it.
std::atomic<bool> armed{false};
std::atomic<bool> happened{false};
std::size_t countdown = 0; // read and written by the arming thread only
std::thread::id armingThread;

// Counts down only on the arming thread. With a countdown of 2, two allocations succeed and leave
// 1, then 0; the third finds 0 and throws.
void* allocate(std::size_t size) {
    // The acquire load pairs with the release store in failAllocationAfter, so a thread that sees
    // armed set also sees the matching armingThread. While disarmed, neither the id nor the
    // countdown is read.
    if (armed.load(std::memory_order_acquire) && std::this_thread::get_id() == armingThread) {
        if (countdown == 0) {
            // Disarming before the throw lets allocations made while the exception is handled
            // succeed.
            armed.store(false, std::memory_order_release);
            // Recorded apart from the exception, so the test learns of the failure even when the
            // code under test swallows it.
            happened.store(true);
            throw std::bad_alloc();
        }
        --countdown;
    }
    // malloc(0) may return null, which would look like exhausted memory here, while operator new
    // must return a non-null pointer for size 0.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

} // namespace

// Passing 0 makes this thread's very next allocation throw.
void failAllocationAfter(std::size_t allocations) {
    countdown = allocations;
    armingThread = std::this_thread::get_id();
    happened.store(false);
    // Set last: the release store publishes the countdown and thread id written above.
    armed.store(true, std::memory_order_release);
}

bool clearAllocationFault() {
    // Leaves happened as it is, so a repeated call gives the same answer until the next arming
    // resets it.
    armed.store(false, std::memory_order_release);
    return happened.load();
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// These allocations count towards the countdown too. The exception has to be turned into null
// here, since one leaving a noexcept function ends the program through std::terminate.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// Blocks come from malloc, so each delete form must hand them to free, which ignores null.
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
// The size is not needed, as free finds the block's extent itself.
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
