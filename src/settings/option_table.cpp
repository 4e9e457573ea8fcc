/*
 * Turns one option's value into its text, picked by slot, and has the compiler check that
 * optionTable stands in slot order.
 */
#include "settings/option_table.h"

#include "settings/number_format.h"

namespace {

// optionOf indexes the table by slot, so an entry out of place would hand out another option's
// keys and gadget; the build stops instead.
static_assert([] {
    for (int slot = 0; slot < RcSlotCount; ++slot)
        if (optionTable[slot].slot != slot)
            return false;
    return true;
}());

// A nonzero value gives "1", so 5 is written like 1.
std::string switchText(std::int32_t value) {
    return value ? "1" : "0";
}

} // namespace

std::string optionValueText(const EmulatorOptions& o, int slot) {
    switch (slot) {
    case SlotAutoFrameskip:
        return switchText(o.autoFrameskip);
    // A disabled frameskip is written as 0 whatever number the field holds,
    // which is also how the reader tells a disabled one.
    case SlotFrameskip:
        return o.frameskipEnabled ? formatInteger(o.frameskip) : "0";
    case SlotFullscreen:
        return switchText(o.fullscreen);
    case SlotSampleFreq:
        return formatInteger(o.sampleFreq);
    case SlotWidthScale:
        // Digits are cut, not rounded: 1.2 is written "1.19999999".
        return formatScale(o.scaleX);
    case SlotHeightScale:
        return formatScale(o.scaleY);
    case SlotEffect:
        return formatInteger(o.effect);
    case SlotArtwork:
        return switchText(o.artwork);
    case SlotBackdrop:
        return switchText(o.backdrop);
    case SlotOverlay:
        return switchText(o.overlay);
    case SlotBezel:
        return switchText(o.bezel);
    // A number that is no slot gives an empty text.
    default:
        return {};
    }
}
