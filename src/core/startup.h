// Start-up: from nothing to an open main window, one status window per
// step; and the data steps alone for the headless listing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/app_context.h"
#include "core/start_arguments.h"
#include "ui/main_window.h"


// The record with the window open, or nullptr after a failed step has shown
// its message and everything built so far was released. Needs a
// QApplication. Events of the window go to onEvent.
std::unique_ptr<AppContext> startUp(const StartArguments& arguments,
                                    std::function<void(const UiEvent&)> onEvent);

// The data steps without a window: executables, gamelist check and creation,
// catalogue, scan, categories. False after a fatal step has shown its
// message.
bool loadGameData(AppContext& context);
