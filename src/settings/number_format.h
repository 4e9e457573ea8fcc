// The program's own number-to-text formatters.
#pragma once

#include <cstdint>
#include <string>

// Up to 8 truncated fraction digits, no trailing point: 1.2 gives
// "1.19999999", 1.0 gives "1".
std::string formatScale(double x);
// A scale kept within 0.1 .. 8.0. NaN compares false with both bounds, so
// it is caught on its own and made the lower bound.
double clampScale(double value);
// The standard atof in the C locale. The program runs in the user's
// locale, whose decimal point may be a comma, but the emulator's files
// and the scale fields always use a point.
double parseDouble(const std::string& text);
// Decimal, as "%ld".
std::string formatInteger(std::int32_t n);
