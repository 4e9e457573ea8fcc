// The reader of MAME's machine listing (mame -listxml): fed the bytes as
// they come from MAME, it keeps the facts of each machine it is asked for
// once that machine's element has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "catalogue/machine_facts.h"

// Bounds that keep memory small whatever the bytes: a text kept is cut at
// textLimit bytes, and a single piece of markup (a start tag, a text)
// longer than tokenLimit ends the read as if the bytes were no listing.
inline constexpr std::size_t listingTextLimit = 256;
inline constexpr std::size_t listingTokenLimit = 16u << 20;

class ListXmlReader {
  public:
    // wanted(name): whether the machine of that name is kept; every
    // machine is kept when it is empty.
    explicit ListXmlReader(std::function<bool(std::string_view)> wanted = {});
    ~ListXmlReader();
    ListXmlReader(const ListXmlReader&) = delete;
    ListXmlReader& operator=(const ListXmlReader&) = delete;

    // The next bytes, in any pieces. False once the bytes are known to be
    // no whole listing (not XML, not MAME's, a machine twice, a bound
    // passed); what was read until then stays, and later bytes are ignored.
    bool feed(std::string_view bytes);
    // No more bytes: true when they made one whole listing.
    bool finish();

    // Machines whose element ended so far (kept or not): the progress.
    std::size_t machinesRead() const;
    // Of them, the machines kept.
    std::size_t machinesKept() const;
    // The facts of the machines kept, in the listing's order, each with
    // FactInListing. Throws std::bad_alloc like the feed (the facts read
    // stay).
    FactsTable take();

    struct State;

  private:
    std::unique_ptr<State> state_;
};
