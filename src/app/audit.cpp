// The audit on the window thread.
#include "app/audit.h"

#include "catalogue/row_filter.h"
#include "host/feedback.h"

// Puts audit results on the screen and keeps the row filter in step with them. A new table is
// attached first, then the list is filtered again or only its marks redrawn, and last the selected
// game's line is rewritten. A set without an audit and one that starts are treated alike: neither
// is reported as faulty.
void showAuditProgress(AppContext& c, std::size_t done, std::size_t asked) {
    c.screen->showFactsProgress("Checking sets: " + groupedNumber(done) + " of " +
                                    groupedNumber(asked),
                                static_cast<long>(done), static_cast<long>(asked));
}

void showAuditLineOf(AppContext& c, const GameEntry* entry) {
    const SetAudit* set = c.audit.of(entry);
    if (set == nullptr || set->starts()) {
        c.screen->showAuditLine({}, {});
        return;
    }
    c.screen->showAuditLine(auditLine(*set), auditDetails(*set));
}

namespace {

bool namesAudit(const std::vector<FactCondition>& conditions) {
    for (const FactCondition& condition : conditions)
        if (condition.key == FactKey::Audit)
            return true;
    return false;
}

} // namespace

void auditWillNotCome(CommandLoop& loop) {
    AppContext& c = *loop.context;
    c.filter.auditToCome = false;
    c.filter.auditLacking = true;
    if (namesAudit(c.filter.standing)) {
        // The same marks are set again because auditLacking, changed just above, alters what they
        // stand for.
        setShownGames(c.filter, c.filter.shownGames);
        applyFilter(c.filter, c.categories.shown());
        showFilteredList(loop);
    }
}

void takeAudit(CommandLoop& loop, std::shared_ptr<const AuditTable> table, bool final) {
    AppContext& c = *loop.context;
    // Cleared before the game count is redrawn, as its text can say that the Show menu waits for
    // the audit.
    if (final)
        c.filter.auditToCome = false;
    attachAudit(c.audit, std::move(table), c.romSets);
    c.filter.audit = &c.audit;
    c.screen->auditChanged(c.audit);
    // A filter that names the audit lets through other rows now: the
    // view's selection, hidden while no audit was known, comes back.
    if (namesAudit(c.filter.conditions) || namesAudit(c.filter.standing)) {
        // Must come before showFilteredList, which looks up the remembered row's place in the
        // filtered rows.
        applyFilter(c.filter, c.categories.shown());
        showFilteredList(loop);
    } else {
        c.screen->marksChanged();
        showGameCount(c);
    }
    // Needed after showFilteredList too: it returns early when the selection is unchanged, leaving
    // the old audit line.
    showAuditLineOf(c, c.categories.selected ? c.categories.selected->entry : nullptr);
    if (final)
        c.screen->showFactsProgress(leftOutText(loop.factsLeftOut), 0, 0);
}

bool tellAuditAfterFailedStart(AppContext& c, const GameEntry& game) {
    const SetAudit* set = c.audit.of(&game);
    if (set == nullptr || set->starts())
        return false;
    showMessage("Error: " + std::string(game.name()) + " cannot start: " + auditLine(*set),
                auditDetails(*set));
    return true;
}
