// Starting a thread. std::thread and std::async throw std::system_error
// when the system cannot make one (no memory for its stack, or the limit
// of threads or processes reached); the program's threads start through
// startThread, so that each start meets that failure where it happens and
// tests can stage it.
#pragma once

#include <functional>

// Runs `start`, which starts one thread (constructs a std::thread, or calls
// std::async with std::launch::async); false when the system could not make
// the thread, and nothing was started.
bool startThread(const std::function<void()>& start);

// While on, startThread fails without calling `start`, as if the system
// had no thread to give.
void setThreadStartFaultForTesting(bool on);
