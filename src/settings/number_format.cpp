// The program's own number-to-text formatters. formatScale produces its
// digits by repeated multiplication and truncation, never by rounding, so
// its texts are what the emulator has always been handed (1.2 gives
// "1.19999999"); printf's rounding would change them.
#include "settings/number_format.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero into 32 bits. A plain conversion is undefined for
// values outside the range and for NaN; those saturate (NaN gives 0), so
// odd input still yields a defined text. Scale values never reach them.
std::int32_t truncateToInt32(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

} // namespace

std::string formatScale(double x) {
    std::string text;
    text.reserve(24); // sign, ten integer digits, "." and eight digits
    if (x < 0) {
        text += '-';
        x = -x;
    }
    const std::int32_t n = truncateToInt32(x);
    text += std::to_string(n);
    double f = x - n;
    if (f < 0.00000001)
        return text;
    text += '.';
    for (int i = 0; i < 8; ++i) {
        x = f * 10;
        if (x < 0.00000001)
            break;
        std::int32_t digit = truncateToInt32(x);
        // Only input beyond the 32-bit range leaves a "digit" above 9.
        if (digit > 9)
            digit = 9;
        text += static_cast<char>('0' + digit);
        f = x - digit;
    }
    return text;
}

std::string formatInteger(std::int32_t n) {
    return std::to_string(n);
}

double parseDouble(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale == locale_t{})
        return std::atof(text.c_str());
    return strtod_l(text.c_str(), nullptr, cLocale);
}

double clampScale(double value) {
    if (std::isnan(value) || value < 0.1)
        return 0.1;
    if (value > 8.0)
        return 8.0;
    return value;
}
