// Assigns: the table of names such as "MAME" and "PROGDIR" and the mapping
// of program paths onto host paths.
#include "host/assigns.h"

#include "host/compare_text.h"

#include <sys/stat.h>

#include <map>

namespace {

// Assign names are matched without regard to letter case, as on the
// system the names come from ("mame:roms" is "MAME:roms").
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return compareText(a, b) < 0;
    }
};

std::map<std::string, std::string, NameLess>& assignTable() {
    static std::map<std::string, std::string, NameLess> table;
    return table;
}

// The assign part of a program path: the text before the first colon,
// provided it is not empty and holds no slash. Anything else ("/tmp/a:b",
// "notes.txt") is a host path, so host directories with colons in their
// names still work wherever a host path is taken.
std::optional<std::size_t> assignColon(std::string_view path) {
    const std::size_t colon = path.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    if (path.substr(0, colon).find('/') != std::string_view::npos)
        return std::nullopt;
    return colon;
}

} // namespace

void setAssign(std::string_view name, std::string_view hostDirectory) {
    if (hostDirectory.empty())
        assignTable().erase(std::string(name));
    else
        assignTable()[std::string(name)] = std::string(hostDirectory);
}

bool assignExists(std::string_view name) {
    return assignTable().count(std::string(name)) != 0;
}

std::optional<std::string> resolvePath(std::string_view programPath) {
    const std::optional<std::size_t> colon = assignColon(programPath);
    if (!colon)
        return std::string(programPath);

    const auto found = assignTable().find(std::string(programPath.substr(0, *colon)));
    if (found == assignTable().end())
        return std::nullopt;

    std::string hostPath = found->second;
    const std::string_view rest = programPath.substr(*colon + 1);
    if (rest.empty())
        return hostPath;
    if (hostPath.back() != '/')
        hostPath += '/';
    hostPath += rest;
    return hostPath;
}

std::string programDirectoryFor(std::string_view executablePath,
                                std::string_view installedDataDir) {
    const std::size_t slash = executablePath.rfind('/');
    std::string directory;
    if (slash == std::string_view::npos)
        directory = ".";
    else if (slash == 0)
        directory = "/";
    else
        directory = std::string(executablePath.substr(0, slash));

    const auto holdsImages = [](const std::string& dir) {
        struct stat info {};
        const std::string images = dir + (dir.back() == '/' ? "images" : "/images");
        return stat(images.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    if (holdsImages(directory))
        return directory;
    // An installed copy moved to another prefix (a staging directory, a
    // package unpacked elsewhere) still finds its data beside its bin/.
    const std::string besideBin = directory + "/../share/joylark";
    if (holdsImages(besideBin))
        return besideBin;
    return std::string(installedDataDir);
}
