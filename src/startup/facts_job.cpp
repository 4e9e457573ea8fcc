// The facts job: cache, MAME's listing, cache again.
#include "startup/facts_job.h"

#include <chrono>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/facts_cache.h"
#include "catalogue/listxml_reader.h"
#include "host/bounded_child.h"
#include "host/compare_text.h"
#include "host/file_identity.h"
#include "host/thread_start.h"
#include "host/user_directories.h"
#include "settings/emulator.h"

namespace {

struct TextHash {
    std::size_t operator()(std::string_view s) const { return hashText(s); }
};
struct TextEqual {
    bool operator()(std::string_view a, std::string_view b) const { return equalText(a, b); }
};
using NameSet = std::unordered_set<std::string_view, TextHash, TextEqual>;

// Appends the records of one table (texts with them) to another.
void appendTable(FactsTable& to, const FactsTable& from) {
    const auto shift = static_cast<std::uint32_t>(to.texts.size());
    to.texts += from.texts;
    to.machines.reserve(to.machines.size() + from.machines.size());
    for (MachineFacts m : from.machines) {
        for (FactsText* t :
             {&m.name, &m.year, &m.manufacturer, &m.sourceFile, &m.cloneOf, &m.romOf})
            if (t->size > 0)
                t->offset += shift;
        to.machines.push_back(m);
    }
}

void addUnlisted(FactsTable& to, std::string_view name) {
    MachineFacts m;
    m.name = to.addText(name);
    to.machines.push_back(m);
}

// A cache that cannot be written costs the next start the wait again;
// said on standard error, not in the window, which has nothing to offer.
void save(const FactsJobInput& input, const FileIdentity& identity, const FactsTable& table,
          const FactsJobCallbacks& callbacks) {
    if (input.cachePath.empty())
        return;
    if (saveFactsCache(input.cachePath, identity, table) != WriteResult::Ok && callbacks.warning)
        callbacks.warning("could not write the game facts cache " + input.cachePath);
}

} // namespace

std::vector<std::string> listXmlArguments(const std::string& program,
                                          const std::vector<std::string>& names, bool whole) {
    std::vector<std::string> argv{program, "-listxml"};
    if (whole)
        return argv;
    for (const std::string& name : names)
        if (!name.empty() && name.front() != '-')
            argv.push_back(name);
    return argv;
}

void runFactsJob(const FactsJobInput& input, const FactsJobCallbacks& callbacks,
                 FactsJobControl& control) {
    const std::optional<FileIdentity> identity = identifyFile(input.program);
    if (!identity)
        return;
    FactsTable known;
    if (std::optional<FactsTable> cached = loadFactsCache(input.cachePath, *identity))
        known = std::move(*cached);

    // Views of the cached names and of the input's: nothing is added to
    // `known` until the names are sorted out.
    NameSet knownNames;
    knownNames.reserve(known.machines.size() + input.names.size());
    for (const MachineFacts& m : known.machines)
        knownNames.insert(known.nameOf(m));
    // Names MAME cannot know are settled without asking it.
    FactsTable settled;
    std::vector<std::string> ask;
    for (const std::string& name : input.names) {
        // A name twice would be a machine twice in MAME's answer.
        if (!knownNames.insert(name).second)
            continue;
        if (name.empty() || name.front() == '-' || (input.inCatalogue && !input.inCatalogue(name)))
            addUnlisted(settled, name);
        else
            ask.push_back(name);
    }
    const bool settledWithoutMame = !settled.machines.empty();
    appendTable(known, settled);
    if (ask.empty()) {
        if (settledWithoutMame)
            save(input, *identity, known, callbacks);
        callbacks.facts(std::make_shared<const FactsTable>(std::move(known)), true);
        return;
    }
    if (!known.machines.empty())
        callbacks.facts(std::make_shared<const FactsTable>(known), false);

    NameSet asked(ask.begin(), ask.end());
    const bool whole = input.catalogueSize > 0 && ask.size() > input.catalogueSize / 4;
    ListXmlReader reader([&asked](std::string_view name) { return asked.count(name) != 0; });
    bool readable = true;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastProgress = Clock::now();
    BoundedChildIo io;
    io.onStdout = [&](std::string_view bytes) {
        readable = reader.feed(bytes);
        if (Clock::now() - lastProgress >= std::chrono::milliseconds(100)) {
            lastProgress = Clock::now();
            if (callbacks.progress)
                callbacks.progress(reader.machinesKept(), ask.size());
        }
    };
    // Bytes that are no listing are not read on to MAME's end.
    io.keepGoing = [&readable] { return readable; };
    io.cancel = &control.cancel;
    if (callbacks.progress)
        callbacks.progress(0, ask.size());
    const BoundedChildResult result = runBoundedChild(listXmlArguments(input.program, ask, whole),
                                                      input.workingDirectory, input.bounds, io);
    // Stopped by the job's owner or the program's quit: nobody takes more.
    if (result.end == ChildEnd::Cancelled)
        return;
    const std::string stop = boundStopText(input.program + " -listxml", result, input.bounds);
    if (!stop.empty() && callbacks.warning)
        callbacks.warning(stop + "; the game facts read until then are kept");
    const bool complete = reader.finish() && readable && result.end == ChildEnd::Exited;
    FactsTable found = reader.take();
    NameSet listed;
    for (const MachineFacts& m : found.machines)
        listed.insert(found.nameOf(m));
    appendTable(known, found);
    if (complete) {
        for (const std::string& name : ask)
            if (listed.count(name) == 0)
                addUnlisted(known, name);
        save(input, *identity, known, callbacks);
    }
    if (callbacks.progress)
        callbacks.progress(found.machines.size(), ask.size());
    callbacks.facts(std::make_shared<const FactsTable>(std::move(known)), true);
}

std::optional<FactsJobInput> factsJobInput(const AppContext& c) {
    const std::optional<LaunchPlace> lister = c.emulator->factsLister(c);
    if (!lister)
        return std::nullopt;
    FactsJobInput input;
    input.program = lister->name;
    input.workingDirectory = lister->workingDirectory;
    input.cachePath = factsCachePath(processEnvironment());
    input.names.reserve(c.romSets.entries.size());
    for (const GameEntry& entry : c.romSets.entries)
        input.names.emplace_back(entry.name);
    // The catalogue does not change once read: the job may look into it.
    const GameList* catalogue = &c.catalogue;
    if (!catalogue->entries.empty())
        input.inCatalogue = [catalogue](std::string_view name) {
            return findGameByName(*catalogue, name) != nullptr;
        };
    input.catalogueSize = c.catalogue.entries.size();
    return input;
}

std::unique_ptr<FactsJob> startFactsJob(FactsJobInput input, FactsJobCallbacks callbacks) {
    auto job = std::make_unique<FactsJob>();
    FactsJob* j = job.get();
    // No thread: no facts, which is what the program had before them.
    if (!startThread([&] {
            j->thread =
                std::thread([j, input = std::move(input), callbacks = std::move(callbacks)] {
                    try {
                        runFactsJob(input, callbacks, j->control);
                    } catch (const std::bad_alloc&) {
                        // As without a thread.
                    }
                });
        }))
        return nullptr;
    return job;
}

FactsJob::~FactsJob() {
    control.cancel.cancel();
    if (thread.joinable())
        thread.join();
}
