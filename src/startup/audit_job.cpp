// The audit job: cache, MAME's audit of what changed, cache again.
#include "startup/audit_job.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/audit_cache.h"
#include "catalogue/set_files.h"
#include "catalogue/verifyroms_reader.h"
#include "host/bounded_child.h"
#include "host/file_identity.h"
#include "host/thread_start.h"
#include "host/user_directories.h"
#include "settings/emulator.h"
#include "startup/job_end.h"

namespace {

struct Cancelled {};

// A name MAME takes as a set's, not as an option or a pattern.
bool plainName(std::string_view name) {
    return !name.empty() && name.front() != '-' &&
           name.find_first_of("*?[]") == std::string_view::npos;
}

// The names whose files a set's audit reads: the set, then where its
// files are looked for in turn (romof: its parent, the parent's BIOS).
std::vector<std::string_view> chainOf(std::string_view name, const FactsTable& facts) {
    std::vector<std::string_view> chain{name};
    while (chain.size() < 4) {
        const std::uint32_t at = facts.placeOf(chain.back());
        if (at == FactsTable::notFound)
            break;
        const std::string_view romOf = facts.text(facts.machines[at].romOf);
        if (romOf.empty())
            break;
        bool seen = false;
        for (std::string_view n : chain)
            seen |= n == romOf;
        if (seen)
            break;
        chain.push_back(romOf);
    }
    return chain;
}

} // namespace

ChildBounds auditBounds(std::size_t asked, std::size_t outputLimit) {
    ChildBounds bounds;
    // MAME takes well under 2 ms a set named, 21 s for all 45,000 unnamed.
    bounds.timeLimitMs = static_cast<int>(std::min<std::size_t>(120000 + 20 * asked, 3600000));
    bounds.silenceLimitMs = 120000;
    bounds.byteLimit = outputLimit;
    return bounds;
}

std::vector<std::string> verifyRomsArguments(const AuditJobInput& input,
                                             const std::vector<std::string_view>& names,
                                             bool whole) {
    std::vector<std::string> argv{input.program};
    argv.insert(argv.end(), input.arguments.begin(), input.arguments.end());
    argv.emplace_back("-verifyroms");
    if (!whole)
        for (const std::string_view name : names)
            if (plainName(name))
                argv.emplace_back(name);
    return argv;
}

AuditRun runAuditJob(const AuditJobInput& input, const AuditJobCallbacks& callbacks,
                     const CancelFlag* cancel) {
    AuditRun run;
    const std::optional<FileIdentity> identity = identifyFile(input.program);
    if (!identity || !input.facts)
        return run;
    // The cached sets stay where they were read, found by their places
    // sorted by name (a name cached twice counts as its last): one copy
    // of them, and no map node a set.
    std::vector<SetAudit> cachedSets;
    if (std::optional<AuditTable> table = loadAuditCache(input.cachePath, *identity))
        cachedSets = std::move(table->sets);
    std::vector<std::uint32_t> cached;
    {
        std::vector<std::uint32_t> order(cachedSets.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return cachedSets[a].name < cachedSets[b].name;
        });
        for (std::size_t i = 0; i < order.size(); ++i)
            if (i + 1 == order.size() || cachedSets[order[i]].name != cachedSets[order[i + 1]].name)
                cached.push_back(order[i]);
    }
    const auto cachedOf = [&](std::string_view name) {
        const auto at = std::lower_bound(
            cached.begin(), cached.end(), name,
            [&](std::uint32_t i, std::string_view n) { return cachedSets[i].name < n; });
        return at != cached.end() && cachedSets[*at].name == name ? *at : UINT32_MAX;
    };

    // The key of each set's files, its parent's and BIOS's among them. The
    // lookups are dropped once the keys are known, before the tables are
    // built.
    std::vector<std::uint64_t> keys;
    std::vector<std::string_view> ask;
    std::vector<std::uint32_t> askPlaces;
    {
        const FactsTable& facts = *input.facts;
        const RomFolders folders(input.folders);
        // Each machine's key made once (a BIOS serves hundreds of sets),
        // kept by its place in the facts: no map node a name.
        std::vector<std::uint64_t> keyOfMachine(facts.machines.size());
        std::vector<bool> keyMade(facts.machines.size());
        const auto keyOf = [&](std::string_view name) {
            const std::uint32_t at = facts.placeOf(name);
            if (at == FactsTable::notFound)
                return folders.keyOf(name);
            if (!keyMade[at]) {
                keyOfMachine[at] = folders.keyOf(name);
                keyMade[at] = true;
            }
            return keyOfMachine[at];
        };
        keys.reserve(input.names.size());
        std::vector<std::uint64_t> parts;
        for (std::size_t i = 0; i < input.names.size(); ++i) {
            const std::string_view name = input.names[i];
            parts.clear();
            for (std::string_view n : chainOf(name, facts))
                parts.push_back(keyOf(n));
            keys.push_back(combineFilesKeys(parts));
            const std::uint32_t at = cachedOf(name);
            if ((at == UINT32_MAX || cachedSets[at].filesKey != keys.back()) && plainName(name)) {
                ask.push_back(name);
                askPlaces.push_back(i < input.listingPlaces.size() ? input.listingPlaces[i]
                                                                   : noListingPlace);
            }
        }
    }
    run.asked = ask.size();

    // The table of the sets asked for: fresh where given, else cached.
    std::unordered_map<std::string, SetAudit> fresh;
    const auto freshOf = [&](std::string_view name) {
        return fresh.empty() ? fresh.end() : fresh.find(std::string(name));
    };
    const auto tableOf = [&] {
        auto table = std::make_shared<AuditTable>();
        table->sets.reserve(input.names.size());
        for (const std::string_view name : input.names) {
            if (const auto f = freshOf(name); f != fresh.end())
                table->sets.push_back(f->second);
            else if (const std::uint32_t at = cachedOf(name); at != UINT32_MAX)
                table->sets.push_back(cachedSets[at]);
        }
        return std::shared_ptr<const AuditTable>(std::move(table));
    };
    // The last table handed over is the cached sets' own array, those not
    // asked for kept in place and the rest dropped, then the fresh ones
    // moved in: no second array of all the sets (a name asked twice is
    // given once). The window finds each set by its name, not its place.
    const auto lastTable = [&] {
        std::vector<bool> keep(cachedSets.size());
        std::size_t kept = 0;
        for (const std::string_view name : input.names)
            if (freshOf(name) == fresh.end())
                if (const std::uint32_t at = cachedOf(name); at != UINT32_MAX && !keep[at]) {
                    keep[at] = true;
                    ++kept;
                }
        std::size_t to = 0;
        for (std::size_t i = 0; i < cachedSets.size(); ++i)
            if (keep[i]) {
                if (to != i)
                    cachedSets[to] = std::move(cachedSets[i]);
                ++to;
            }
        cachedSets.erase(cachedSets.begin() + static_cast<std::ptrdiff_t>(to), cachedSets.end());
        cached.clear();
        std::size_t freshNamed = 0;
        for (const std::string_view name : input.names)
            freshNamed += freshOf(name) != fresh.end();
        cachedSets.reserve(kept + freshNamed);
        for (const std::string_view name : input.names)
            if (const auto f = freshOf(name); f != fresh.end())
                cachedSets.push_back(std::move(fresh.extract(f).mapped()));
        auto table = std::make_shared<AuditTable>();
        table->sets = std::move(cachedSets);
        return std::shared_ptr<const AuditTable>(std::move(table));
    };
    if (ask.empty()) {
        run.complete = true;
        callbacks.audit(lastTable(), true);
        return run;
    }
    if (!cached.empty())
        callbacks.audit(tableOf(), false);

    std::unordered_set<std::string_view> asked(ask.begin(), ask.end());
    run.whole = input.catalogueSize > 0 && ask.size() > input.catalogueSize / 2;
    VerifyRomsReader reader([&asked](std::string_view name) { return asked.count(name) != 0; });
    // Each set asked with a place in the listing: how many asked sets come
    // at or before it there. Sets without a place are counted only as told.
    std::unordered_map<std::string_view, std::size_t> reachedAt;
    {
        std::vector<std::size_t> byPlace;
        for (std::size_t i = 0; i < ask.size(); ++i)
            if (askPlaces[i] != noListingPlace)
                byPlace.push_back(i);
        std::sort(byPlace.begin(), byPlace.end(),
                  [&](std::size_t a, std::size_t b) { return askPlaces[a] < askPlaces[b]; });
        reachedAt.reserve(byPlace.size());
        for (std::size_t k = 0; k < byPlace.size(); ++k)
            reachedAt.emplace(ask[byPlace[k]], k + 1);
    }
    std::size_t done = 0;
    const auto doneSoFar = [&] {
        done = std::max(done, reader.setsTold());
        if (const auto at = reachedAt.find(reader.lastTold()); at != reachedAt.end())
            done = std::max(done, at->second);
        return done;
    };
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastProgress = Clock::now();
    std::size_t messageBytes = 0;
    BoundedChildIo io;
    io.onStdout = [&](std::string_view piece) {
        reader.feed(piece);
        if (Clock::now() - lastProgress >= std::chrono::milliseconds(100)) {
            lastProgress = Clock::now();
            if (callbacks.progress)
                callbacks.progress(doneSoFar(), ask.size());
        }
    };
    // Standard error holds only MAME's last word, and what a broken one
    // says: bounded as its output is.
    io.onMessages = [&](std::string_view piece) {
        messageBytes += piece.size();
        reader.feedMessages(piece);
    };
    io.keepGoing = [&] { return messageBytes <= input.outputLimit; };
    io.cancel = cancel;
    const ChildBounds bounds = auditBounds(ask.size(), input.outputLimit);
    if (callbacks.progress)
        callbacks.progress(0, ask.size());
    const std::vector<std::string> argv = verifyRomsArguments(input, ask, run.whole);
    const BoundedChildResult result = runBoundedChild(argv, input.workingDirectory, bounds, io);
    reader.finish();
    if (callbacks.warning) {
        if (const std::string why = boundStopText(input.program + " -verifyroms", result, bounds);
            !why.empty())
            callbacks.warning(why);
    }
    // Exit status 0, or 2 when some set is bad; the sets MAME found all
    // told. A set asked and not told is one MAME found no file of.
    const ProcessResult& p = result.process;
    run.complete = (result.end == ChildEnd::Exited ||
                    (result.end == ChildEnd::Failed && p.exitedNormally && p.exitStatus == 2)) &&
                   reader.consistent() && reader.endedAsMameEnds();
    if (run.complete) {
        for (SetAudit& s : reader.take()) {
            std::string name = s.name;
            fresh.insert_or_assign(std::move(name), std::move(s));
        }
        for (std::size_t i = 0; i < input.names.size(); ++i) {
            const std::string_view name = input.names[i];
            if (asked.count(name) == 0)
                continue;
            auto [at, made] = fresh.try_emplace(std::string(name));
            if (made)
                at->second.name = name; // NotFound: MAME found none of its files
            at->second.filesKey = keys[i];
        }
    }
    if (callbacks.progress)
        callbacks.progress(run.complete ? ask.size() : doneSoFar(), ask.size());
    if (!run.complete) {
        // The last good results stay, and so does the cache.
        callbacks.audit(lastTable(), true);
        return run;
    }
    // The cache keeps the sets that are no longer on disk too: they may
    // come back, and cost nothing meanwhile.
    AuditTable all;
    all.sets.reserve(cached.size() + fresh.size());
    for (const std::uint32_t at : cached)
        if (fresh.count(cachedSets[at].name) == 0)
            all.sets.push_back(cachedSets[at]);
    for (const auto& [name, s] : fresh)
        all.sets.push_back(s);
    if (!input.cachePath.empty()) {
        run.saved = saveAuditCache(input.cachePath, *identity, all) == WriteResult::Ok;
        if (!run.saved && callbacks.warning)
            callbacks.warning("could not write the audit cache " + input.cachePath);
    }
    callbacks.audit(lastTable(), true);
    return run;
}

std::optional<AuditJobInput> auditJobInput(const AppContext& c) {
    const std::optional<RomAuditor> auditor = c.emulator->romAuditor(c);
    if (!auditor || !c.facts.table)
        return std::nullopt;
    AuditJobInput input;
    input.program = auditor->place.name;
    input.workingDirectory = auditor->place.workingDirectory;
    input.arguments = auditor->arguments;
    input.folders = auditor->folders;
    input.cachePath = auditCachePath(processEnvironment());
    input.facts = c.facts.table;
    input.catalogueSize = c.catalogue.entries.size();
    // Each machine once, marked by its place in the facts (a name's
    // entries all lead to its one machine): a bit a machine where a hash
    // set took a node a name.
    const std::vector<MachineFacts>& machines = c.facts.table->machines;
    std::vector<bool> seen(machines.size());
    input.names.reserve(c.romSets.entries.size());
    input.listingPlaces.reserve(c.romSets.entries.size());
    for (const GameEntry& entry : c.romSets.entries) {
        const MachineFacts* m = c.facts.of(&entry);
        if (m == nullptr || !m->has(FactInListing) || m->has(FactDevice))
            continue;
        const auto place = static_cast<std::size_t>(m - machines.data());
        if (!seen[place]) {
            seen[place] = true;
            const std::string_view name = c.facts.text(m->name);
            input.names.push_back(name);
            const GameEntry* listed = findGameByName(c.catalogue, name);
            input.listingPlaces.push_back(listed != nullptr ? listed->position : noListingPlace);
        }
    }
    return input;
}

std::unique_ptr<AuditJob> startAuditJob(AuditJobInput input, AuditJobCallbacks callbacks) {
    auto job = std::make_unique<AuditJob>();
    AuditJob* j = job.get();
    if (!startThread([&] {
            j->thread =
                std::thread([j, input = std::move(input), callbacks = std::move(callbacks)] {
                    runTellingTheEnd(
                        callbacks, &AuditJobCallbacks::audit,
                        [&](const AuditJobCallbacks& own) { runAuditJob(input, own, &j->cancel); });
                });
        }))
        return nullptr;
    return job;
}

AuditJob::~AuditJob() {
    cancel.cancel();
    if (thread.joinable())
        thread.join();
}
