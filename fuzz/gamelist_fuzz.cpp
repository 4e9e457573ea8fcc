// libFuzzer target for the gamelist reader. Any bytes must parse to true,
// giving exactly the entries that a plain line-by-line reading of the
// grammar finds, each findable by its name. Seeds: fuzz/corpus/gamelist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/gamelist_file.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

using Entries = std::vector<std::pair<std::string_view, std::string_view>>;

// The grammar read one line at a time: a name running into a blank,
// blanks, a quote, a description and its closing quote on the same line.
Entries referenceEntries(std::string_view bytes) {
    Entries entries;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && !isLineEnd(bytes[end]))
            ++end;
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;

        std::size_t p = 0;
        while (p < line.size() && !isBlank(line[p]))
            ++p;
        if (p == 0 || p == line.size())
            continue;
        const std::string_view name = line.substr(0, p);
        while (p < line.size() && isBlank(line[p]))
            ++p;
        if (p == line.size() || line[p] != '"')
            continue;
        const std::size_t close = line.find('"', p + 1);
        if (close == std::string_view::npos)
            continue;
        entries.emplace_back(name, line.substr(p + 1, close - p - 1));
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    GameList catalogue;
    if (!parseGameList(catalogue, bytes))
        std::abort();

    const Entries expected = referenceEntries(bytes);
    if (catalogue.entries.size() != expected.size())
        std::abort();
    // The first entry of each name (letter case folded), for the lookups.
    std::map<std::string, const GameEntry*> first;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const GameEntry& entry = catalogue.entries[i];
        if (entry.name() != expected[i].first || entry.description() != expected[i].second)
            std::abort();
        if (hasRomDirectory(entry))
            std::abort();
        std::string folded(entry.name());
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        first.emplace(std::move(folded), &entry);
    }
    for (const auto& [folded, entry] : first)
        if (findGameByName(catalogue, folded) != entry)
            std::abort();
    return 0;
}
