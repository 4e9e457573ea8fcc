// The words of the listing behind the facts' numbers.
#include "catalogue/machine_facts.h"

#include <algorithm>
#include <iterator>

// The word's index is its bit number, so controlWords and ControlBit must keep the same order:
// "stick" at index 3 gives 8, which is ControlStick.
std::uint32_t controlBitOf(std::string_view word) {
    for (std::size_t i = 0; i < std::size(controlWords); ++i)
        if (word == controlWords[i])
            return std::uint32_t{1} << i;
    return 0;
}

FactsText FactsTable::addText(std::string_view bytes) {
    if (bytes.empty())
        return {};
    // The offset is taken before the append: with 10 bytes in the buffer, "1980" gets offset 10
    // and size 4.
    const FactsText t{static_cast<std::uint32_t>(texts.size()),
                      static_cast<std::uint32_t>(bytes.size())};
    texts.append(bytes);
    return t;
}

void orderByName(FactsTable& table) {
    table.byName.resize(table.machines.size());
    for (std::size_t i = 0; i < table.byName.size(); ++i)
        table.byName[i] = static_cast<std::uint32_t>(i);
    // Stable, so machines of one name stay in table order and placeOf finds the first of them.
    std::stable_sort(table.byName.begin(), table.byName.end(),
                     [&table](std::uint32_t a, std::uint32_t b) {
                         return table.nameOf(table.machines[a]) < table.nameOf(table.machines[b]);
                     });
}

std::uint32_t FactsTable::placeOf(std::string_view name) const {
    // Only the sizes tell whether the order was made, so orderByName must run again after names
    // change.
    if (byName.size() != machines.size()) {
        for (std::size_t i = 0; i < machines.size(); ++i)
            if (nameOf(machines[i]) == name)
                return static_cast<std::uint32_t>(i);
        return notFound;
    }
    const auto at = std::lower_bound(
        byName.begin(), byName.end(), name,
        [this](std::uint32_t i, std::string_view n) { return nameOf(machines[i]) < n; });
    // lower_bound gives the first name not less than the one sought, which may be another name or
    // the end, hence both checks.
    return at != byName.end() && nameOf(machines[*at]) == name ? *at : notFound;
}

std::string_view statusWord(DriverStatus status) {
    switch (status) {
    case DriverStatus::Good:
        return "good";
    case DriverStatus::Imperfect:
        return "imperfect";
    case DriverStatus::Preliminary:
        return "preliminary";
    case DriverStatus::Unknown:
        break;
    }
    return "";
}

// The match is exact, and any other word, the empty one included, gives Unknown.
DriverStatus statusOfWord(std::string_view word) {
    if (word == "good")
        return DriverStatus::Good;
    if (word == "imperfect")
        return DriverStatus::Imperfect;
    if (word == "preliminary")
        return DriverStatus::Preliminary;
    return DriverStatus::Unknown;
}
