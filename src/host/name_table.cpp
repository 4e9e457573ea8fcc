// An open table, probed in turn from the hash's place.
#include "host/name_table.h"

#include <new>

#include "host/compare_text.h"

// Names lie end to end in one buffer, and a name's number picks its end offset, with the previous
// end as its start. insert grows the table first, then slotOf walks from the hash's place to the
// name or a free slot, which insert fills and find reads as none.
std::string_view NameTable::nameOf(std::uint32_t number) const {
    const std::uint32_t start = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(bytes_).substr(start, ends_[number] - start);
}

std::size_t NameTable::slotOf(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.number == none || (slot.hash == hash && equalText(nameOf(slot.number), name)))
            return at;
    }
}

void NameTable::grow(std::size_t names) {
    std::size_t room = 64;
    // Keeps at least half the slots free, so that slotOf's walk ends: the 33rd name needs 66, so
    // 64 slots become 128.
    while (room < 2 * names)
        room *= 2;
    if (room <= slots_.size())
        return;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(room));
    const std::size_t mask = room - 1;
    for (const Slot& slot : old) {
        if (slot.number == none)
            continue;
        // The names held all differ, so the kept hash alone places each in the first free slot,
        // with no text compared.
        std::size_t at = slot.hash & mask;
        while (slots_[at].number != none)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void NameTable::reserve(std::size_t names) {
    ends_.reserve(names);
    grow(names);
}

std::pair<std::uint32_t, bool> NameTable::insert(std::string_view name) {
    grow(size() + 1);
    const auto hash = static_cast<std::uint32_t>(hashText(name));
    Slot& slot = slots_[slotOf(name, hash)];
    if (slot.number != none)
        return {slot.number, false};
    if (bytes_.size() + name.size() >= none || size() >= none)
        throw std::bad_alloc();
    bytes_.append(name);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    slot = {static_cast<std::uint32_t>(size() - 1), hash};
    return {slot.number, true};
}

std::uint32_t NameTable::find(std::string_view name) const {
    // With no slots, the mask in slotOf would wrap round and index outside the array.
    if (slots_.empty())
        return none;
    return slots_[slotOf(name, static_cast<std::uint32_t>(hashText(name)))].number;
}
