// strcasecmp in the C locale, over byte ranges (a NUL byte is just a byte).
#include "catalogue/compare_text.h"

namespace {
inline unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
} // namespace

int compareText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = fold(static_cast<unsigned char>(a[i]));
        const int cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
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
