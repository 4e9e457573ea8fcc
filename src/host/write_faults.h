// A fault hook for tests of replaceFileAtomically: a full disk cannot be
// staged reliably when tests run as root, so the writer can be told to
// fail as if the disk filled up.
#pragma once

#include <cstddef>

// Until cleared, every replaceFileAtomically writes at most failAfterBytes
// bytes of its temporary file and then fails with ENOSPC.
void setWriteFaultForTesting(std::size_t failAfterBytes);
void clearWriteFaultForTesting();
