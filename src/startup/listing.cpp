// The headless listing: the data steps, then the rows of one view on
// standard output.
#include "startup/listing.h"

#include <cstdio>
#include <memory>
#include <string>

#include "catalogue/categories.h"
#include "catalogue/row_filter.h"
#include "host/feedback.h"
#include "startup/audit_job.h"
#include "startup/data_steps.h"
#include "startup/facts_job.h"

namespace {

// MAME's facts taken into the record on this thread, as the window takes
// them from its job.
void learnFacts(AppContext& c) {
    const std::optional<FactsJobInput> input = factsJobInput(c);
    if (!input)
        return;
    std::shared_ptr<const FactsTable> table;
    FactsJobCallbacks callbacks;
    callbacks.facts = [&table](std::shared_ptr<const FactsTable> t, bool final) {
        if (final)
            table = std::move(t);
    };
    callbacks.warning = warnOnStandardError;
    FactsJobControl control;
    runFactsJob(*input, callbacks, control);
    if (!table)
        return;
    attachFacts(c.facts, std::move(table), c.romSets);
    c.filter.facts = &c.facts;
    orderByFacts(c.filter, c.romSets);
    leaveOutUnrunnable(c.categories[ListAvailable], c.facts);
}

// MAME's audit of the sets, waited for as the window's job does it.
void learnAudit(AppContext& c) {
    const std::optional<AuditJobInput> input = auditJobInput(c);
    if (!input)
        return;
    std::shared_ptr<const AuditTable> table;
    AuditJobCallbacks callbacks;
    callbacks.audit = [&table](std::shared_ptr<const AuditTable> t, bool final) {
        if (final)
            table = std::move(t);
    };
    callbacks.warning = warnOnStandardError;
    runAuditJob(*input, callbacks, nullptr);
    if (!table)
        return;
    attachAudit(c.audit, std::move(table), c.romSets);
    c.filter.audit = &c.audit;
}

// Whether the filter names the audit, which the listing then waits for.
bool filterAsksAudit(std::string_view filter) {
    for (const std::string& word : filterWords(filter)) {
        const FactWord fact = parseFactWord(word);
        if (fact.condition && fact.condition->key == FactKey::Audit)
            return true;
    }
    return false;
}

// A text of the facts as one field: a tab or line end in it would make
// another field or line.
void appendField(std::string& out, std::string_view text) {
    out.push_back('\t');
    for (char ch : text)
        out.push_back(ch == '\t' || ch == '\n' || ch == '\r' ? ' ' : ch);
}

void appendFacts(std::string& out, const GameFacts& facts, const GameEntry& entry) {
    const MachineFacts* m = facts.of(&entry);
    if (m == nullptr || !m->has(FactInListing)) {
        out.append("\t\t\t\t\t\t");
        return;
    }
    appendField(out, facts.text(m->year));
    appendField(out, facts.text(m->manufacturer));
    appendField(out, statusWord(m->status));
    appendField(out, facts.text(m->cloneOf));
    appendField(out, std::to_string(m->players));
    appendField(out, m->screen == ScreenType::None ? std::string() : std::to_string(m->rotation));
}

} // namespace

int runListing(std::string_view view, const std::optional<std::string>& mameProgram, bool facts,
               const std::optional<std::string>& filter) {
    int index = -1;
    for (int number = 0; number < ViewCount; ++number) {
        if (view == viewWords[number])
            index = number;
    }
    if (index < 0) {
        std::fprintf(stderr, "Unknown view: %.*s\n", static_cast<int>(view.size()), view.data());
        return 2;
    }
    auto context = std::make_unique<AppContext>();
    setStartValues(*context, 200, 100);
    context->installed.programChoice = mameProgram;
    if (!loadGameData(*context))
        return 1;
    const bool audit = filter && filterAsksAudit(*filter);
    // A filter ranks parents before clones and working sets before the
    // rest where MAME's facts are known, and the window leaves out what
    // MAME cannot start: without the facts the listing would order and
    // choose its rows otherwise than the filter field above the list.
    if (facts || filter)
        learnFacts(*context);
    if (audit)
        learnAudit(*context);
    // Written 64 KB at a time: the whole listing in one text would be
    // megabytes of fresh memory (page faults) for nothing.
    std::string out;
    constexpr std::size_t chunk = 64 * 1024;
    out.reserve(chunk + 1024);
    const RowList& list = context->categories[listOfView(index)];
    if (filter)
        setFilterText(context->filter, list, *filter);
    const std::size_t count = shownCount(context->filter, list);
    const auto rowAt = [&](std::size_t place) { return shownRow(context->filter, list, place); };
    // Each row's game and its two texts lie elsewhere in memory: fetched a
    // few rows ahead, so that the copies do not wait for them one by one.
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * ahead < count)
            __builtin_prefetch(rowAt(i + 2 * ahead)->entry);
        if (i + ahead < count) {
            const GameEntry* next = rowAt(i + ahead)->entry;
            __builtin_prefetch(next->name().data());
            __builtin_prefetch(next->description().data());
        }
        const GameEntry& entry = *rowAt(i)->entry;
        out.append(entry.name());
        out.push_back('\t');
        out.append(entry.description());
        if (facts)
            appendFacts(out, context->facts, entry);
        out.push_back('\n');
        if (out.size() >= chunk) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    // The process ends next, and the system takes the record's memory back
    // at once; released row by row and entry by entry it costs about 5 ms
    // at full scale (45,000 sets), a tenth of the data steps. The record
    // has no window or console to close, and it stays reachable, so leak
    // checkers do not count it.
    static AppContext* const keptUntilExit = context.release();
    (void)keptUntilExit;
    return 0;
}
