// LineList access by 1-based line number.
#include "settings/emulator_options.h"

void appendLine(LineList& list, std::string text) {
    list.lines.push_back(std::move(text));
}

std::string* lineAt(LineList& list, std::int32_t n) {
    // Must come before the cast below: n = 0 would give -1, which wraps to a huge index.
    if (n < 1 || n > lineCount(list))
        return nullptr;
    // Points at the stored line itself, so writing through it changes the list.
    return &list.lines[static_cast<std::size_t>(n - 1)];
}

const std::string* lineAt(const LineList& list, std::int32_t n) {
    if (n < 1 || n > lineCount(list))
        return nullptr;
    return &list.lines[static_cast<std::size_t>(n - 1)];
}
