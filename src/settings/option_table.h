// The eleven options in one table: the keys an rc file names each by, the
// key a save writes, the gadget that shows it, its kind and range, and its
// word on the emulator's command line. The reader, the writer, the launch
// and the window all take an option's terms from here.
#pragma once

#include <cstdint>
#include <string>

#include "settings/emulator_options.h"
#include "settings/screen_port.h"

enum class OptionKind {
    Switch,         // on or off: "1" or "0"; "-WORD" or "-noWORD"
    SwitchedNumber, // a number that a switch of its own turns off, written 0 then
    Number,
    Scale,  // a factor, written as formatScale does
    Choice, // an index among labels
};

struct OptionSpec {
    RcSlot slot;
    // Either names the option in an rc file (compareText); the second may
    // be none.
    const char* readKeys[2];
    const char* writtenKey; // followed by a tab in the file
    GadgetId gadget;
    OptionKind kind;
    std::int32_t minimum = 0; // the gadget's range, for the kinds with a number field
    std::int32_t maximum = 0;
    const char* launchWord = ""; // "-WORD VALUE", or for a switch "-WORD"/"-noWORD"
    bool partOfArtwork = false;  // sent only while artwork is on
};

// In RcSlot order, which is also the order of the lines a save appends and
// of the launch's options.
inline constexpr OptionSpec optionTable[RcSlotCount] = {
    {SlotAutoFrameskip,
     {"autoframeskip", "afs"},
     "autoframeskip",
     GidAutoFrameskip,
     OptionKind::Switch,
     0,
     0,
     "afs"},
    {SlotFrameskip,
     {"frameskip", "fs"},
     "frameskip",
     GidFrameskipNumber,
     OptionKind::SwitchedNumber,
     1,
     11,
     "fs"},
    {SlotFullscreen,
     {"fullscreen", nullptr},
     "fullscreen",
     GidFullscreen,
     OptionKind::Switch,
     0,
     0,
     "fullscreen"},
    {SlotSampleFreq,
     {"samplefreq", "sf"},
     "samplefreq",
     GidSampleFreq,
     OptionKind::Number,
     8000,
     48000,
     "sf"},
    {SlotWidthScale, {"widthscale", "ws"}, "widthscale", GidScaleX, OptionKind::Scale, 0, 0, "ws"},
    {SlotHeightScale,
     {"heightscale", "hs"},
     "heightscale",
     GidScaleY,
     OptionKind::Scale,
     0,
     0,
     "hs"},
    {SlotEffect, {"effect", "ef"}, "effect", GidEffect, OptionKind::Choice, 0, 0, "ef"},
    {SlotArtwork, {"artwork", "art"}, "artwork", GidArtwork, OptionKind::Switch, 0, 0, "art"},
    {SlotBackdrop,
     {"backdrop", "use_backdrops"},
     "use_backdrops",
     GidBackdrop,
     OptionKind::Switch,
     0,
     0,
     "backdrop",
     true},
    {SlotOverlay,
     {"overlay", "use_overlays"},
     "use_overlays",
     GidOverlay,
     OptionKind::Switch,
     0,
     0,
     "overlay",
     true},
    {SlotBezel,
     {"bezel", "use_bezels"},
     "use_bezels",
     GidBezel,
     OptionKind::Switch,
     0,
     0,
     "bezel",
     true},
};

inline const OptionSpec& optionOf(int slot) {
    return optionTable[slot];
}

// The value of an option as a file holds it and the launch sends it: "1"
// or "0" for a switch, a switched number's number or 0 while it is off, the
// number, the scale's canonical text. Throws std::bad_alloc.
std::string optionValueText(const EmulatorOptions& options, int slot);
