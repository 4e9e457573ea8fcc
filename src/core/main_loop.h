// The main function: start-up, the command loop over Qt's event loop, and
// the end.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "core/startup.h"

// Runs the program with its start values until the user quits. Needs a
// QApplication. onRunning, when given, is called once from the event loop
// after start-up, before the first event is handled (tests drive the
// window from there).
// early, when given, is the start-up begun before the display was opened
// (beginStartUp with the same arguments).
void runMainFunction(const StartArguments& arguments, const std::function<void()>& onRunning = {},
                     StartUpRunPointer early = {});
