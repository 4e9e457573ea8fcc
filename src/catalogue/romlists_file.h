// The category file "MAME:romlists".
#pragma once

#include <string>

#include "core/app_context.h"

// The eight section headers in the order they are written.
inline constexpr const char* romListHeaders[8] = {
    "HiddenRoms:", "Preferred:", "HiddenPreferred:", "Working:",
    "HiddenWorking:", "NonWorking:", "HiddenNonWorking:", "Hidden:"};

// The category lists read from bytes of a romlists file.
void parseRomLists(AppContext& context, std::string_view bytes);
void readRomLists(AppContext& context);

// The file's bytes for the current lists. A set name that would not read
// back as itself (one with a line feed, or one equal to a header) is left out.
std::string formatRomLists(const AppContext& context);
// Replaces the file atomically; silent on failure (the old file stays).
void writeRomLists(AppContext& context);
