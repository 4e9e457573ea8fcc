// The window library: everything of the program that needs Qt, in a module
// of its own that the program loads once its data steps are under way.
// Loading Qt and the libraries it needs takes about as long as reading a
// large ROM directory; the headless listing never pays for it, and the
// window start does it while the worker reads.
#pragma once

#include <string>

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

// The library's version, by this name: a string that is the program's
// JOYLARK_VERSION when both come from one build. The library uses the
// program's records and functions as its own, so one of another version
// is not run.
inline constexpr const char* windowVersionName = "joylark_window_version";

// A loaded window library's entry, or why there is none (one line, without
// the program's name).
struct WindowModule {
    WindowMainFunction entry = nullptr;
    std::string fault;
};

// Loads the library at path with every symbol bound at once, so that one
// the program does not have stops the start here rather than in the middle
// of a run, and checks its version. The library stays loaded, also when it
// is refused.
WindowModule loadWindowModule(const std::string& path);

// The library's path for a program at executablePath: the build gives
// the library's place relative to the program's directory.
std::string windowModulePath(const std::string& executablePath);

// Loads the library and runs its entry. When the library cannot be loaded,
// writes "joylark: cannot load the window library PATH: REASON" to
// standard error, and when it is of another version "joylark: the window
// library PATH is of Joylark X, this program of Joylark Y"; either ends the
// process at once with exit code 1: the worker may be waiting for a window
// that will never serve it.
int runWindowModule(const std::string& executablePath, WindowMainArguments& arguments);
