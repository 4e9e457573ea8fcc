// libFuzzer target for the reader of mame -listxml. Any bytes must read
// without a fault, give the same facts and the same verdict whether fed at
// once or in two pieces split anywhere, and keep no text over its bound.
// Seeds: fuzz/corpus/listxml.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "catalogue/listxml_reader.h"

namespace {

struct Read {
    bool whole;
    FactsTable table;
};

Read readIn(std::string_view bytes, std::size_t split) {
    ListXmlReader reader;
    bool whole = reader.feed(bytes.substr(0, split));
    whole = reader.feed(bytes.substr(split)) && whole;
    whole = reader.finish() && whole;
    return {whole, reader.take()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Read once = readIn(bytes, size);
    const Read split = readIn(bytes, size == 0 ? 0 : data[0] % size);
    if (once.whole != split.whole || once.table.texts != split.table.texts ||
        once.table.machines.size() != split.table.machines.size())
        std::abort();
    for (std::size_t i = 0; i < once.table.machines.size(); ++i) {
        const MachineFacts& a = once.table.machines[i];
        const MachineFacts& b = split.table.machines[i];
        if (std::memcmp(&a, &b, sizeof a) != 0 || !a.has(FactInListing) || a.name.size == 0)
            std::abort();
        for (FactsText t : {a.name, a.year, a.manufacturer, a.sourceFile, a.cloneOf, a.romOf})
            if (t.size > listingTextLimit || t.offset + t.size > once.table.texts.size())
                std::abort();
    }
    return 0;
}
