// strcasecmp in the C locale, over byte ranges (a NUL byte is just a byte).
#include "host/compare_text.h"

#include <cstdint>
#include <cstring>

namespace {
inline unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
} // namespace

int compareText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    // Bytes that are equal are equal folded too, so equal stretches are
    // skipped eight bytes at a time: the keys of a sorted game list share
    // long beginnings ("Street Fighter II: The World Warrior (").
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            break;
    }
    for (; i < n; ++i) {
        const int ca = fold(static_cast<unsigned char>(a[i]));
        const int cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::size_t hashText(std::string_view text) {
    // Eight folded bytes a step, the last bytes padded with zero bytes (the
    // length, mixed in first, tells padding from text), and a final mix so
    // that the low bits, which place a name in a table, depend on every byte.
    const auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ foldWord(word)) * 0xbf58476d1ce4e5b9ull;
        return h ^ (h >> 29);
    };
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        h = mix(h, loadBytes(text.data() + i, 8));
    h = mix(h, loadBytes(text.data() + i, text.size() - i)) * 0x94d049bb133111ebull;
    return h ^ (h >> 32);
}
