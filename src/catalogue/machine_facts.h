// What MAME's listing (-listxml) tells of each set: year, maker, parent,
// driver status, screen, controls. One fixed-size record per set, its texts
// packed into one buffer of the table, so that a table of 45,000 sets is a
// few megabytes in a few allocations and can be saved and loaded as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class DriverStatus : std::uint8_t { Unknown, Good, Imperfect, Preliminary };
enum class ScreenType : std::uint8_t { None, Raster, Vector, Lcd, Svg, Other };

// The control types MAME's listing names, one bit each.
enum ControlBit : std::uint32_t {
    ControlJoy = 1u << 0,
    ControlDoubleJoy = 1u << 1,
    ControlTripleJoy = 1u << 2,
    ControlStick = 1u << 3,
    ControlPaddle = 1u << 4,
    ControlPedal = 1u << 5,
    ControlLightgun = 1u << 6,
    ControlTrackball = 1u << 7,
    ControlDial = 1u << 8,
    ControlPositional = 1u << 9,
    ControlMouse = 1u << 10,
    ControlKeyboard = 1u << 11,
    ControlKeypad = 1u << 12,
    ControlMahjong = 1u << 13,
    ControlHanafuda = 1u << 14,
    ControlGambling = 1u << 15,
    ControlOnlyButtons = 1u << 16,
};
// The listing's word of each bit, in bit order.
inline constexpr const char* controlWords[] = {
    "joy",      "doublejoy", "triplejoy", "stick",      "paddle",       "pedal",
    "lightgun", "trackball", "dial",      "positional", "mouse",        "keyboard",
    "keypad",   "mahjong",   "hanafuda",  "gambling",   "only_buttons",
};
// The bit of a control word, 0 for a word the listing did not use when
// this was written.
std::uint32_t controlBitOf(std::string_view word);

// A text of the table: where it lies in the table's buffer.
struct FactsText {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

enum FactsFlag : std::uint16_t {
    FactBios = 1u << 0,
    FactDevice = 1u << 1,
    FactMechanical = 1u << 2,
    FactRunnable = 1u << 3,
    FactChd = 1u << 4,       // needs a disk image (a <disk> element)
    FactSaveState = 1u << 5, // savestate="supported"
    FactInListing = 1u << 6, // MAME listed it; without, only its name is known
    // Its screens are turned apart (0 and 270): MAME runs such a machine as
    // upright and turns each screen by itself.
    FactScreensTurnedApart = 1u << 7,
};

// One set. Plain bytes throughout (no pointer), so that a table is saved
// and loaded as it lies in memory.
struct MachineFacts {
    FactsText name;
    FactsText year;
    FactsText manufacturer;
    FactsText sourceFile;
    FactsText cloneOf;
    FactsText romOf;
    std::uint32_t controls = 0; // ControlBit
    std::uint16_t flags = 0;    // FactsFlag
    std::uint16_t rotation = 0; // of the first screen: 0, 90, 180, 270
    std::uint8_t players = 0;
    std::uint8_t buttons = 0; // the most of any control
    DriverStatus status = DriverStatus::Unknown;
    DriverStatus emulation = DriverStatus::Unknown;
    ScreenType screen = ScreenType::None;
    // The first screen that is a raster, a vector or an LCD (an SVG
    // screen may come first), as MAME's screen ini follows it.
    ScreenType iniScreen = ScreenType::None;
    std::uint8_t reserved[2] = {};

    bool has(FactsFlag flag) const { return (flags & flag) != 0; }
    // What `mame NAME` starts: listed, no device, runnable.
    bool runsByName() const { return has(FactInListing) && has(FactRunnable) && !has(FactDevice); }
    bool vertical() const { return rotation == 90 || rotation == 270; }
};
static_assert(sizeof(MachineFacts) == 64);

struct FactsTable {
    std::vector<MachineFacts> machines;
    std::string texts;
    // The machines' places sorted by name (bytes), the first of a name
    // first: made once, by whoever hands the table over (orderByName), so
    // that none of its readers sorts it again. Stale once machines change.
    std::vector<std::uint32_t> byName;

    std::string_view text(FactsText t) const { return {texts.data() + t.offset, t.size}; }
    std::string_view nameOf(const MachineFacts& m) const { return text(m.name); }
    // Adds a copy of the bytes to the buffer.
    FactsText addText(std::string_view bytes);
    // The place of the first machine of that name, or notFound; without
    // the order (a table made by hand), by going through the machines.
    static constexpr std::uint32_t notFound = UINT32_MAX;
    std::uint32_t placeOf(std::string_view name) const;
};

// Makes the table's order by name (byName).
void orderByName(FactsTable& table);

// The listing's words for a driver status ("good", "imperfect",
// "preliminary"; "" when unknown) and a screen type.
std::string_view statusWord(DriverStatus status);
DriverStatus statusOfWord(std::string_view word);
