// A fault hook for tests of running out of memory: allocations cannot be
// made to fail reliably by filling the memory, so the test executable's
// operator new can be told to throw std::bad_alloc instead, once, at a
// chosen allocation of the thread that asked. Linked into the test
// programs that use it (joylark_alloc_faults).
#pragma once

#include <cstddef>

// The allocation after the next `allocations` of this thread throws
// std::bad_alloc; later ones succeed again.
void failAllocationAfter(std::size_t allocations);
// Cancels a failure that has not happened yet; true when it had happened.
bool clearAllocationFault();
