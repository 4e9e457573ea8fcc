// One Joylark per MAME directory. The lock is a local socket in the
// abstract namespace, named after the user and the directory's real path:
// the system lets go of it when the program ends, however it ends, so a
// crash cannot leave it held. The socket also carries a second start's
// request to raise the window.
#pragma once

#include <string>

enum class InstanceLock { Taken, HeldElsewhere, Unavailable };

// Takes the lock of the directory for the rest of the run (Unavailable:
// no socket could be made; the program then runs without one).
InstanceLock takeInstanceLock(const std::string& directory);

// The socket of the lock taken, on which raise requests arrive (-1: none).
int raiseRequestDescriptor();
// Answers one request that has arrived; true when there was one.
bool takeRaiseRequest();

// Asks the program that holds the directory's lock to raise its window;
// true when it answered within a moment.
bool askToRaise(const std::string& directory);

// Lets go of the lock taken (tests take it more than once).
void releaseInstanceLockForTesting();
