// Start-up on the window's side: the worker's data steps served, then the
// window built and opened.
#pragma once

#include <functional>
#include <memory>

#include "settings/app_context.h"
#include "settings/start_arguments.h"
#include "startup/data_steps.h"
#include "ui/main_window.h"
#include "ui/output_console.h"

struct ConsoleRelease {
    void operator()(OutputConsole* console) const { destroyOutputConsole(console); }
};

// The screen of start-up's steps before the window is built: the output
// console alone.
struct ConsoleScreen : ScreenPort {
    OutputConsole* console = nullptr;
    void consoleOutput(std::string_view bytes) override { appendConsoleOutput(console, bytes); }
};

// What start-up makes. Released in reverse order: the window first, then
// the record, and the output console last, so that it keeps the emulator's
// last words on screen to the end.
struct Program {
    std::unique_ptr<OutputConsole, ConsoleRelease> console;
    std::unique_ptr<ConsoleScreen> consoleScreen; // the screen until the window is there
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
};

// On the thread of the windows, with a QApplication, for a run from
// beginStartUp or newStartUpRun: shows the worker's
// status windows and messages while it runs, then builds and opens the
// window. As startUp.
Program finishStartUp(StartUpRunPointer run, std::function<void(const UiEvent&)> onEvent);

// The program with its window open, or one without a record after a failed
// step has shown its message and everything built so far was released.
// Needs a QApplication. Events of the window go to onEvent.
Program startUp(const StartArguments& arguments, std::function<void(const UiEvent&)> onEvent);
