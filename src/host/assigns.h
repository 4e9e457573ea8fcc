// Assigns: program paths such as "MAME:roms" or "PROGDIR:images/hide.iff"
// mapped onto host paths. A path without a colon is relative to the
// current directory. A path under an assign that is not set resolves to
// nothing, so every use of it fails as a missing file or directory would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Sets (or, with an empty directory, removes) an assign such as "MAME".
void setAssign(std::string_view name, std::string_view hostDirectory);
bool assignExists(std::string_view name);

// The host path of a program path, or nothing when its assign is not set.
std::optional<std::string> resolvePath(std::string_view programPath);

// PROGDIR: is the executable's directory when that holds images/,
// otherwise the installed data directory.
std::string programDirectoryFor(std::string_view executablePath, std::string_view installedDataDir);
