// The rc file reader: fills an RcFile and the option values of the record,
// and shows each value read on its gadget.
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

void setScale(ScreenPort& screen, int field, double& scale, std::string& text,
              const std::string& value) {
    scale = clampScale(parseDouble(value));
    try {
        text = formatScale(scale);
    } catch (const std::bad_alloc&) {
        // The value stands; the field keeps showing its old text.
        text.clear();
        showMessage("Error: Out of memory!");
    }
    if (!text.empty())
        screen.setGadgetText(field, text);
}

// One option line: its value into the options and onto its gadget. The
// frameskip number field keeps its number when a line turns fixed
// frameskip off; only the value holds the 0 or negative number read.
void applyValue(AppContext& c, int slot, const std::string& value) {
    EmulatorOptions& o = c.options;
    ScreenPort& screen = *c.screen;
    switch (slot) {
    case SlotAutoFrameskip:
        o.autoFrameskip = toBoolean(value);
        screen.setGadgetAttr(GidAutoFrameskip, GadgetAttr::Selected, o.autoFrameskip);
        break;
    case SlotFrameskip:
        o.frameskip = toInteger(value);
        if (o.frameskip > 0) {
            o.frameskipEnabled = 1;
            o.autoFrameskip = 0;
            screen.setGadgetAttr(GidFrameskip, GadgetAttr::Selected, 1);
            screen.setGadgetAttr(GidFrameskipNumber, GadgetAttr::Number, o.frameskip);
        } else {
            o.frameskipEnabled = 0;
            screen.setGadgetAttr(GidFrameskip, GadgetAttr::Selected, 0);
        }
        break;
    case SlotFullscreen:
        o.fullscreen = toBoolean(value);
        screen.setGadgetAttr(GidFullscreen, GadgetAttr::Selected, o.fullscreen);
        return;
    case SlotSampleFreq:
        o.sampleFreq = toInteger(value);
        screen.setGadgetAttr(GidSampleFreq, GadgetAttr::Number, o.sampleFreq);
        return;
    case SlotWidthScale:
        setScale(screen, GidScaleX, o.scaleX, o.scaleXText, value);
        return;
    case SlotHeightScale:
        setScale(screen, GidScaleY, o.scaleY, o.scaleYText, value);
        return;
    case SlotEffect:
        o.effect = toInteger(value);
        screen.setGadgetAttr(GidEffect, GadgetAttr::ChooserSelected, o.effect);
        return;
    case SlotArtwork:
        o.artwork = toBoolean(value);
        screen.setGadgetAttr(GidArtwork, GadgetAttr::Selected, o.artwork);
        break;
    case SlotBackdrop:
        o.backdrop = toBoolean(value);
        screen.setGadgetAttr(GidBackdrop, GadgetAttr::Selected, o.backdrop);
        return;
    case SlotOverlay:
        o.overlay = toBoolean(value);
        screen.setGadgetAttr(GidOverlay, GadgetAttr::Selected, o.overlay);
        return;
    case SlotBezel:
        o.bezel = toBoolean(value);
        screen.setGadgetAttr(GidBezel, GadgetAttr::Selected, o.bezel);
        return;
    default:
        return;
    }
    // The frame skipping modes and artwork decide which gadgets may change.
    showOptionRules(screen, o);
}

} // namespace

void applyRcValue(AppContext& context, int slot, const std::string& value) {
    applyValue(context, slot, value);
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

    const std::int32_t count = lineCount(lines);
    for (std::int32_t n = 1; n <= count; ++n) {
        const auto pair = splitRcLine(*lineAt(lines, n));
        if (!pair)
            continue;
        const int slot = slotOfKey(pair->first);
        if (slot < 0)
            continue;
        keys.lineOf[static_cast<std::size_t>(slot)] = n;
        applyValue(context, slot, pair->second);
    }
}
