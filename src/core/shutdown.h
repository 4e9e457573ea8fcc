// The single release path of the application record.
#pragma once

#include <memory>

#include "core/app_context.h"

// Releases everything the record holds, window first and the output
// console last, then the record. Safe on a partly filled record.
void shutDown(std::unique_ptr<AppContext> context);
