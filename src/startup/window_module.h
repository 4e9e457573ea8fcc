// The window library: everything of the program that needs Qt, in a module
// of its own that the program loads once its data steps are under way.
// Loading Qt and the libraries it needs takes about as long as reading a
// large ROM directory; the headless listing never pays for it, and the
// window start does it while the worker reads.
#pragma once

#include "settings/start_arguments.h"
#include "startup/data_steps.h"

// What the program hands to the window library.
struct WindowMainArguments {
    int* argc = nullptr;
    char** argv = nullptr;
    const StartArguments* values = nullptr;
    StartUpRunPointer early; // the start-up begun before the library was loaded
};

// The library's entry, by this name: opens the display and runs the
// program until the user quits. Returns the exit code.
using WindowMainFunction = int (*)(WindowMainArguments& arguments);
inline constexpr const char* windowMainName = "joylark_window_main";

// The library's path for a program at executablePath: the build gives
// the library's place relative to the program's directory.
std::string windowModulePath(const std::string& executablePath);

// Loads the library and runs its entry. When the library cannot be loaded,
// writes "joylark: cannot load the window library PATH: REASON" to
// standard error and ends the process at once with exit code 1: the
// worker may be waiting for a window that will never serve it.
int runWindowModule(const std::string& executablePath, WindowMainArguments& arguments);
