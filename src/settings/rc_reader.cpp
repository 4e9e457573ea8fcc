// The rc file reader: fills a LineList, its KeyLineIndex and the option
// values of the record, and brings the option gadgets up to date while
// the window is open.
#include <cmath>
#include <cstdlib>
#include <new>

#include "catalogue/compare_text.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"

namespace {

std::int32_t toBoolean(const std::string& value) {
    return compareText(value, "0") == 0 ? 0 : 1;
}
std::int32_t toInteger(const std::string& value) {
    return std::atoi(value.c_str());
}

// The gadget changes one line makes, in the order they are made. Each
// gadget is redrawn right after its last change for that line, so that a
// gadget changed twice is drawn once, in its final state.
class GadgetUpdates {
  public:
    explicit GadgetUpdates(AppContext& context) : context_(context) {}
    void attr(QWidget* gadget, GadgetAttr attr, long value) {
        steps_[count_++] = {gadget, attr, value, nullptr};
    }
    void text(QWidget* gadget, const std::string& text) {
        steps_[count_++] = {gadget, GadgetAttr::Selected, 0, &text};
    }
    void apply() {
        for (int i = 0; i < count_; ++i) {
            const Step& step = steps_[i];
            if (step.text)
                uiSetGadgetText(context_, step.gadget, *step.text);
            else
                uiSetGadgetAttr(context_, step.gadget, step.attr, step.value);
            bool changedLater = false;
            for (int j = i + 1; j < count_; ++j)
                changedLater |= steps_[j].gadget == step.gadget;
            if (!changedLater)
                uiRefreshGadget(context_, step.gadget);
        }
    }

  private:
    struct Step {
        QWidget* gadget;
        GadgetAttr attr;
        long value;
        const std::string* text;
    };
    AppContext& context_;
    Step steps_[5]{}; // the most one line changes (a frameskip line)
    int count_ = 0;
};

void setScale(GadgetUpdates& updates, double& scale, std::string& text, QWidget* field,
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
        updates.text(field, text);
}

void applyValue(AppContext& c, int slot, const std::string& value) {
    EmulatorOptions& o = c.options;
    GadgetUpdates updates(c);
    switch (slot) {
    case SlotAutoFrameskip:
        o.autoFrameskip = toBoolean(value);
        updates.attr(c.autoFrameskipCheckbox, GadgetAttr::Selected, o.autoFrameskip);
        updates.attr(c.frameskipGroup, GadgetAttr::Disabled, o.autoFrameskip);
        updates.attr(c.frameskipInteger, GadgetAttr::Disabled, !o.frameskipEnabled);
        break;
    case SlotFrameskip:
        o.frameskip = toInteger(value);
        if (o.frameskip > 0) {
            o.frameskipEnabled = 1;
            o.autoFrameskip = 0;
            updates.attr(c.frameskipGroup, GadgetAttr::Disabled, 0);
            updates.attr(c.frameskipInteger, GadgetAttr::Disabled, 0);
            updates.attr(c.frameskipCheckbox, GadgetAttr::Selected, 1);
            updates.attr(c.frameskipInteger, GadgetAttr::Number, o.frameskip);
            updates.attr(c.autoFrameskipCheckbox, GadgetAttr::Disabled, 1);
        } else {
            // The integer field keeps its number; only the value holds 0
            // or the negative number read.
            o.frameskipEnabled = 0;
            updates.attr(c.frameskipCheckbox, GadgetAttr::Selected, 0);
            updates.attr(c.frameskipInteger, GadgetAttr::Disabled, 1);
            updates.attr(c.frameskipCheckbox, GadgetAttr::Disabled, o.autoFrameskip);
            updates.attr(c.autoFrameskipCheckbox, GadgetAttr::Disabled, 0);
        }
        break;
    case SlotFullscreen:
        o.fullscreen = toBoolean(value);
        updates.attr(c.fullscreenCheckbox, GadgetAttr::Selected, o.fullscreen);
        break;
    case SlotSampleFreq:
        o.sampleFreq = toInteger(value);
        updates.attr(c.sampleFreqInteger, GadgetAttr::Number, o.sampleFreq);
        break;
    case SlotWidthScale:
        setScale(updates, o.scaleX, o.scaleXText, c.scaleXField, value);
        break;
    case SlotHeightScale:
        setScale(updates, o.scaleY, o.scaleYText, c.scaleYField, value);
        break;
    case SlotEffect:
        o.effect = toInteger(value);
        updates.attr(c.effectChooser, GadgetAttr::ChooserSelected, o.effect);
        break;
    case SlotArtwork:
        o.artwork = toBoolean(value);
        updates.attr(c.artworkCheckbox, GadgetAttr::Selected, o.artwork);
        updates.attr(c.backdropCheckbox, GadgetAttr::Disabled, !o.artwork);
        updates.attr(c.overlayCheckbox, GadgetAttr::Disabled, !o.artwork);
        updates.attr(c.bezelCheckbox, GadgetAttr::Disabled, !o.artwork);
        break;
    case SlotBackdrop:
        o.backdrop = toBoolean(value);
        updates.attr(c.backdropCheckbox, GadgetAttr::Selected, o.backdrop);
        break;
    case SlotOverlay:
        o.overlay = toBoolean(value);
        updates.attr(c.overlayCheckbox, GadgetAttr::Selected, o.overlay);
        break;
    case SlotBezel:
        o.bezel = toBoolean(value);
        updates.attr(c.bezelCheckbox, GadgetAttr::Selected, o.bezel);
        break;
    default:
        return;
    }
    if (c.window)
        updates.apply();
}

} // namespace

void readRcFile(AppContext& context, LineList& lines, KeyLineIndex& keys, std::string_view path) {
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
