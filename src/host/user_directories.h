// The user's own directories as the XDG base directory rules name them,
// and the environment as the code that looks them up sees it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// getenv as the code below sees it, so tests give their own environment.
using EnvironmentLookup = std::function<const char*(const char* name)>;
EnvironmentLookup processEnvironment();

// One base directory of the user: $variable when it is an absolute path
// (a relative or empty one is ignored, as the rules say), else
// HOME/belowHome, with HOME from the password database when the
// environment has none. Empty when no absolute directory is known.
std::string userBaseDirectory(const EnvironmentLookup& environment, const char* variable,
                              std::string_view belowHome);
