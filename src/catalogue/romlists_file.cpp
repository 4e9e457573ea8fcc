// The category file "MAME:romlists": eight sections, each a header line
// followed by one set name a line.
#include "catalogue/romlists_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "host/compare_text.h"
#include "host/files.h"

namespace {

// The file holds every list but the available one, in list order, one
// section each.
constexpr CategoryList listOfSection(int section) {
    return static_cast<CategoryList>(section + 1);
}
constexpr int sectionCount = CategoryListCount - 1;

int headerOf(std::string_view line) {
    // Every header ends in a colon, and hardly any name does: most lines
    // are told at once.
    if (line.empty() || line.back() != ':')
        return -1;
    for (int i = 0; i < sectionCount; ++i)
        if (equalText(line, romListHeaders[i]))
            return i;
    return -1;
}

constexpr std::uint32_t none = 0xffffffffu;

// What the reader knows of one set while it reads: where its first row
// stands in availableList, and its first row in each category list.
struct SetRows {
    std::uint32_t available = none;  // position in the not yet compacted availableList
    std::uint32_t categories = none; // index into Parse::categoryRows
};

// One read of the file. Each line would otherwise cost several binary
// searches over availableList (finding the row, marking it, removing it)
// and an insertion into a sorted list; with 10,000 names over 45,000 rows
// that is too slow for start-up. So the reader keeps, per set, the rows
// those searches would find, collects the rows for each list, and changes
// the lists once at the end. What the lists hold afterwards, marks
// included, is the same as with one findRowByName, setMark, copyRow,
// insertSorted and removeRow per line:
// - a new row of a set goes before every row of equal key, so it becomes
//   the set's first row in its list (what setMark would find there);
// - a row taken out of availableList is only flagged until the end, and
//   the set's next row there, if any, takes its place in the lookups.
// Sets are numbered by their place in romSets, so what the reader keeps
// per set is one array, not a table to search.
class Parse {
  public:
    Parse(Categories& categories, const GameList& romSets)
        : categories_(categories), romSets_(romSets), rows_(categories[ListAvailable].rows) {
        sets_.resize(romSets_.entries.size());
        removed_.assign(rows_.size(), false);
        // From the last row back, so that a set's first row is the one kept.
        // Each row and its entry are a cache miss: both fetched ahead.
        constexpr std::size_t ahead = 8;
        for (std::size_t i = rows_.size(); i-- > 0;) {
            if (i >= 2 * ahead)
                __builtin_prefetch(rows_[i - 2 * ahead].get());
            if (i >= ahead)
                __builtin_prefetch(rows_[i - ahead]->entry);
            if (SetRows* set = setOf(rows_[i]->entry))
                set->available = static_cast<std::uint32_t>(i);
        }
        for (int section = 0; section < sectionCount; ++section) {
            const RowList& list = categories[listOfSection(section)];
            for (std::size_t i = list.size(); i-- > 0;)
                if (SetRows* set = setOf(list.rows[i]->entry))
                    categoryRowsOf(*set)[section] = list.rows[i].get();
        }
    }

    // Room for the rows of the names to come, made once: a name in the
    // section of each of the numbers given.
    void reserve(const std::vector<std::uint8_t>& sections) {
        std::array<std::size_t, sectionCount> counts{};
        for (const std::uint8_t section : sections)
            ++counts[section];
        for (int section = 0; section < sectionCount; ++section)
            added_[section].reserve(added_[section].size() + counts[section]);
        categoryRows_.reserve(categoryRows_.size() + sections.size());
    }

    // The names in turn, each in its section with the first set of that
    // name in romSets (findGameByName) or nullptr. What each name's take
    // reads is a chain of cache misses (the set, what the reader knows of
    // it, its row's place, the row): each link is fetched a few names
    // ahead of the next.
    void takeAll(const std::vector<std::uint8_t>& sections,
                 const std::vector<const GameEntry*>& firsts) {
        constexpr std::size_t ahead = 4;
        const std::size_t count = firsts.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 4 * ahead < count && firsts[i + 4 * ahead])
                __builtin_prefetch(firsts[i + 4 * ahead]);
            if (i + 3 * ahead < count)
                if (const GameEntry* e = firsts[i + 3 * ahead])
                    __builtin_prefetch(setOf(e));
            if (i + 2 * ahead < count)
                if (const SetRows* set =
                        firsts[i + 2 * ahead] ? setOf(firsts[i + 2 * ahead]) : nullptr;
                    set && set->available != none)
                    __builtin_prefetch(&rows_[set->available]);
            if (i + ahead < count)
                if (const SetRows* set = firsts[i + ahead] ? setOf(firsts[i + ahead]) : nullptr;
                    set && set->available != none)
                    __builtin_prefetch(rows_[set->available].get());
            take(sections[i], firsts[i]);
        }
    }

    // One name of the section, `first` the first set of that name in
    // romSets (findGameByName) or nullptr.
    void take(int section, const GameEntry* first) {
        // findRowByName: the first row in list order among the sets of that name.
        SetRows* found = nullptr;
        const GameEntry* foundEntry = nullptr;
        for (const GameEntry* entry = first; entry; entry = nextGameOfSameName(romSets_, *entry)) {
            SetRows& set = sets_[entry->position];
            if (set.available != none && (!found || set.available < found->available)) {
                found = &set;
                foundEntry = entry;
            }
        }
        if (!found)
            return; // a set no longer on disk
        RomListNode* row = rows_[found->available].get();
        switch (listOfSection(section)) {
        case ListPreferred:
        case ListHiddenPreferred:
            mark(*found, 0, CellImage::PreferSmall);
            break;
        case ListWorking:
        case ListHiddenWorking:
            mark(*found, 1, CellImage::WorkingSmall);
            break;
        case ListNonWorking:
        case ListHiddenNonWorking:
            mark(*found, 1, CellImage::BrokenSmall);
            break;
        default:
            break;
        }
        // The copy is made after the mark so that it carries it.
        std::array<RomListNode*, sectionCount>& categories = categoryRowsOf(*found);
        added_[section].push_back(copyRow(*row));
        categories[section] = added_[section].back().get();
        if (listOfSection(section) == ListHidden)
            removeAvailable(*found, foundEntry);
    }

    // Puts the collected changes into the lists. Runs after a failure too,
    // so that the lists keep what was read.
    void finish() {
        if (anyRemoved_) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < rows_.size(); ++i)
                if (!removed_[i])
                    rows_[kept++] = std::move(rows_[i]);
            rows_.resize(kept);
        }
        for (int section = 0; section < sectionCount; ++section)
            insertSortedAll(categories_[listOfSection(section)], std::move(added_[section]));
    }

  private:
    // The set of a row's entry, or nullptr for an entry that is not in
    // romSets: no name can find it, so nothing the reader does touches it.
    SetRows* setOf(const GameEntry* entry) {
        const std::uint32_t at = entry->position;
        return at < romSets_.entries.size() && &romSets_.entries[at] == entry ? &sets_[at]
                                                                              : nullptr;
    }

    std::array<RomListNode*, sectionCount>& categoryRowsOf(SetRows& set) {
        if (set.categories == none) {
            categoryRows_.push_back({});
            set.categories = static_cast<std::uint32_t>(categoryRows_.size() - 1);
        }
        return categoryRows_[set.categories];
    }

    // setMark on: the set's first row in each of the nine lists.
    void mark(SetRows& set, std::size_t column, CellImage image) {
        if (set.available != none)
            rows_[set.available]->marks[column] = image;
        if (set.categories != none)
            for (RomListNode* row : categoryRows_[set.categories])
                if (row)
                    row->marks[column] = image;
    }

    void removeAvailable(SetRows& set, const GameEntry* entry) {
        const std::uint32_t at = set.available;
        RomListNode* row = rows_[at].get();
        if (categories_.selections[ViewAvailable] == row)
            categories_.selections[ViewAvailable] = nullptr;
        if (categories_.selected == row)
            categories_.selected = nullptr;
        removed_[at] = true;
        anyRemoved_ = true;
        // Another row of the set can only stand among the rows of its key.
        set.available = none;
        for (std::size_t i = at + 1;
             i < rows_.size() && compareText(rows_[i]->sortKey, row->sortKey) == 0; ++i) {
            if (!removed_[i] && rows_[i]->entry == entry) {
                set.available = static_cast<std::uint32_t>(i);
                break;
            }
        }
    }

    Categories& categories_;
    const GameList& romSets_;
    std::vector<std::unique_ptr<RomListNode>>& rows_;
    std::vector<SetRows> sets_;
    std::vector<bool> removed_;
    std::vector<std::array<RomListNode*, sectionCount>> categoryRows_;
    std::vector<std::unique_ptr<RomListNode>> added_[sectionCount];
    bool anyRemoved_ = false;
};

} // namespace

void parseRomLists(Categories& categories, const GameList& romSets, std::string_view bytes) {
    // Whole lines, split at line feeds only: nothing is trimmed, so a
    // carriage return or a trailing blank makes a line match nothing.
    std::optional<Parse> parse;
    bool whole = true;
    try {
        parse.emplace(categories, romSets);
        // The lines first, each a header or a name with its section, so
        // that all the names are looked up at once: one by one, each
        // lookup would wait for memory.
        std::vector<std::string_view> names;
        std::vector<std::uint8_t> sections;
        const auto lines =
            static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        names.reserve(lines);
        sections.reserve(lines);
        int section = 0;
        std::size_t p = 0;
        while (p < bytes.size()) {
            const std::size_t end = bytes.find('\n', p);
            const std::string_view line =
                bytes.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
            p = end == std::string_view::npos ? bytes.size() : end + 1;
            if (const int header = headerOf(line); header >= 0) {
                section = header;
            } else {
                names.push_back(line);
                sections.push_back(static_cast<std::uint8_t>(section));
            }
        }
        parse->reserve(sections);
        parse->takeAll(sections, findGameByEachName(romSets, names));
    } catch (const std::bad_alloc&) {
        whole = false;
    }
    if (!parse)
        return;
    try {
        parse->finish();
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!whole)
        return; // the lists keep what was read; no selections are set

    // Each view but the available one starts at its first row.
    for (int view = ViewPreferred; view < ViewCount; ++view)
        if (!categories[listOfView(view)].empty())
            categories.selections[view] = categories[listOfView(view)].first();
}

void readRomLists(Categories& categories, const GameList& romSets) {
    try {
        const std::optional<std::string> bytes = readWholeFile("MAME:romlists");
        if (bytes)
            parseRomLists(categories, romSets, *bytes);
    } catch (const std::bad_alloc&) {
    }
}

namespace {

// A set name from the ROM directory may hold a line feed or equal a header
// ("Hidden:" is a valid directory name here). Written as it is, it would
// read back as other names, or as a header that moves every name after
// it into another section; left out, the set only loses its categories,
// as a set gone from the disk does.
bool readsBackAsItself(std::string_view name) {
    return name.find('\n') == std::string_view::npos && headerOf(name) < 0;
}

} // namespace

std::string formatRomLists(const Categories& categories) {
    std::size_t size = 0;
    for (int section = 0; section < sectionCount; ++section) {
        size += std::char_traits<char>::length(romListHeaders[section]) + 1;
        for (const auto& row : categories[listOfSection(section)].rows)
            size += row->entry->name().size() + 1;
    }
    std::string bytes;
    bytes.reserve(size);
    for (int section = 0; section < sectionCount; ++section) {
        bytes.append(romListHeaders[section]).push_back('\n');
        for (const auto& row : categories[listOfSection(section)].rows)
            if (readsBackAsItself(row->entry->name()))
                bytes.append(row->entry->name()).push_back('\n');
    }
    return bytes;
}

bool writeRomLists(const Categories& categories) {
    // Silent either way; a failed write leaves the old file whole.
    try {
        return replaceFileAtomically("MAME:romlists", formatRomLists(categories)) ==
               WriteResult::Ok;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
