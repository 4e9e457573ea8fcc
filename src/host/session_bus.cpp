// The session bus looked for once, before any thread, and the environment
// kept for children as it was given.
#include "host/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// environ as it stood before markNoSessionBus changed it: the pointers
// only, the strings stay where the program was given them.
std::vector<char*>& givenEnvironment() {
    static std::vector<char*> given;
    return given;
}

} // namespace

bool sessionBusGiven(const EnvironmentLookup& environment) {
    if (environment("DBUS_SESSION_BUS_ADDRESS") != nullptr)
        return true;
    const char* runtime = environment("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return false;
    struct stat status {};
    return ::lstat((std::string(runtime) + "/bus").c_str(), &status) == 0;
}

void markNoSessionBus() {
    if (!givenEnvironment().empty() || sessionBusGiven(processEnvironment()))
        return;
    auto& given = givenEnvironment();
    for (char** entry = environ; *entry != nullptr; ++entry)
        given.push_back(*entry);
    given.push_back(nullptr);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

char** environmentForChildren() {
    return givenEnvironment().empty() ? environ : givenEnvironment().data();
}
