// The facts job: cache, MAME's listing, cache again.
#include "startup/facts_job.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <new>

#include "catalogue/facts_cache.h"
#include "catalogue/listxml_reader.h"
#include "host/bounded_child.h"
#include "host/compare_text.h"
#include "host/file_identity.h"
#include "host/name_table.h"
#include "host/thread_start.h"
#include "host/user_directories.h"
#include "settings/emulator.h"
#include "startup/job_end.h"

namespace {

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

// A table as it is handed over: with its order by name, made here on the
// job's thread rather than by each of its readers.
std::shared_ptr<const FactsTable> handedOver(FactsTable table) {
    orderByName(table);
    return std::make_shared<const FactsTable>(std::move(table));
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

namespace {

// The names of one scan sorted out against what is known: those MAME
// cannot know are settled (added to `known` as not listed) without asking
// it; the rest that `known` lacks are returned, to be asked.
std::vector<std::string> namesToAsk(const FactsJobInput& input,
                                    const std::vector<std::string>& names, FactsTable& known,
                                    bool& settledSome) {
    // Views of the known names, sorted: nothing is added to `known` until
    // the names are sorted out. A sorted vector rather than a hash set:
    // at 45,000 cached sets it is a quarter of the memory, at the window's
    // peak, for a few milliseconds more on this thread.
    const auto before = [](std::string_view a, std::string_view b) {
        return compareText(a, b) < 0;
    };
    std::vector<std::string_view> knownNames;
    knownNames.reserve(known.machines.size());
    for (const MachineFacts& m : known.machines)
        knownNames.push_back(known.nameOf(m));
    std::sort(knownNames.begin(), knownNames.end(), before);
    // The names not known, each once: a name twice would be a machine
    // twice in MAME's answer.
    NameTable added;
    added.reserve(names.size());
    FactsTable settled;
    std::vector<std::string> ask;
    for (const std::string& name : names) {
        if (std::binary_search(knownNames.begin(), knownNames.end(), std::string_view(name),
                               before) ||
            !added.insert(name).second)
            continue;
        if (name.empty() || name.front() == '-' || (input.inCatalogue && !input.inCatalogue(name)))
            addUnlisted(settled, name);
        else
            ask.push_back(name);
    }
    settledSome = settledSome || !settled.machines.empty();
    appendTable(known, settled);
    return ask;
}

enum class CallEnd { Complete, Failed, Followed, Cancelled };

// One -listxml call for the names; what it read goes into `known`, and
// after a complete one the names it did not list too, as such.
CallEnd askMame(const FactsJobInput& input, const FactsJobCallbacks& callbacks,
                FactsJobControl& control, const std::vector<std::string>& ask, FactsTable& known) {
    // `ask` holds each name once, so a name's number is its place there.
    NameTable asked;
    asked.reserve(ask.size());
    for (const std::string& name : ask)
        asked.insert(name);
    const bool whole = input.catalogueSize > 0 && ask.size() > input.catalogueSize / 4;
    ListXmlReader reader([&asked](std::string_view name) { return asked.contains(name); });
    bool readable = true;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastProgress = Clock::now();
    CancelFlag stop;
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
    io.cancel = &stop;
    {
        const std::lock_guard<std::mutex> hold(control.lock);
        if (control.cancelled)
            return CallEnd::Cancelled;
        control.call = &stop;
        control.callWhole = whole;
    }
    if (callbacks.progress)
        callbacks.progress(0, ask.size());
    const BoundedChildResult result = runBoundedChild(listXmlArguments(input.program, ask, whole),
                                                      input.workingDirectory, input.bounds, io);
    bool cancelled = false;
    {
        const std::lock_guard<std::mutex> hold(control.lock);
        control.call = nullptr;
        cancelled = control.cancelled;
    }
    // Stopped by the job's owner or the program's quit: nobody takes more.
    if (result.end == ChildEnd::Cancelled && (cancelled || quitFlag().cancelled()))
        return CallEnd::Cancelled;
    const std::string stopped = boundStopText(input.program + " -listxml", result, input.bounds);
    if (!stopped.empty() && callbacks.warning)
        callbacks.warning(stopped + "; the game facts read until then are kept");
    const bool complete = reader.finish() && readable && result.end == ChildEnd::Exited;
    FactsTable found = reader.take();
    const std::size_t read = found.machines.size();
    std::vector<bool> listed(ask.size());
    for (const MachineFacts& m : found.machines)
        if (const std::uint32_t n = asked.find(found.nameOf(m)); n != NameTable::none)
            listed[n] = true;
    // On a first start nothing is known yet: the table read is taken whole.
    if (known.machines.empty())
        known = std::move(found);
    else
        appendTable(known, found);
    if (complete)
        for (std::size_t i = 0; i < ask.size(); ++i)
            if (!listed[i])
                addUnlisted(known, ask[i]);
    if (callbacks.progress)
        callbacks.progress(read, ask.size());
    if (result.end == ChildEnd::Cancelled)
        return CallEnd::Followed; // the sets changed under it: its whole machines count
    return complete ? CallEnd::Complete : CallEnd::Failed;
}

// Sets `over` on every way out, so that a scan made later starts a job
// of its own.
struct Over {
    FactsJobControl& control;
    ~Over() {
        const std::lock_guard<std::mutex> hold(control.lock);
        control.over = true;
    }
};

} // namespace

void runFactsJob(const FactsJobInput& input, const FactsJobCallbacks& callbacks,
                 FactsJobControl& control) {
    const Over over{control};
    const std::optional<FileIdentity> identity = identifyFile(input.program);
    if (!identity)
        return;
    FactsTable known;
    if (std::optional<FactsTable> cached = loadFactsCache(input.cachePath, *identity))
        known = std::move(*cached);
    bool learnt = false; // something not in the cache
    bool failed = false; // a call that failed: no cache from this run
    const std::vector<std::string>* names = &input.names;
    std::vector<std::string> followed;
    for (;;) {
        const std::vector<std::string> ask = namesToAsk(input, *names, known, learnt);
        if (!ask.empty()) {
            if (!known.machines.empty())
                callbacks.facts(handedOver(known), false);
            switch (askMame(input, callbacks, control, ask, known)) {
            case CallEnd::Cancelled:
                return;
            case CallEnd::Failed:
                failed = true;
                break;
            case CallEnd::Complete:
            case CallEnd::Followed:
                learnt = true;
                break;
            }
        }
        // The sets scanned again meanwhile: their names are asked in turn.
        const std::lock_guard<std::mutex> hold(control.lock);
        if (control.cancelled)
            return;
        if (!control.followed) {
            control.over = true;
            break;
        }
        followed = std::move(*control.followed);
        control.followed.reset();
        names = &followed;
    }
    const std::shared_ptr<const FactsTable> table = handedOver(std::move(known));
    callbacks.facts(table, true);
    // Written once the table is handed over: the window need not wait for
    // the disk, and the table is read alike on both threads.
    if (learnt && !failed)
        save(input, *identity, *table, callbacks);
}

void cancelFactsJob(FactsJobControl& control) {
    const std::lock_guard<std::mutex> hold(control.lock);
    control.cancelled = true;
    if (control.call != nullptr)
        control.call->cancel();
}

bool followSets(FactsJobControl& control, std::vector<std::string> names) {
    const std::lock_guard<std::mutex> hold(control.lock);
    if (control.over || control.cancelled)
        return false;
    control.followed = std::move(names);
    // A call for names may be asking for sets that are gone; one for the
    // whole listing covers the new ones too.
    if (control.call != nullptr && !control.callWhole)
        control.call->cancel();
    return true;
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
        input.names.emplace_back(entry.name());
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
                    runTellingTheEnd(
                        callbacks, &FactsJobCallbacks::facts,
                        [&](const FactsJobCallbacks& own) { runFactsJob(input, own, j->control); });
                });
        }))
        return nullptr;
    return job;
}

FactsJob::~FactsJob() {
    cancelFactsJob(control);
    if (thread.joinable())
        thread.join();
}
