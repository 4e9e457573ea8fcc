// The background job that learns MAME's facts of the sets on disk: the
// cache when it holds them, otherwise one mame -listxml for all the sets
// it lacks, read while MAME writes. It runs on a thread of its own and
// hands over whole tables, never one being filled; the window thread is
// never made to wait for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/machine_facts.h"
#include "host/bounded_child.h"
#include "host/cancel_flag.h"
#include "settings/app_context.h"

// Bounds of one -listxml call far above a real one, so that a MAME that
// hangs or writes without end is stopped. MAME 0.251 prints its whole
// listing (269 MB) in 12 s here; naming 11,000 sets (a quarter of its
// catalogue, past which the whole listing is asked) keeps it silent for
// about 7 s while it looks them up.
inline constexpr ChildBounds listXmlBounds{10 * 60 * 1000, 2 * 60 * 1000, std::uint64_t{1} << 30};

struct FactsJobInput {
    std::string program;          // host path of the installed MAME
    std::string workingDirectory; // where MAME runs
    std::string cachePath;        // factsCachePath; empty: no cache
    // The set names found on disk, copied: a scan made again replaces the
    // record's sets while the job runs.
    std::vector<std::string> names;
    // Whether MAME's catalogue (-listfull) knows a name; a name it does
    // not know is not asked for. Empty when there is no catalogue to ask.
    std::function<bool(std::string_view)> inCatalogue;
    // How many games the catalogue holds: past a quarter of them, MAME
    // is asked for its whole listing, which it prints in less time than
    // it takes to look up that many names.
    std::size_t catalogueSize = 0;
    ChildBounds bounds = listXmlBounds;
};

struct FactsJobCallbacks {
    // Called on the job's thread. done of asked facts read so far.
    std::function<void(std::size_t done, std::size_t asked)> progress;
    // A table of every set known so far (cached, then also those read);
    // final: the last one. Sets asked that MAME did not list are in the
    // final table only after a whole listing.
    std::function<void(std::shared_ptr<const FactsTable> table, bool final)> facts;
    // A fault worth a line on standard error: a cache that could not be
    // written (once per job), a MAME call stopped at a bound.
    std::function<void(const std::string& message)> warning;
    // The job ended without its final table (MAME gone, the job stopped,
    // memory short): nothing more comes. Called by a started job only.
    std::function<void()> ended;
};

// Between the job and whoever started it, from any thread, under `lock`.
struct FactsJobControl {
    std::mutex lock;
    bool cancelled = false;
    // The MAME call under way: its stop, and whether it lists everything.
    CancelFlag* call = nullptr;
    bool callWhole = false;
    // The names of a scan made again, not yet taken by the job.
    std::optional<std::vector<std::string>> followed;
    bool over = false; // the job takes no more names
};

// Stops MAME at once; the job hands over nothing more.
void cancelFactsJob(FactsJobControl& control);

// The sets on disk are now these (the ROMs were scanned again): the job
// asks for those it lacks, a call for names that is under way stopped
// (what it read is kept), and its last table is of them. False when the
// job has ended or is ending: another job is wanted for them.
bool followSets(FactsJobControl& control, std::vector<std::string> names);

struct FactsJob {
    FactsJobControl control;
    std::thread thread;
    // Stops MAME and waits for the thread.
    ~FactsJob();
};

// What the job needs of the record, copied, so that the job reads nothing
// the window thread changes: the program, the sets on disk, the catalogue.
// Nothing when the emulator has no listing of facts.
std::optional<FactsJobInput> factsJobInput(const AppContext& context);

// The job started; nothing is called back after the job is destroyed.
std::unique_ptr<FactsJob> startFactsJob(FactsJobInput input, FactsJobCallbacks callbacks);

// The job's work on the calling thread, for tests and the benchmark.
void runFactsJob(const FactsJobInput& input, const FactsJobCallbacks& callbacks,
                 FactsJobControl& control);

// The arguments of the MAME call for these names: -listxml and the names,
// or -listxml alone for the whole listing. Names that MAME would take for
// options (a leading '-') are never among them.
std::vector<std::string> listXmlArguments(const std::string& program,
                                          const std::vector<std::string>& names, bool whole);
