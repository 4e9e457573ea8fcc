// strcasecmp in the C locale, over byte ranges (a NUL byte is just a byte).
#include "catalogue/compare_text.h"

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
    // FNV-1a over the folded bytes.
    std::size_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= fold(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}
