// Tool types for a start from the desktop: a file of NAME or NAME=value
// lines stands in for the icon's tool types, and gives the start values and
// the MAME directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/start_args.h"

// One tool type: its name and, when the line has an "=", its value.
using ToolType = std::pair<std::string, std::optional<std::string>>;
using ToolTypes = std::vector<ToolType>;

// One tool type a line, in file order. Blank lines are skipped; spaces and
// tabs around a line and a line's carriage return are dropped; the rest
// is kept byte for byte.
ToolTypes parseToolTypes(std::string_view fileText);

// The value of the first tool type of that name (letter case ignored):
// nothing when absent, an empty optional inside when present without "=".
std::optional<std::optional<std::string>> findToolType(const ToolTypes& toolTypes,
                                                       std::string_view name);

// Without a file (nullopt): all defaults, auto-load on. With one: each
// size present is its value as by atoi (no value or no number gives 0),
// each absent keeps its default; AUTOLOADGAMEPREFS is on when present,
// whatever its value, and off when absent.
StartValues startValuesFromToolTypes(const std::optional<ToolTypes>& toolTypes);

// MAMEDIR=DIR; nothing when absent or without a value.
std::optional<std::string> mameDirFromToolTypes(const std::optional<ToolTypes>& toolTypes);

// $XDG_CONFIG_HOME/joylark/tooltypes, or ~/.config/joylark/tooltypes when
// that is not set to an absolute path; empty when there is no home either.
std::string toolTypesPath();

// The tool types from a file, or nothing when it cannot be read (the
// desktop start's "no icon").
std::optional<ToolTypes> readToolTypesFile(const std::string& hostPath);

// Where MAME: points: the command line first, then the environment
// variable JOYLARK_MAME_DIR (given here as its value, nullptr or empty when
// unset), then, for a desktop start, the MAMEDIR tool type.
std::optional<std::string> chooseMameDirectory(const CommandLine& commandLine,
                                               const char* environmentValue,
                                               const std::optional<ToolTypes>& toolTypes);
