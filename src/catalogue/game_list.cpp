// Game lists: entries in fixed-size chunks (stable addresses), their texts
// packed into large blocks or left in the buffers they came in, and an open-addressing index by
// name under compareText that keeps, per name, a chain of entries in list order.
#include "catalogue/game_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "host/compare_text.h"

namespace {

constexpr std::size_t blockSize = 64 * 1024;
constexpr std::uint32_t noEntry = 0xffffffffu;

// One distinct name: the last entry of its chain, and the low half of the
// name's hash. That half spares most probes a look at the text, and it
// places the slot in every table up to 2^32 slots, so that growing the
// table never visits an entry (at 45,000 names each visit is a cache
// miss). The chain is a ring: the last entry's link leads back to the
// first, marked with the top bit, so eight bytes a slot find both ends.
struct NameSlot {
    std::uint32_t last = noEntry;
    std::uint32_t hash = 0;
};
constexpr std::uint32_t backToFirst = 0x80000000u;

} // namespace

// Texts of a list: copies packed end to end in large blocks (they are
// never freed one by one, only all together), and the buffers that texts
// not copied lie in. Shared, so that another list can keep it.
struct TextStore {
    std::vector<std::shared_ptr<const void>> kept;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* cursor = nullptr;
    std::size_t freeLeft = 0;

    // A text longer than a block gets a block of its own and leaves the
    // current block as it is.
    std::string_view copyText(std::string_view text) {
        if (text.empty())
            return {};
        if (text.size() > blockSize) {
            blocks.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::memcpy(blocks.back().get(), text.data(), text.size());
            return {blocks.back().get(), text.size()};
        }
        if (text.size() > freeLeft) {
            blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
            cursor = blocks.back().get();
            freeLeft = blockSize;
        }
        char* at = cursor;
        std::memcpy(at, text.data(), text.size());
        cursor += text.size();
        freeLeft -= text.size();
        return {at, text.size()};
    }
};

struct GameList::Store {
    std::shared_ptr<TextStore> texts = std::make_shared<TextStore>();

    // Index by name: a power-of-two table of slots, probed linearly, at
    // most three quarters full (the slots are small, and a probe reads the
    // slots after its first one in the same cache line or the next).
    // nextSameName links the entries of one name, in list order, the last
    // back to the first (with backToFirst).
    std::vector<NameSlot> slots;
    std::size_t usedSlots = 0;
    std::vector<std::uint32_t> nextSameName;
    // The ROM directories of the entries, GameEntry::folder - 1 each.
    std::vector<std::string_view> folders;
};

// Two pointers and four numbers: an entry that grew would cost every list.
static_assert(sizeof(GameEntry) <= 2 * sizeof(const char*) + 16);

void GameEntry::setTexts(std::string_view name, std::string_view description) {
    if (name.size() > UINT32_MAX || description.size() > UINT32_MAX)
        throw std::bad_alloc();
    nameAt = name.data();
    nameSize = static_cast<std::uint32_t>(name.size());
    descriptionAt = description.data();
    descriptionSize = static_cast<std::uint32_t>(description.size());
}

void GameEntries::reserve(std::size_t count) {
    const std::size_t capacity = chunks_.size() * chunkSize;
    if (count <= capacity)
        return;
    const std::size_t more = (count - capacity + chunkSize - 1) / chunkSize;
    chunks_.reserve(chunks_.size() + more);
    blocks_.reserve(blocks_.size() + 1);
    // Raw storage: an entry is made in place when it is appended, so the
    // room reserved costs nothing until it is used.
    auto block = std::make_unique_for_overwrite<std::byte[]>(more * chunkSize * sizeof(GameEntry));
    for (std::size_t k = 0; k < more; ++k)
        chunks_.push_back(reinterpret_cast<GameEntry*>(block.get()) + k * chunkSize);
    blocks_.push_back(std::move(block));
}

GameEntry& GameEntries::push_back(const GameEntry& entry) {
    // The index links entries by 31-bit positions.
    if (size_ >= 0x7fffffff)
        throw std::bad_alloc();
    if (size_ == chunks_.size() * chunkSize)
        reserve(size_ + 1);
    GameEntry* at = new (&chunks_[size_ >> chunkBits][size_ & (chunkSize - 1)]) GameEntry(entry);
    at->position = static_cast<std::uint32_t>(size_);
    ++size_;
    return *at;
}

void GameEntries::clear() {
    // Entries are trivially destructible: the storage goes as it is.
    static_assert(std::is_trivially_destructible_v<GameEntry>);
    chunks_.clear();
    blocks_.clear();
    size_ = 0;
}

namespace {

std::uint32_t slotHash(std::size_t hash) {
    return static_cast<std::uint32_t>(hash);
}

// The slot that holds the name, or the empty slot where it would go.
std::size_t probe(const GameList& list, std::string_view name, std::size_t hash) {
    const auto& slots = list.store->slots;
    const std::size_t mask = slots.size() - 1;
    const std::uint32_t tag = slotHash(hash);
    std::size_t i = hash & mask;
    while (slots[i].last != noEntry &&
           (slots[i].hash != tag || !equalText(list.entries[slots[i].last].name(), name)))
        i = (i + 1) & mask;
    return i;
}

bool tooFull(std::size_t names, std::size_t slots) {
    return names * 4 > slots * 3;
}

// A table of at least that many slots (and at least twice the old size).
void growIndex(GameList& list, std::size_t atLeast) {
    GameList::Store& store = *list.store;
    std::size_t size = store.slots.empty() ? 1024 : store.slots.size() * 2;
    while (size < atLeast)
        size *= 2;
    std::vector<NameSlot> fresh(size);
    std::vector<NameSlot> old = std::exchange(store.slots, std::move(fresh));
    const std::size_t mask = store.slots.size() - 1;
    for (const NameSlot& slot : old) {
        if (slot.last == noEntry)
            continue;
        // Names in the old table are distinct: the first free slot will do.
        std::size_t i = slot.hash & mask;
        while (store.slots[i].last != noEntry)
            i = (i + 1) & mask;
        store.slots[i] = slot;
    }
}

// The first entry of the slot's chain.
std::uint32_t firstOf(const GameList::Store& store, const NameSlot& slot) {
    return store.nextSameName[slot.last] & ~backToFirst;
}

// Puts the entry at the end of its name's chain, the slot found by probe.
void link(GameList::Store& store, std::size_t at, std::uint32_t index, std::size_t hash) {
    NameSlot& slot = store.slots[at];
    if (slot.last == noEntry) {
        slot.hash = slotHash(hash);
        ++store.usedSlots;
        store.nextSameName[index] = index | backToFirst;
    } else {
        store.nextSameName[index] = store.nextSameName[slot.last];
        store.nextSameName[slot.last] = index;
    }
    slot.last = index;
}

// The number of the entry's folder: every set of one scan names the same
// directory, which is named once.
std::uint32_t folderNumber(GameList::Store& store, std::string_view romDirectory, bool copy) {
    if (store.folders.empty() || store.folders.back() != romDirectory)
        store.folders.push_back(copy ? store.texts->copyText(romDirectory) : romDirectory);
    return static_cast<std::uint32_t>(store.folders.size());
}

GameList::Store& storeOf(GameList& list) {
    if (!list.store)
        list.store = std::make_unique<GameList::Store>(); // moved from
    return *list.store;
}

const GameEntry& append(GameList& list, std::string_view name, std::string_view description,
                        std::string_view romDirectory, bool hasRomDirectory, bool copy) {
    GameList::Store& store = storeOf(list);
    if (tooFull(store.usedSlots + 1, store.slots.size()))
        growIndex(list, 0);
    // Room first, growing geometrically, so that the links below cannot fail.
    if (store.nextSameName.size() == store.nextSameName.capacity())
        store.nextSameName.reserve(std::max<std::size_t>(1024, 2 * store.nextSameName.size()));

    GameEntry entry;
    TextStore& texts = *store.texts;
    entry.setTexts(copy ? texts.copyText(name) : name,
                   copy ? texts.copyText(description) : description);
    if (hasRomDirectory)
        entry.folder = folderNumber(store, romDirectory, copy);
    list.entries.push_back(entry);

    // Nothing below allocates, so the index never names a missing entry.
    const auto index = static_cast<std::uint32_t>(list.entries.size() - 1);
    store.nextSameName.push_back(noEntry);
    const std::size_t hash = hashText(name);
    link(store, probe(list, name, hash), index, hash);
    return list.entries.back();
}

} // namespace

GameList::GameList() : store(std::make_unique<Store>()) {}
GameList::~GameList() = default;
GameList::GameList(GameList&&) noexcept = default;
GameList& GameList::operator=(GameList&&) noexcept = default;

const GameEntry& appendGameEntry(GameList& list, std::string_view name,
                                 std::string_view description) {
    return append(list, name, description, {}, false, true);
}

const GameEntry& appendGameEntry(GameList& list, std::string_view name,
                                 std::string_view description, std::string_view romDirectory) {
    return append(list, name, description, romDirectory, true, true);
}

const GameEntry& appendKeptGameEntry(GameList& list, std::string_view name,
                                     std::string_view description) {
    return append(list, name, description, {}, false, false);
}

const GameEntry& appendKeptGameEntry(GameList& list, std::string_view name,
                                     std::string_view description, std::string_view romDirectory) {
    return append(list, name, description, romDirectory, true, false);
}

void keepTexts(GameList& list, std::shared_ptr<const void> owner) {
    storeOf(list).texts->kept.push_back(std::move(owner));
}

void keepTextsOf(GameList& list, const GameList& other) {
    // A list that kept its own texts would never free them.
    if (&list != &other && other.store)
        storeOf(list).texts->kept.push_back(other.store->texts);
}

std::string_view keptCopy(GameList& list, std::string_view text) {
    return storeOf(list).texts->copyText(text);
}

GameListAppender::GameListAppender(GameList& list, std::size_t expected)
    : list_(list), first_(list.entries.size()) {
    reserveGameEntries(list, first_ + expected);
}

GameListAppender::~GameListAppender() {
    finish();
}

const GameEntry& GameListAppender::add(std::string_view name, std::string_view description,
                                       std::string_view romDirectory, bool hasRomDirectory) {
    GameList::Store& store = storeOf(list_);
    // Room first, so that finish cannot fail: a slot for every name, and
    // a link for every entry.
    const std::size_t total = list_.entries.size() + 1;
    if (tooFull(store.usedSlots + (total - first_), store.slots.size()))
        growIndex(list_, 0);
    if (store.nextSameName.size() == store.nextSameName.capacity())
        store.nextSameName.reserve(std::max<std::size_t>(1024, 2 * store.nextSameName.size()));
    GameEntry entry;
    entry.setTexts(name, description);
    if (hasRomDirectory)
        entry.folder = folderNumber(store, romDirectory, false);
    const GameEntry& added = list_.entries.push_back(entry);
    store.nextSameName.push_back(noEntry);
    return added;
}

void GameListAppender::finish() noexcept {
    GameList::Store& store = storeOf(list_);
    const std::size_t end = list_.entries.size();
    // Into the index in list order, each slot fetched from memory a few
    // names ahead of its insertion: one by one, every insertion into a
    // table of a few megabytes would wait for its slot.
    constexpr std::size_t ahead = 16;
    std::size_t hashes[ahead];
    const std::size_t mask = store.slots.size() - 1;
    for (std::size_t i = first_; i < end + ahead; ++i) {
        if (i >= first_ + ahead) {
            const std::size_t k = i - ahead;
            const std::size_t hash = hashes[k % ahead];
            link(store, probe(list_, list_.entries[k].name(), hash), static_cast<std::uint32_t>(k),
                 hash);
        }
        if (i < end) {
            hashes[i % ahead] = hashText(list_.entries[i].name());
            __builtin_prefetch(&store.slots[hashes[i % ahead] & mask]);
        }
    }
    first_ = end;
}

std::string_view romDirectoryOf(const GameList& list, const GameEntry& entry) {
    if (entry.folder == 0 || !list.store || entry.folder > list.store->folders.size())
        return {};
    return list.store->folders[entry.folder - 1];
}

void reserveGameEntries(GameList& list, std::size_t count) {
    GameList::Store& store = storeOf(list);
    list.entries.reserve(count);
    store.nextSameName.reserve(count);
    if (tooFull(count, store.slots.size()))
        growIndex(list, count + count / 3 + 1);
}

const GameEntry* findGameByName(const GameList& list, std::string_view name) {
    if (!list.store || list.store->slots.empty())
        return nullptr;
    const NameSlot& slot = list.store->slots[probe(list, name, hashText(name))];
    return slot.last == noEntry ? nullptr : &list.entries[firstOf(*list.store, slot)];
}

const GameEntry* nextGameOfSameName(const GameList& list, const GameEntry& entry) {
    if (!list.store || entry.position >= list.entries.size() ||
        &list.entries[entry.position] != &entry)
        return nullptr;
    const std::uint32_t next = list.store->nextSameName[entry.position];
    return next & backToFirst ? nullptr : &list.entries[next];
}

std::vector<const GameEntry*> findGamesByName(const GameList& list, std::string_view name) {
    std::vector<const GameEntry*> found;
    if (!list.store || list.store->slots.empty())
        return found;
    const NameSlot& slot = list.store->slots[probe(list, name, hashText(name))];
    if (slot.last == noEntry)
        return found;
    for (std::uint32_t i = firstOf(*list.store, slot);; i = list.store->nextSameName[i]) {
        found.push_back(&list.entries[i]);
        if (i == slot.last)
            break;
    }
    return found;
}

void findGameByEachName(const GameList& list, const std::vector<std::string_view>& names,
                        const std::function<void(std::size_t, const GameEntry*)>& found) {
    const std::size_t count = names.size();
    if (!list.store || list.store->slots.empty()) {
        for (std::size_t i = 0; i < count; ++i)
            found(i, nullptr);
        return;
    }
    const auto& slots = list.store->slots;
    const std::size_t mask = slots.size() - 1;
    // A pipeline over the names: name i is hashed and its slot fetched, the
    // entry that the slot of name i - ahead leads to is fetched, then that
    // entry's name text for name i - 2 * ahead, and name i - 3 * ahead is
    // looked up with all of it at hand. Each stage alone is a cache miss
    // that a lookup by itself would wait for.
    constexpr std::size_t ahead = 8;
    constexpr std::size_t ring = 4 * ahead;
    std::size_t hashes[ring];
    const auto slotOf = [&](std::size_t k) -> const NameSlot& {
        return slots[hashes[k % ring] & mask];
    };
    for (std::size_t i = 0; i < count + 3 * ahead; ++i) {
        if (i >= 3 * ahead) {
            const std::size_t k = i - 3 * ahead;
            const NameSlot& slot = slots[probe(list, names[k], hashes[k % ring])];
            found(k, slot.last == noEntry ? nullptr : &list.entries[firstOf(*list.store, slot)]);
        }
        if (i >= 2 * ahead && i - 2 * ahead < count) {
            const NameSlot& slot = slotOf(i - 2 * ahead);
            if (slot.last != noEntry)
                __builtin_prefetch(list.entries[slot.last].name().data());
        }
        if (i >= ahead && i - ahead < count) {
            const NameSlot& slot = slotOf(i - ahead);
            if (slot.last != noEntry)
                __builtin_prefetch(&list.entries[slot.last]);
        }
        if (i < count) {
            hashes[i % ring] = hashText(names[i]);
            __builtin_prefetch(&slotOf(i));
        }
    }
}

std::vector<const GameEntry*> findGameByEachName(const GameList& list,
                                                 const std::vector<std::string_view>& names) {
    std::vector<const GameEntry*> found(names.size(), nullptr);
    findGameByEachName(list, names,
                       [&found](std::size_t i, const GameEntry* entry) { found[i] = entry; });
    return found;
}

void clearGameList(GameList& list) {
    list.entries.clear();
    list.store = std::make_unique<GameList::Store>();
}
