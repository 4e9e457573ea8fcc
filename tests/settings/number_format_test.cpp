// The number formatters: truncated scale digits and "%ld" integers.
#include "settings/number_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Tables of numbers and their expected texts pin formatScale, which cuts after eight decimals and
// drops trailing zeros, and formatInteger.
struct ScaleCase {
    double x;
    const char* text;
};

// The double nearest to 1.2 lies just below it, so the cut gives 1.19999999; the one for 1.1 lies
// just above and stays 1.1.
TEST(FormatScale, DigitsAreTruncatedNeverRounded) {
    const ScaleCase cases[] = {
        {1.0, "1"},
        {8.0, "8"},
        {0.1, "0.1"},
        {0.5, "0.5"},
        {2.25, "2.25"},
        {1.1, "1.1"},
        {1.2, "1.19999999"},
        {2.675, "2.67499999"},
        {3.14159265358979, "3.14159265"},
        {-1.5, "-1.5"},
        {0.000000001, "0"},
        {0.0, "0"},
        // The text 0.29999999 read back gives another text.
        {0.29999999, "0.29999998"},
        {7.99999999, "7.99999999"},
        {12345.0625, "12345.0625"},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(formatScale(c.x), c.text) << c.x;
}

// INT32_MIN has no positive counterpart in 32 bits, so negating it before taking digits would
// overflow.
TEST(FormatInteger, AsPercentLd) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {-3, "-3"},
        {44100, "44100"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(formatInteger(n), text) << n;
}

} // namespace
