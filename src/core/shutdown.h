// The single release path of the program.
#pragma once

#include "core/startup.h"

// Releases the window with its gadgets and images first, then the record,
// and the output console last. Safe on a partly made program.
void shutDown(Program& program);
