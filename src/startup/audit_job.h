// The background job that asks MAME's own audit (mame -verifyroms) of the
// sets on disk, once their facts are known: the cache for the sets whose
// files (and whose parent's and BIOS's files) are as they were, MAME for
// the rest, read while it writes. It runs on a thread of its own and
// hands over whole tables; the window thread never waits for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalogue/machine_facts.h"
#include "catalogue/set_audit.h"
#include "host/bounded_child.h"
#include "host/cancel_flag.h"
#include "settings/app_context.h"

// Bounds of MAME's audit far above what it takes and prints for its whole
// catalogue, so that one that hangs, or writes without end, is stopped.
inline constexpr std::size_t auditOutputLimit = 256u << 20;

inline constexpr std::uint32_t noListingPlace = UINT32_MAX;

struct AuditJobInput {
    std::string program;                // host path of the installed MAME
    std::string workingDirectory;       // where MAME runs
    std::vector<std::string> arguments; // before -verifyroms, as at a launch
    std::vector<std::string> folders;   // the rompath MAME looks in
    std::string cachePath;              // auditCachePath; empty: no cache
    // MAME's facts: which sets it knows, and their parents and BIOS sets.
    std::shared_ptr<const FactsTable> facts;
    // The sets on disk that MAME lists, by MAME's names, each once: views
    // of the facts' texts (or of texts that outlive the job), not copies.
    std::vector<std::string_view> names;
    // By the names' index: the set's place in MAME's listing (the
    // gamelist), noListingPlace when not there; empty when not known.
    // MAME audits in that order, named or not, and is silent on a set it
    // finds no file of: the place of the last set it told is the progress.
    std::vector<std::uint32_t> listingPlaces;
    // How many games MAME knows: past half of them, MAME audits them all,
    // which takes less time than looking up that many names.
    std::size_t catalogueSize = 0;
    // Bytes of MAME's output (each stream) past which it is stopped.
    std::size_t outputLimit = auditOutputLimit;
};

struct AuditJobCallbacks {
    // On the job's thread: sets told of the sets asked.
    std::function<void(std::size_t done, std::size_t asked)> progress;
    // The audit of every set known so far; final: the last. After a
    // failed audit the final table holds what the cache held, the sets
    // whose files changed with their last result.
    std::function<void(std::shared_ptr<const AuditTable> table, bool final)> audit;
    std::function<void(const std::string& message)> warning;
    // The job ended without its final table (MAME or the facts gone,
    // memory short): nothing more comes. Called by a started job only.
    std::function<void()> ended;
};

// How one run of the job went, for tests and the benchmark.
struct AuditRun {
    std::size_t asked = 0; // sets MAME was asked about
    bool whole = false;    // MAME audited its whole catalogue
    bool complete = false; // MAME's audit read whole (or none needed)
    bool saved = false;    // the cache written
};

struct AuditJob {
    CancelFlag cancel;
    std::thread thread;
    // Stops MAME and waits for the thread.
    ~AuditJob();
};

// What the job needs of the record, copied: nothing when the emulator has
// no audit or the facts are not known yet.
std::optional<AuditJobInput> auditJobInput(const AppContext& context);

std::unique_ptr<AuditJob> startAuditJob(AuditJobInput input, AuditJobCallbacks callbacks);

// The job's work on the calling thread.
AuditRun runAuditJob(const AuditJobInput& input, const AuditJobCallbacks& callbacks,
                     const CancelFlag* cancel);

// MAME's arguments: the launch's, -verifyroms and the names (none for the
// whole catalogue). Names MAME would take for options or patterns are
// never among them.
std::vector<std::string> verifyRomsArguments(const AuditJobInput& input,
                                             const std::vector<std::string_view>& names,
                                             bool whole);

// The bounds of one audit of that many sets: time and silence (see
// auditOutputLimit for the bytes).
ChildBounds auditBounds(std::size_t asked, std::size_t outputLimit = auditOutputLimit);
