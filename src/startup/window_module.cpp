// Loading the window library with the dynamic loader. Its undefined
// symbols are the program's own (the logic layers, exported by the
// executable), so both share one copy of every global: the assigns, the
// feedback sink, the record.
#include "startup/window_module.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

#ifndef JOYLARK_WINDOW_MODULE
#define JOYLARK_WINDOW_MODULE "../lib/joylark/joylark_window.so"
#endif

std::string windowModulePath(const std::string& executablePath) {
    const std::size_t slash = executablePath.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string(".") : executablePath.substr(0, slash);
    return directory + "/" + JOYLARK_WINDOW_MODULE;
}

int runWindowModule(const std::string& executablePath, WindowMainArguments& arguments) {
    const std::string path = windowModulePath(executablePath);
    void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* entry = library != nullptr ? ::dlsym(library, windowMainName) : nullptr;
    if (entry == nullptr) {
        const char* reason = ::dlerror();
        std::fprintf(stderr, "joylark: cannot load the window library %s: %s\n", path.c_str(),
                     reason != nullptr ? reason : "no entry");
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The library stays loaded until the process ends: its Qt objects live
    // in static storage that is destroyed at exit.
    return reinterpret_cast<WindowMainFunction>(entry)(arguments);
}
