// Loading the window library with the dynamic loader. Its undefined
// symbols are the program's own (the logic layers, exported by the
// executable), so both share one copy of every global: the assigns, the
// feedback sink, the record.
#include "startup/window_module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

WindowModule loadWindowModule(const std::string& path) {
    WindowModule module;
    // The library stays loaded until the process ends: its Qt objects live
    // in static storage that is destroyed at exit.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = library != nullptr ? ::dlsym(library, windowMainName) : nullptr;
    if (entry == nullptr) {
        const char* reason = ::dlerror();
        module.fault = "cannot load the window library " + path + ": " +
                       (reason != nullptr ? reason : "no entry");
        return module;
    }
    const auto* version = static_cast<const char*>(::dlsym(library, windowVersionName));
    if (version == nullptr || std::strcmp(version, JOYLARK_VERSION) != 0) {
        module.fault = "the window library " + path + " is of " +
                       (version != nullptr ? "Joylark " + std::string(version)
                                           : std::string("another version")) +
                       ", this program of Joylark " JOYLARK_VERSION;
        return module;
    }
    module.entry = reinterpret_cast<WindowMainFunction>(entry);
    return module;
}

int runWindowModule(const std::string& executablePath, WindowMainArguments& arguments) {
    const WindowModule module = loadWindowModule(windowModulePath(executablePath));
    if (module.entry == nullptr) {
        std::fprintf(stderr, "joylark: %s\n", module.fault.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    return module.entry(arguments);
}
