// The filter's plain words taken apart into pieces.
#include "catalogue/filter_query.h"

namespace {

// A letter or digit of a word; bytes above 127 are parts of UTF-8 or
// Latin-1 letters.
bool isWordByte(char c) {
    // A plain char may be signed; without the cast, bytes above 127 would be negative and fail the
    // test for 0x80.
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

} // namespace

// A piece ends with its word even though `joined` runs on: "ms." and "pac-man" give "mspacman"
// with starts 0, 2, 5, 8.
FilterQuery queryOfWords(const std::vector<std::string>& words) {
    FilterQuery query;
    for (const std::string& word : words) {
        std::size_t k = 0;
        while (k < word.size()) {
            while (k < word.size() && !isWordByte(word[k]))
                ++k;
            const std::size_t from = k;
            while (k < word.size() && isWordByte(word[k]))
                ++k;
            if (k > from) {
                query.pieceStart.push_back(static_cast<std::uint32_t>(query.joined.size()));
                query.joined.append(word, from, k - from);
                query.pieces.push_back(word.substr(from, k - from));
            }
        }
    }
    // The closing end, stored even without pieces, lets group read pieceStart[last + 1] for the
    // last piece.
    query.pieceStart.push_back(static_cast<std::uint32_t>(query.joined.size()));
    return query;
}

bool narrowsQuery(const FilterQuery& older, const FilterQuery& newer) {
    const std::size_t count = older.pieces.size();
    if (count == 0 || count > newer.pieces.size())
        return false;
    // Only the last older piece may have grown; those before it must be equal.
    for (std::size_t k = 0; k + 1 < count; ++k)
        if (older.pieces[k] != newer.pieces[k])
            return false;
    const std::string& last = older.pieces.back();
    const std::string& longer = newer.pieces[count - 1];
    if (!longer.starts_with(last))
        return false;
    // "pac" to "pacm" narrows and so does "pacma" to "pacman", but "pacm" to "pacma" reaches
    // typoLength and does not.
    return last.size() == longer.size() || last.size() >= typoLength || longer.size() < typoLength;
}
