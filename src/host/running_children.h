// The table behind killRunningChildren (cancel_flag.h), kept by
// runProcess: a child is in it from its start until just before it is
// reaped, so that its process group number cannot have been given to
// anyone else while it is there.
#pragma once

#include <sys/types.h>

void noteRunningChild(pid_t pid);
void forgetRunningChild(pid_t pid);
