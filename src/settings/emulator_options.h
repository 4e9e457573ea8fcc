// The eleven emulator options the program looks after, and the settings
// files held in memory line by line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct EmulatorOptions {
    std::int32_t autoFrameskip = 0; // boolean
    std::int32_t frameskip = 1;
    std::int32_t frameskipEnabled = 0; // boolean
    std::int32_t fullscreen = 1;       // boolean
    std::int32_t sampleFreq = 44100;
    double scaleX = 1.0;
    std::string scaleXText; // formatScale(scaleX), what the field shows
    double scaleY = 1.0;
    std::string scaleYText;
    std::int32_t effect = 0;
    std::int32_t artwork = 0;  // boolean
    std::int32_t backdrop = 1; // boolean
    std::int32_t overlay = 1;  // boolean
    std::int32_t bezel = 1;    // boolean
};

// The lines of one rc file in file order, each without its line end.
// Numbered from 1. Lines are only appended, replaced in place or all
// cleared together, so a line number stays valid until the list is cleared.
struct LineList {
    std::vector<std::string> lines;
};

void appendLine(LineList& list, std::string text);
// The line numbered n, or nullptr when n is below 1 or above the count.
std::string* lineAt(LineList& list, std::int32_t n);
const std::string* lineAt(const LineList& list, std::int32_t n);
inline std::int32_t lineCount(const LineList& list) {
    return static_cast<std::int32_t>(list.lines.size());
}
inline void clearLineList(LineList& list) {
    list.lines.clear();
}

// Where each option stands in a LineList: one line number per slot, 0 when
// the option has no line.
enum RcSlot : int {
    SlotAutoFrameskip,
    SlotFrameskip,
    SlotFullscreen,
    SlotSampleFreq,
    SlotWidthScale,
    SlotHeightScale,
    SlotEffect,
    SlotArtwork,
    SlotBackdrop,
    SlotOverlay,
    SlotBezel,
    RcSlotCount
};

struct KeyLineIndex {
    std::array<std::int32_t, RcSlotCount> lineOf{};
};
inline void clearKeyLineIndex(KeyLineIndex& index) {
    index.lineOf.fill(0);
}

// One rc file in memory: its lines and where each option stands in them.
struct RcFile {
    LineList lines;
    KeyLineIndex keys;
};
inline void clearRcFile(RcFile& file) {
    clearLineList(file.lines);
    clearKeyLineIndex(file.keys);
}
