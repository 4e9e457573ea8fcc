// The ini files MAME 0.251 lays over mame.ini for one system, in its order,
// and the values they give with the file each came from. MAME tries, after
// mame.ini: horizont.ini or vertical.ini, the machine type's file
// (arcade.ini, console.ini, computer.ini, othersys.ini), raster.ini,
// vector.ini or lcd.ini, source/DRIVER.ini, the parent's parent's NAME.ini
// (a BIOS, for a clone of a BIOS game), the parent's NAME.ini, and the
// set's own NAME.ini; each the first of that name along the inipath, a
// later one laid over the earlier.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/game_facts.h"
#include "settings/mame_ini.h"

// What the files depend on, from MAME's listing.
struct MameLayerFacts {
    bool vertical = false;                // the machine, not one of its screens
    ScreenType screen = ScreenType::None; // the screen the screen ini follows
    std::string sourceFile;               // as listed: "atari/pong.cpp"
    std::string parent;                   // MAME's parent, a BIOS included (romof); empty for none
    // The parent's parent; nothing when the parent's facts are not known.
    std::optional<std::string> grandparent;
};

// The facts of a set on disk (an entry of the ROM sets the facts are
// attached to) as the layers need them; nothing when MAME's listing does
// not hold it.
std::optional<MameLayerFacts> mameLayerFacts(const GameFacts& facts, const GameEntry* set);

// The machine type's files: MAME's listing does not tell which applies.
inline constexpr const char* mameMachineTypeInis[] = {"arcade.ini", "console.ini", "computer.ini",
                                                      "othersys.ini"};

// The files below the set's own NAME.ini, in MAME's order, as names under an
// inipath folder ("vertical.ini", "source/pong.ini", "neogeo.ini"); the
// machine type's file left out. Without facts, none.
std::vector<std::string> mameLayerFiles(const std::optional<MameLayerFacts>& facts);

// Why the values shown may lack a layer MAME applies, in a few words; empty
// when nothing is left out. typeFilesPresent: those of the machine type's
// files that the inipath holds.
std::string mameLayersLeftOut(const std::optional<MameLayerFacts>& facts,
                              const std::vector<std::string>& typeFilesPresent);

// A mapped option's value and the file it came from ("mame.ini" for the
// global values).
struct MameSetting {
    std::string key;
    std::string value;
    std::string origin;
};
using MameSettings = std::vector<MameSetting>;

// The mapped options a file sets laid over settings, as MAME lays a later
// file over the earlier ones (the last line of a key in a file counts).
void layMameIniOver(MameSettings& settings, const MameIniFile& file, std::string_view origin);

// The settings as key and value alone.
std::vector<std::pair<std::string, std::string>> mameSettingValues(const MameSettings& settings);
// The file a key's value came from; empty when no file sets it.
std::string_view mameSettingOrigin(const MameSettings& settings, std::string_view key);
