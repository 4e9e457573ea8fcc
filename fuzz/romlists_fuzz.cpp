// libFuzzer target for the romlists reader, on a fixed record of ROM sets
// as the scan leaves it (odd names included). Any bytes must leave the
// nine lists sorted, every row on a set of romSets, a hidden set out of the
// available list, the first rows of a set marked alike in every list, the
// selections on rows that exist; and the file written from the lists must
// read back to the same file. Seeds: fuzz/corpus/romlists.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/romlists_file.h"
#include "host/compare_text.h"

// The catalogue's part of the program's record.
struct CatalogueRecord {
    GameList romSets;
    Categories categories;
};

namespace {

struct Set {
    std::string_view name;
    std::string_view description;
};
// Distinct names and distinct descriptions; none is a section header or
// holds a line feed, which the file cannot tell from its own lines.
using namespace std::string_view_literals;
constexpr std::array sets = {
    Set{"pacman", "Pac-Man (Midway)"},
    Set{"galaga", "Galaga (Namco rev. B)"},
    Set{"dkong", "Donkey Kong (US set 1)"},
    Set{"sf2 ce", "Street Fighter II'"},
    Set{"it's", "it's"},
    Set{"a;b", "a;b"},
    Set{"$(touch x)", "$(touch x)"},
    Set{"%s%n", "%s%n"},
    Set{"-x", "-x"},
    Set{"\xff\xfe", "\xff\xfe"},
    Set{"", "(empty name)"},
    Set{"qix ", "Qix"},
    Set{"joust\r", "Joust"},
    Set{"nul\0byte"sv, "nul\0byte"sv},
};

std::unique_ptr<CatalogueRecord> scannedContext() {
    auto context = std::make_unique<CatalogueRecord>();
    for (const Set& set : sets) {
        const GameEntry& entry =
            appendGameEntry(context->romSets, set.name, set.description, "MAME:roms");
        auto row = std::make_unique<RomListNode>();
        row->entry = &entry;
        row->sortKey = entry.description();
        insertSorted(context->categories[ListAvailable], std::move(row));
    }
    context->categories.view = ViewAvailable;
    // A selection on a set that the file may hide.
    context->categories.selected = context->categories[ListAvailable].first();
    context->categories.selections[ViewAvailable] = context->categories.selected;
    return context;
}

bool inList(const RowList& list, const RomListNode* row) {
    for (const auto& r : list.rows)
        if (r.get() == row)
            return true;
    return false;
}

const RomListNode* firstRowOf(const RowList& list, const GameEntry* entry) {
    for (const auto& r : list.rows)
        if (r->entry == entry)
            return r.get();
    return nullptr;
}

void checkLists(CatalogueRecord& c) {
    for (const RowList& list : c.categories.lists) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            const RomListNode& row = *list.rows[k];
            bool known = false;
            for (const GameEntry& e : c.romSets.entries)
                known |= &e == row.entry;
            if (!known || row.sortKey != row.entry->description())
                std::abort();
            if (k > 0 && compareText(list.rows[k - 1]->sortKey, row.sortKey) > 0)
                std::abort();
        }
    }
    for (const GameEntry& e : c.romSets.entries) {
        const bool hidden = firstRowOf(c.categories[ListHidden], &e) != nullptr;
        const RomListNode* available = firstRowOf(c.categories[ListAvailable], &e);
        if (hidden == (available != nullptr))
            std::abort();
        const RomListNode* reference = nullptr;
        for (const RowList& list : c.categories.lists) {
            const RomListNode* row = firstRowOf(list, &e);
            if (row == nullptr)
                continue;
            if (reference && row->marks != reference->marks)
                std::abort();
            reference = row;
        }
    }
    for (int view = ViewPreferred; view < ViewCount; ++view)
        if (c.categories.selections[view] != c.categories[listOfView(view)].first())
            std::abort();
    for (const RomListNode* row : {c.categories.selected, c.categories.selections[ViewAvailable]})
        if (row != nullptr && !inList(c.categories[ListAvailable], row))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<CatalogueRecord> context = scannedContext();
    parseRomLists(context->categories, context->romSets, bytes);
    checkLists(*context);

    const std::string written = formatRomLists(context->categories);
    const std::unique_ptr<CatalogueRecord> again = scannedContext();
    parseRomLists(again->categories, again->romSets, written);
    checkLists(*again);
    if (formatRomLists(again->categories) != written)
        std::abort();
    return 0;
}
