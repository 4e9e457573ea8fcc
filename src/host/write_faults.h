// A fault hook for tests of the file writers (replaceFileAtomically,
// FileReplacement): a full disk cannot be staged reliably everywhere, so
// the writers can be told to fail as if the disk filled up.
#pragma once

#include <cstddef>

// Until cleared, every file the writers write gets at most failAfterBytes
// bytes in all and then fails with ENOSPC.
void setWriteFaultForTesting(std::size_t failAfterBytes);
void clearWriteFaultForTesting();
