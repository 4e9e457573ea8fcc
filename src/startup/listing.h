// The headless listing (--list), which needs no display and no Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The data steps, then one "set<TAB>description" line per row of the view,
// or, with a filter text, per row that the filter shows, in its order.
// With facts, MAME's facts of the games are learnt as the window learns
// them (the cache, or MAME's listing), the games MAME cannot start leave
// the list of all games, and each line goes on with year, manufacturer,
// driver status, parent, players and rotation, tab-separated (empty when
// not known; the emulator of a MAME directory has no facts).
// Returns the exit code: 0, or 1 after a fatal step; 2 for a view that is
// not known. mameProgram: the installed MAME named with --mame, if any.
int runListing(std::string_view view, const std::optional<std::string>& mameProgram = {},
               bool facts = false, const std::optional<std::string>& filter = {});
