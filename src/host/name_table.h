// Names each held once, as equalText tells them apart, numbered in the
// order they came. For the tens of thousands of set names that the facts
// job and the listing reader look up once each: the names lie in one
// buffer and the table is one array, where a hash set's node per name
// took milliseconds to make and as long again to free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NameTable {
  public:
    static constexpr std::uint32_t none = UINT32_MAX;

    // Room for this many names without growing.
    void reserve(std::size_t names);
    // The name's number and whether it came now (false: it was held).
    // Throws std::bad_alloc past 4 GB of names.
    std::pair<std::uint32_t, bool> insert(std::string_view name);
    // The name's number, none when it is not held.
    std::uint32_t find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != none; }
    std::size_t size() const { return ends_.size(); }

  private:
    struct Slot {
        std::uint32_t number = none;
        std::uint32_t hash = 0; // low bits of the name's, to pass over most others unread
    };
    std::string bytes_;               // the names, one after another
    std::vector<std::uint32_t> ends_; // where each name ends in bytes_
    std::vector<Slot> slots_;         // a power of two, at most half full

    std::string_view nameOf(std::uint32_t number) const;
    std::size_t slotOf(std::string_view name, std::uint32_t hash) const;
    void grow(std::size_t names);
};
