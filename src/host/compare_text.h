// The program's one text comparison: POSIX strcasecmp in the C locale.
// ASCII letters fold to lower case, then bytes compare as unsigned values.
// Used for every name, key, header and file ending, and for the order of
// every game list.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

int compareText(std::string_view a, std::string_view b);

inline bool equalText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareText(a, b) == 0;
}

// A hash consistent with equalText, for indexes by name.
std::size_t hashText(std::string_view text);

// Up to eight bytes from p as one number, byte k in bits 8k to 8k+7 and
// missing bytes zero, whatever the machine's byte order.
inline std::uint64_t loadBytes(const char* p, std::size_t n) {
    std::uint64_t word = 0;
    if (n >= 8) {
        std::memcpy(&word, p, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        return word;
    }
    for (std::size_t k = 0; k < n; ++k)
        word |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
    return word;
}

// Eight bytes at once with the ASCII capitals folded to lower case, as
// compareText folds each byte; every other byte is left as it is.
inline std::uint64_t foldWord(std::uint64_t bytes) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t low = bytes & (0x7f * ones);
    // Per byte, without carries between bytes: the top bit of aboveZ is set
    // for a low part above 'Z', that of fromA for one from 'A' on.
    const std::uint64_t aboveZ = low + (0x7f - 'Z') * ones;
    const std::uint64_t fromA = low + (0x80 - 'A') * ones;
    const std::uint64_t capital = (fromA ^ aboveZ) & ~bytes & (0x80 * ones);
    return bytes | (capital >> 2);
}
