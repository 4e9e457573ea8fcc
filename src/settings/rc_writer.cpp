// The rc file writer: the option lines updated in place in the LineList
// (or appended), then the whole list written out as the new file.
#include <new>

#include "host/feedback.h"
#include "host/files.h"
#include "settings/option_table.h"
#include "settings/rc_file.h"

namespace {

// The line of one slot for the current values, with the key a save
// writes, whichever of its keys the file used. Throws std::bad_alloc.
std::string optionLine(const EmulatorOptions& o, int slot) {
    std::string key = optionOf(slot).writtenKey;
    key += '\t';
    return joinTexts(key, optionValueText(o, slot));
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

bool savePrefsFile(std::string_view path, std::string_view bytes) {
    // Replaced atomically: a failed write leaves the old file whole rather
    // than cut short after the lines that got out.
    switch (replaceFileAtomically(path, bytes)) {
    case WriteResult::Ok:
        return true;
    case WriteResult::CannotCreate:
        showMessage("Error: Could not write prefs file");
        return false;
    case WriteResult::WriteFailed:
        showMessage("Error while writing prefs file");
        return false;
    }
    return false;
}
