// The background job that learns MAME's facts of the sets on disk: the
// cache when it holds them, otherwise one mame -listxml for all the sets
// it lacks, read while MAME writes. It runs on a thread of its own and
// hands over whole tables, never one being filled; the window thread is
// never made to wait for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/game_list.h"
#include "catalogue/machine_facts.h"
#include "settings/app_context.h"

struct FactsJobInput {
    std::string program;          // host path of the installed MAME
    std::string workingDirectory; // where MAME runs
    std::string cachePath;        // factsCachePath; empty: no cache
    // The set names found on disk: these, and those of `sets`, which the
    // job reads on its own thread so that the window thread copies
    // nothing (the sets do not change once scanned, and the record
    // outlives the job).
    std::vector<std::string> names;
    const GameList* sets = nullptr;
    // Whether MAME's catalogue (-listfull) knows a name; a name it does
    // not know is not asked for. Empty when there is no catalogue to ask.
    std::function<bool(std::string_view)> inCatalogue;
    // How many games the catalogue holds: past a quarter of them, MAME
    // is asked for its whole listing, which it prints in less time than
    // it takes to look up that many names.
    std::size_t catalogueSize = 0;
};

struct FactsJobCallbacks {
    // Called on the job's thread. done of asked facts read so far.
    std::function<void(std::size_t done, std::size_t asked)> progress;
    // A table of every set known so far (cached, then also those read);
    // final: the last one. Sets asked that MAME did not list are in the
    // final table only after a whole listing.
    std::function<void(std::shared_ptr<const FactsTable> table, bool final)> facts;
    // A cache that could not be written, once per job.
    std::function<void(const std::string& message)> warning;
};

struct FactsJob {
    std::atomic<bool> cancelled{false};
    std::thread thread;
    // Stops MAME (its output pipe closed, so it ends on its next write)
    // and waits for the thread.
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
                 const std::atomic<bool>& cancelled);

// The arguments of the MAME call for these names: -listxml and the names,
// or -listxml alone for the whole listing. Names that MAME would take for
// options (a leading '-') are never among them.
std::vector<std::string> listXmlArguments(const std::string& program,
                                          const std::vector<std::string>& names, bool whole);
