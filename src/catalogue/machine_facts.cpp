// The words of the listing behind the facts' numbers.
#include "catalogue/machine_facts.h"

#include <iterator>

std::uint32_t controlBitOf(std::string_view word) {
    for (std::size_t i = 0; i < std::size(controlWords); ++i)
        if (word == controlWords[i])
            return std::uint32_t{1} << i;
    return 0;
}

FactsText FactsTable::addText(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const FactsText t{static_cast<std::uint32_t>(texts.size()),
                      static_cast<std::uint32_t>(bytes.size())};
    texts.append(bytes);
    return t;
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

DriverStatus statusOfWord(std::string_view word) {
    if (word == "good")
        return DriverStatus::Good;
    if (word == "imperfect")
        return DriverStatus::Imperfect;
    if (word == "preliminary")
        return DriverStatus::Preliminary;
    return DriverStatus::Unknown;
}
