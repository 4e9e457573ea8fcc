// mame.ini and NAME.ini line by line: finding an option's line and
// rewriting only that line.
#include "settings/mame_ini.h"

#include "host/installed_mame.h"

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view lineEnd(const std::string& line) {
    if (std::string_view(line).ends_with("\r\n"))
        return "\r\n";
    if (std::string_view(line).ends_with('\n'))
        return "\n";
    if (std::string_view(line).ends_with('\r'))
        return "\r";
    return "";
}

// A line's text without its line end, and without the byte order mark
// that may stand before the first line's text.
std::string_view lineText(const std::string& line, bool first) {
    std::string_view text = line;
    if (first && text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    text.remove_suffix(lineEnd(line).size());
    return text;
}

} // namespace

MameIniFile splitMameIni(std::string_view bytes) {
    MameIniFile file;
    std::size_t start = 0;
    // MAME ends a line at a CR, an LF or a CR LF.
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            end += 2;
        else
            ++end;
        file.lines.emplace_back(bytes.substr(start, end - start));
        start = end;
    }
    return file;
}

std::string joinMameIni(const MameIniFile& file) {
    std::size_t size = 0;
    for (const std::string& line : file.lines)
        size += line.size();
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : file.lines)
        bytes += line;
    return bytes;
}

int findMameIniOption(const MameIniFile& file, std::string_view key) {
    for (std::size_t i = file.lines.size(); i-- > 0;) {
        const std::optional<MameIniLine> line = splitMameIniLine(lineText(file.lines[i], i == 0));
        if (line && line->key == key)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> mameIniValue(const MameIniFile& file, std::string_view key) {
    const int at = findMameIniOption(file, key);
    if (at < 0)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(at);
    return splitMameIniLine(lineText(file.lines[index], index == 0))->value;
}

std::string mameIniLineText(std::string_view key, std::string_view value) {
    std::string text(key);
    if (text.size() < 25)
        text.append(25 - text.size(), ' ');
    text += ' ';
    // Quoted as MAME reads it back: a blank or # would end the value, and
    // quotes of its own at its start would be taken off.
    if (value.find_first_of(" \t#") != std::string_view::npos || value.starts_with('"'))
        text.append("\"").append(value).append("\"");
    else
        text += value;
    return text;
}

void setMameIniOption(MameIniFile& file, std::string_view key, std::string_view value) {
    const std::string text = mameIniLineText(key, value);
    const int at = findMameIniOption(file, key);
    if (at >= 0) {
        std::string& line = file.lines[static_cast<std::size_t>(at)];
        std::string rewritten;
        if (at == 0 && line.starts_with(byteOrderMark))
            rewritten = byteOrderMark;
        rewritten.append(text).append(lineEnd(line));
        line = std::move(rewritten);
        return;
    }
    const std::string_view end = file.lines.empty() || lineEnd(file.lines.front()).empty()
                                     ? std::string_view("\n")
                                     : lineEnd(file.lines.front());
    // A last line without its line end gets one, or the new line would
    // run on from it.
    if (!file.lines.empty() && lineEnd(file.lines.back()).empty())
        file.lines.back() += end;
    file.lines.push_back(text + std::string(end));
}
