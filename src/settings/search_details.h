// What a failure to find something says below its message: what was
// looked for, where, and how to name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The details of "Error: No MAME executable found": which program was
// looked for (named by --mame, by JOYLARK_MAME, or mame), where (the PATH
// searched), and how to name one.
std::string noMameDetails(const std::optional<std::string>& programChoice, const char* named,
                          const char* pathVariable);

// The details of "Error: No ROMs found in MAME:roms" on the installed MAME:
// each directory of its rompath, in order, those that are no directory
// marked "(missing)".
std::string romSearchDetails(std::string_view program, const std::vector<std::string>& directories);
