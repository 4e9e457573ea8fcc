// The program's one text comparison: POSIX strcasecmp in the C locale.
// ASCII letters fold to lower case, then bytes compare as unsigned values.
// Used for every name, key, header and file ending, and for the order of
// every game list.
#pragma once

#include <cstddef>
#include <string_view>

int compareText(std::string_view a, std::string_view b);

inline bool equalText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareText(a, b) == 0;
}

// A hash consistent with equalText, for indexes by name.
std::size_t hashText(std::string_view text);
