// The rc file reader: fills an RcFile and the option values of the record,
// and shows the options once the whole file is read.
#include <cmath>
#include <cstdlib>
#include <new>

#include "host/compare_text.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/number_format.h"
#include "settings/option_rules.h"
#include "settings/rc_file.h"

namespace {

std::int32_t toBoolean(const std::string& value) {
    return compareText(value, "0") == 0 ? 0 : 1;
}
std::int32_t toInteger(const std::string& value) {
    return std::atoi(value.c_str());
}

void setScale(double& scale, std::string& text, const std::string& value) {
    scale = clampScale(parseDouble(value));
    try {
        text = formatScale(scale);
    } catch (const std::bad_alloc&) {
        // The value stands; the field keeps showing its old text.
        text.clear();
        showMessage("Error: Out of memory!");
    }
}

// One option line's value into the options. The frameskip number keeps
// the field's number when a line turns fixed frameskip off; only the value
// holds the 0 or negative number read.
void applyValue(EmulatorOptions& o, int slot, const std::string& value) {
    switch (slot) {
    case SlotAutoFrameskip:
        o.autoFrameskip = toBoolean(value);
        return;
    case SlotFrameskip:
        o.frameskip = toInteger(value);
        o.frameskipEnabled = o.frameskip > 0;
        if (o.frameskipEnabled)
            o.autoFrameskip = 0;
        return;
    case SlotFullscreen:
        o.fullscreen = toBoolean(value);
        return;
    case SlotSampleFreq:
        o.sampleFreq = toInteger(value);
        return;
    case SlotWidthScale:
        setScale(o.scaleX, o.scaleXText, value);
        return;
    case SlotHeightScale:
        setScale(o.scaleY, o.scaleYText, value);
        return;
    case SlotEffect:
        o.effect = toInteger(value);
        return;
    case SlotArtwork:
        o.artwork = toBoolean(value);
        return;
    case SlotBackdrop:
        o.backdrop = toBoolean(value);
        return;
    case SlotOverlay:
        o.overlay = toBoolean(value);
        return;
    case SlotBezel:
        o.bezel = toBoolean(value);
        return;
    default:
        return;
    }
}

} // namespace

void applyRcValueTo(EmulatorOptions& options, int slot, const std::string& value) {
    applyValue(options, slot, value);
}

void applyRcValue(AppContext& context, int slot, const std::string& value) {
    applyValue(context.options, slot, value);
    showOptionsOf(context);
}

void readRcFile(AppContext& context, RcFile& file, std::string_view path) {
    LineList& lines = file.lines;
    KeyLineIndex& keys = file.keys;
    // Whatever happens below, the list and index describe only this read.
    clearKeyLineIndex(keys);
    clearLineList(lines);

    // A file that does not open (as a rule a missing one: a game without
    // settings, or an unset assign; but a directory or a protected file
    // too) is passed over: no message, no option touched.
    if (!canOpenForReading(path))
        return;
    try {
        std::optional<std::string> bytes = readWholeFile(path);
        if (!bytes) {
            showMessage("Error: Could not examine prefs file");
            return;
        }
        splitRcLines(lines, *bytes);
    } catch (const std::bad_alloc&) {
        // The lines appended so far stay; no option has changed yet.
        showMessage("Error: Out of memory");
        return;
    }

    // The window is told once, at the end: told line by line, it redrew
    // for every option line, which froze it for seconds with a large file.
    bool applied = false;
    const std::int32_t count = lineCount(lines);
    for (std::int32_t n = 1; n <= count; ++n) {
        const auto pair = splitRcLine(*lineAt(lines, n));
        if (!pair)
            continue;
        const int slot = slotOfKey(pair->first);
        if (slot < 0)
            continue;
        keys.lineOf[static_cast<std::size_t>(slot)] = n;
        applyValue(context.options, slot, pair->second);
        applied = true;
    }
    if (applied)
        showOptionsOf(context);
}

bool rereadRcLines(RcFile& file, std::string_view path) {
    if (!canOpenForReading(path))
        return false;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes)
        return false;
    RcFile fresh;
    splitRcLines(fresh.lines, *bytes);
    const std::int32_t count = lineCount(fresh.lines);
    for (std::int32_t n = 1; n <= count; ++n) {
        const auto pair = splitRcLine(*lineAt(fresh.lines, n));
        if (!pair)
            continue;
        const int slot = slotOfKey(pair->first);
        if (slot >= 0)
            fresh.keys.lineOf[static_cast<std::size_t>(slot)] = n;
    }
    file = std::move(fresh);
    return true;
}
