// The rc file reader: fills an RcFile and the option values of the record,
// and shows the values read on their gadgets, once the whole file is read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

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

// The gadget changes of a whole read, passed on to the screen once at its
// end. Passed on line by line, they redrew the window for every option
// line, which froze it for seconds with a large file. Each gadget
// attribute and text keeps only its last value; the kept changes are
// passed on in the order in which they were last made, so that the
// window ends as line-by-line changes would have left it (a group's
// state still comes before that of the gadgets in it).
class GadgetChanges final : public ScreenPort {
  public:
    explicit GadgetChanges(ScreenPort& screen) : screen_(screen) {}
    void setGadgetAttr(int gadget, GadgetAttr attr, long value) override {
        if (Change* change = find(gadget, static_cast<int>(attr))) {
            change->value = value;
            change->order = ++made_;
        } else {
            screen_.setGadgetAttr(gadget, attr, value);
        }
    }
    void setGadgetText(int gadget, std::string_view text) override {
        if (Change* change = find(gadget, textSlot)) {
            change->text.assign(text);
            change->order = ++made_;
        } else {
            screen_.setGadgetText(gadget, text);
        }
    }
    void passOn() {
        std::vector<const Change*> kept;
        for (const auto& ofGadget : changes_)
            for (const Change& change : ofGadget)
                if (change.order != 0)
                    kept.push_back(&change);
        std::sort(kept.begin(), kept.end(),
                  [](const Change* a, const Change* b) { return a->order < b->order; });
        for (const Change* change : kept)
            if (change->kind == textSlot)
                screen_.setGadgetText(change->gadget, change->text);
            else
                screen_.setGadgetAttr(change->gadget, static_cast<GadgetAttr>(change->kind),
                                      change->value);
    }

  private:
    // The four attributes, then the text.
    static constexpr int textSlot = 4;
    static constexpr int gadgetLimit = 128; // above every gadget ID
    struct Change {
        int gadget = 0;
        int kind = 0;
        long value = 0;
        std::string text;
        std::uint64_t order = 0; // 0: not changed
    };
    // Found in one step: a read makes millions of changes.
    Change* find(int gadget, int kind) {
        if (gadget < 0 || gadget >= gadgetLimit)
            return nullptr;
        Change& change = changes_[static_cast<std::size_t>(gadget)][static_cast<std::size_t>(kind)];
        change.gadget = gadget, change.kind = kind;
        return &change;
    }

    ScreenPort& screen_;
    std::array<std::array<Change, textSlot + 1>, gadgetLimit> changes_{};
    std::uint64_t made_ = 0;
};

// One option line: its value into the options and onto its gadget. The
// frameskip number field keeps its number when a line turns fixed
// frameskip off; only the value holds the 0 or negative number read.
void applyValue(EmulatorOptions& o, ScreenPort& screen, int slot, const std::string& value) {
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
    applyValue(context.options, *context.screen, slot, value);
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

    GadgetChanges changes(*context.screen);
    const std::int32_t count = lineCount(lines);
    for (std::int32_t n = 1; n <= count; ++n) {
        const auto pair = splitRcLine(*lineAt(lines, n));
        if (!pair)
            continue;
        const int slot = slotOfKey(pair->first);
        if (slot < 0)
            continue;
        keys.lineOf[static_cast<std::size_t>(slot)] = n;
        applyValue(context.options, changes, slot, pair->second);
    }
    changes.passOn();
}
