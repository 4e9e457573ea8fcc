// The rc file writer: the option lines updated in place in the LineList
// (or appended), then the whole list written out as the new file.
#include <new>

#include "host/feedback.h"
#include "host/files.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"

namespace {

// The key each slot is written with, whichever of its keys the file used.
constexpr const char* writtenKeys[RcSlotCount] = {
    "autoframeskip\t", "frameskip\t",    "fullscreen\t", "samplefreq\t",
    "widthscale\t",    "heightscale\t",  "effect\t",     "artwork\t",
    "use_backdrops\t", "use_overlays\t", "use_bezels\t",
};

std::string booleanText(std::int32_t value) {
    return value ? "1" : "0";
}

// The line of one slot for the current values. Throws std::bad_alloc.
std::string optionLine(const EmulatorOptions& o, int slot) {
    std::string value;
    switch (slot) {
    case SlotAutoFrameskip:
        value = booleanText(o.autoFrameskip);
        break;
    // A disabled frameskip is written as 0 whatever number the field holds,
    // which is also how the reader tells a disabled one.
    case SlotFrameskip:
        value = o.frameskipEnabled ? formatInteger(o.frameskip) : "0";
        break;
    case SlotFullscreen:
        value = booleanText(o.fullscreen);
        break;
    case SlotSampleFreq:
        value = formatInteger(o.sampleFreq);
        break;
    case SlotWidthScale:
        value = formatScale(o.scaleX);
        break;
    case SlotHeightScale:
        value = formatScale(o.scaleY);
        break;
    case SlotEffect:
        value = formatInteger(o.effect);
        break;
    case SlotArtwork:
        value = booleanText(o.artwork);
        break;
    case SlotBackdrop:
        value = booleanText(o.backdrop);
        break;
    case SlotOverlay:
        value = booleanText(o.overlay);
        break;
    case SlotBezel:
        value = booleanText(o.bezel);
        break;
    default:
        break;
    }
    return joinTexts(writtenKeys[slot], value);
}

} // namespace

std::int32_t setLineOrAppend(LineList& list, std::int32_t n, std::string_view text) {
    // Out of memory leaves the list as it was and the number unchanged;
    // the next save tries that slot again.
    try {
        if (n > 0) {
            std::string* line = lineAt(list, n);
            if (line == nullptr)
                return n;
            *line = std::string(text);
            return n;
        }
        if (n == 0) {
            appendLine(list, std::string(text));
            return lineCount(list);
        }
    } catch (const std::bad_alloc&) {
    }
    return n;
}

std::string joinTexts(std::string_view a, std::string_view b) {
    std::string text;
    text.reserve(a.size() + b.size());
    text.append(a).append(b);
    return text;
}

void writeRcFile(const EmulatorOptions& options, RcFile& file, std::string_view path) {
    LineList& lines = file.lines;
    KeyLineIndex& keys = file.keys;
    try {
        // Slot by slot: on running out of memory the slots before stay
        // updated in the list and the file is not touched.
        for (int slot = 0; slot < RcSlotCount; ++slot) {
            const std::string text = optionLine(options, slot);
            auto& number = keys.lineOf[static_cast<std::size_t>(slot)];
            number = setLineOrAppend(lines, number, text);
        }

        std::size_t size = 0;
        for (const std::string& line : lines.lines)
            size += line.size() + 1;
        std::string bytes;
        bytes.reserve(size);
        for (const std::string& line : lines.lines)
            bytes.append(line).push_back('\n');

        savePrefsFile(path, bytes);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
    }
}

void savePrefsFile(std::string_view path, std::string_view bytes) {
    // Replaced atomically: a failed write leaves the old file whole rather
    // than cut short after the lines that got out.
    switch (replaceFileAtomically(path, bytes)) {
    case WriteResult::Ok:
        break;
    case WriteResult::CannotCreate:
        showMessage("Error: Could not write prefs file");
        break;
    case WriteResult::WriteFailed:
        showMessage("Error while writing prefs file");
        break;
    }
}
