// The category file "MAME:romlists".
#pragma once

#include <string>

#include <string_view>

#include "catalogue/categories.h"
#include "catalogue/game_list.h"

// The eight section headers in the order they are written.
inline constexpr const char* romListHeaders[8] = {
    "HiddenRoms:",    "Preferred:",  "HiddenPreferred:",  "Working:",
    "HiddenWorking:", "NonWorking:", "HiddenNonWorking:", "Hidden:"};

// The category lists read from bytes of a romlists file.
void parseRomLists(Categories& categories, const GameList& romSets, std::string_view bytes);
void readRomLists(Categories& categories, const GameList& romSets);

// The file's bytes for the current lists. A set name that would not read
// back as itself (one with a line feed, or one equal to a header) is left out.
std::string formatRomLists(const Categories& categories);
// Replaces the file atomically; silent on failure (the old file stays),
// which it tells by false.
bool writeRomLists(const Categories& categories);
