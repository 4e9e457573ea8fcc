// The facts on the window thread.
#include "app/facts.h"

#include "catalogue/row_filter.h"
#include "settings/emulator.h"

void showFactsLine(AppContext& c) {
    c.screen->showFactsLine(
        factsLine(c.facts, c.categories.selected ? c.categories.selected->entry : nullptr));
}

void showFactsProgress(AppContext& c, std::size_t done, std::size_t asked) {
    c.screen->showFactsProgress("Reading game facts: " + groupedNumber(done) + " of " +
                                    groupedNumber(asked),
                                static_cast<long>(done), static_cast<long>(asked));
}

// An audit is expected only when facts are too: with no facts lister, both waits are off from the
// start.
void expectFacts(AppContext& c) {
    c.filter.factsToCome = c.emulator->factsLister(c).has_value();
    c.filter.auditToCome = c.filter.factsToCome && c.emulator->romAuditor(c).has_value();
    c.filter.factsLacking = false;
    c.filter.auditLacking = false;
}

void factsWillNotCome(CommandLoop& loop) {
    AppContext& c = *loop.context;
    // Asked before the flags below change, because the answer is about the wait that is now
    // ending.
    const bool waited = standingWaitsForFacts(c.filter) || standingWaitsForAudit(c.filter);
    c.filter.factsToCome = false;
    c.filter.auditToCome = false;
    c.filter.factsLacking = true;
    c.filter.auditLacking = true;
    // Also taken before the marks are set again: a list that was waiting or had marks applied must
    // be filtered afresh, any other is left alone.
    const bool applied = !c.filter.standing.empty();
    setShownGames(c.filter, c.filter.shownGames);
    if (waited || applied) {
        applyFilter(c.filter, c.categories.shown());
        showFilteredList(loop);
    }
}

void takeFacts(CommandLoop& loop, std::shared_ptr<const FactsTable> table, bool final) {
    AppContext& c = *loop.context;
    if (final)
        c.filter.factsToCome = false;
    // The facts may tell that the selected game's screen stands upright.
    const auto shapeOfSelected = [&c] {
        return c.categories.selected != nullptr
                   ? c.emulator->screenshotShape(c, c.categories.selected->entry->name())
                   : PictureShape::Own;
    };
    // Measured before the new table is attached, to be compared once the lists have settled.
    const PictureShape shapeBefore = shapeOfSelected();
    attachFacts(c.facts, std::move(table), c.romSets);
    c.filter.facts = &c.facts;
    // Now rather than at the next letter typed.
    orderByFacts(c.filter, c.romSets);
    RowList& all = c.categories[ListAvailable];
    // A reference into the categories, so assigning to it further down changes the view's own
    // selection.
    RomListNode*& remembered = c.categories.selectionOf(ViewAvailable);
    // The selection goes with its row: the row after it takes its place.
    const MachineFacts* selectedFacts = remembered ? c.facts.of(remembered->entry) : nullptr;
    // Stays null when no other row remains, and then nothing is selected.
    RomListNode* next = nullptr;
    // The successor is sought while the row is still in the list. With row 2 of 0 to 4 going, rows
    // 3 and 4 are tried, then 1 and 0; a row without facts yet counts as staying.
    if (selectedFacts != nullptr && !selectedFacts->runsByName()) {
        const std::size_t at = positionOfRow(all, remembered);
        for (std::size_t i = at + 1; i < all.size() && next == nullptr; ++i)
            if (const MachineFacts* m = c.facts.of(all.rows[i]->entry); !m || m->runsByName())
                next = all.rows[i].get();
        // The test comes before the decrement, so the body starts at the row above, and from row 0
        // it does not run.
        for (std::size_t i = at; i-- > 0 && next == nullptr;)
            if (const MachineFacts* m = c.facts.of(all.rows[i]->entry); !m || m->runsByName())
                next = all.rows[i].get();
    }
    const LeftOut out = leaveOutUnrunnable(all, c.facts);
    // Added up, since each table may take out more sets.
    loop.factsLeftOut.devices += out.devices;
    loop.factsLeftOut.notRunnable += out.notRunnable;
    loop.factsLeftOut.notListed += out.notListed;
    if (selectedFacts != nullptr && !selectedFacts->runsByName()) {
        // A selection made in another category is a different row and stays.
        if (c.categories.selected == remembered)
            c.categories.selected = next;
        remembered = next;
    }
    c.screen->factsChanged(c.facts);
    c.emulator->factsTaken(c);
    if (out.total() > 0 || c.filter.active())
        attachCurrentList(c);
    else
        c.screen->marksChanged();
    showGameCount(c);
    showFactsLine(c);
    if (final)
        c.screen->showFactsProgress(leftOutText(loop.factsLeftOut), 0, 0);
    // A successor is presented in full; the same game only has its screenshot redrawn, which
    // leaves its settings alone.
    if (c.categories.selected != nullptr && c.categories.selected->entry != loop.presented)
        presentSelection(loop);
    else if (c.categories.selected != nullptr && shapeOfSelected() != shapeBefore)
        showScreenshotOf(c, c.categories.selected->entry->name());
    if (final && loop.afterFacts)
        loop.afterFacts();
}
