// AppContext: the logic state of the running program, a plain record of
// plain sub-records. Logic takes it by reference as its first argument and
// changes what is on screen only through its screen port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/game_facts.h"
#include "catalogue/game_list.h"
#include "catalogue/row_filter.h"
#include "catalogue/set_audit.h"
#include "settings/emulator_options.h"
#include "settings/installed_mame_state.h"
#include "settings/screen_port.h"

// Which emulator executable is started.
enum ExecutableKind : std::uint8_t {
    ExecutableNone = 0,
    ExecutableMame = 1,    // "MAME:xMAME.SDL", label "MAME"
    ExecutableNeoMame = 2, // "MAME:xNeoMAME.SDL", label "NeoMAME"
    ExecutableCpMame = 3,  // "MAME:xCpMAME.SDL", label "CpMAME"
};

struct Emulator;
const Emulator& mameDirectoryLayout();

struct AppContext {
    // The executables found: 1-based slots among them (0: not found), the
    // one started, and the chooser's labels (empty unless two or more).
    std::uint8_t mameSlot = 0;
    std::uint8_t neoMameSlot = 0;
    std::uint8_t cpMameSlot = 0;
    std::uint8_t selectedExecutable = ExecutableNone;
    std::vector<std::string> executableLabels;

    // Whether the window shows the logo, and the box a screenshot is fitted
    // into (both 0: screenshots off). A box that grows takes the room the
    // window gives it, at least this size.
    std::uint8_t haveLogo = 0;
    std::int32_t screenshotMaxWidth = 0;
    std::int32_t screenshotMaxHeight = 0;
    std::uint8_t screenshotBoxGrows = 0;

    GameList catalogue;
    GameList romSets;
    // What MAME's listing says of romSets (installed MAME only; empty
    // until the facts job hands them over).
    GameFacts facts;
    // MAME's audit of romSets (installed MAME only; empty until the audit
    // job, which follows the facts, hands it over).
    GameAudit audit;
    Categories categories;
    // The rows of the list shown that the filter field lets through.
    RowFilter filter;

    EmulatorOptions options;
    RcFile globalRc; // "MAME:xmamerc"
    RcFile gameRc;   // the selected game's "MAME:rc/<set>rc", one for all games
    // The emulator driven (settings/emulator.h), chosen once at start-up;
    // the state of the installed MAME when that is the one.
    const Emulator* emulator = &mameDirectoryLayout();
    InstalledMame installed;

    // Never null: noScreen while no window is attached.
    ScreenPort* screen = &noScreen;
};

// Fixed chooser labels.
inline constexpr const char* effectLabels[8] = {"None",
                                                "Smooth scaling",
                                                "Light scanlines",
                                                "3x2 rgb vertical stripes",
                                                "2x3 rgb horizontal scanlines",
                                                "3x3 deluxe scanlines",
                                                "2x low quality filter",
                                                "2x high quality filter"};
inline constexpr const char* categoryLabels[ViewCount] = {
    "Available ROM's", "Preferred ROM's", "Working ROM's", "Non-Working ROM's", "Hidden ROM's"};

// The start values that start-up gives, before the window opens: options
// at their defaults, the logo expected, the screenshot box from the start
// arguments (both 0, screenshots off, when either is below 1). A box whose
// size was not given grows with the window.
inline void setStartValues(AppContext& context, std::int32_t screenshotWidth,
                           std::int32_t screenshotHeight, bool sizeGiven = true) {
    context.haveLogo = 1;
    context.options = EmulatorOptions{};
    const bool off = screenshotWidth < 1 || screenshotHeight < 1;
    context.screenshotMaxWidth = off ? 0 : screenshotWidth;
    context.screenshotMaxHeight = off ? 0 : screenshotHeight;
    context.screenshotBoxGrows = !off && !sizeGiven ? 1 : 0;
}
