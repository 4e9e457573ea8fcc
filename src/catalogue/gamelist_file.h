// The game catalogue file "gamelist" written by the emulator's listing.
#pragma once

#include <string_view>

#include "catalogue/game_list.h"

// The catalogue parsed from the bytes of a gamelist file, appended to the
// list. Returns false only when memory ran out part-way.
bool parseGameList(GameList& catalogue, std::string_view bytes);

// Empties the catalogue, then reads the first of "PROGDIR:gamelist",
// "MAME:gamelist" and "gamelist" that opens for reading. False when none
// opens or reading failed. An empty file gives an empty catalogue and true.
bool readGameList(GameList& catalogue);
