// XDG base directories of the user.
#include "host/user_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

// Finds a base directory by asking the given lookup for its variable and then for HOME, with the
// password database last.
EnvironmentLookup processEnvironment() {
    return [](const char* name) { return static_cast<const char*>(std::getenv(name)); };
}

std::string userBaseDirectory(const EnvironmentLookup& environment, const char* variable,
                              std::string_view belowHome) {
    const char* base = environment(variable);
    if (base != nullptr && base[0] == '/')
        return base;
    const char* home = environment("HOME");
    // An empty HOME counts as missing, but a relative one such as "me" does not: it skips the
    // database and gives an empty result.
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return {};
    std::string directory(home);
    directory.append("/").append(belowHome);
    return directory;
}
