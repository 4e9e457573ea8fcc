// The rc line format: lines of a file, the key and value grammar of one
// line, and the option keys.
#include <new>

#include "host/compare_text.h"
#include "host/feedback.h"
#include "settings/option_table.h"
#include "settings/rc_file.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x21 && u <= 0x7E;
}

} // namespace

std::optional<std::pair<std::string, std::string>> splitRcLine(std::string_view line) {
    std::size_t at = 0;
    const std::size_t end = line.size();
    while (at < end && isBlank(line[at]))
        ++at;
    if (at == end)
        return std::nullopt;

    const std::size_t keyStart = at;
    while (at < end && isWordChar(line[at]))
        ++at;
    // The key must be stopped by a blank: the end of the line, a control
    // character or a byte above 0x7E leaves no pair.
    if (at == keyStart || at == end || !isBlank(line[at]))
        return std::nullopt;
    const std::string_view key = line.substr(keyStart, at - keyStart);

    while (at < end && isBlank(line[at]))
        ++at;
    if (at == end)
        return std::nullopt;

    const std::size_t valueStart = at;
    while (at < end && isWordChar(line[at]))
        ++at;
    if (at == valueStart || (at < end && !isBlank(line[at])))
        return std::nullopt;
    const std::string_view value = line.substr(valueStart, at - valueStart);

    // A third word (a trailing comment, say) makes the line no pair.
    while (at < end && isBlank(line[at]))
        ++at;
    if (at != end)
        return std::nullopt;

    try {
        return std::make_pair(std::string(key), std::string(value));
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
        return std::nullopt;
    }
}

int slotOfKey(std::string_view key) {
    for (const OptionSpec& option : optionTable)
        for (const char* candidate : option.readKeys)
            if (candidate != nullptr && compareText(key, candidate) == 0)
                return option.slot;
    return -1;
}

void splitRcLines(LineList& list, std::string_view bytes) {
    // A carriage return and a line feed each end a line, so CR LF ends one
    // line and leaves an empty one, which is dropped like every empty line.
    std::size_t start = 0;
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        if (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r')
            continue;
        if (at > start)
            appendLine(list, std::string(bytes.substr(start, at - start)));
        start = at + 1;
    }
}
