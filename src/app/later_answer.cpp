#include "app/later_answer.h"

#include "app/facts.h"
#include "app/remembered_state.h"
#include "catalogue/game_facts.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_filter.h"
#include "settings/emulator.h"
#include "startup/data_steps.h"

bool takeLaterEmulatorAnswer(CommandLoop& loop) {
    AppContext& c = *loop.context;
    if (!c.emulator->takeLaterAnswer(c))
        return false;
    RememberedState state = rememberState(c);
    state.window.reset();
    // The rows go: the window lets go of them first, and the categories
    // changed since the start are read back from the file.
    writeRomLists(c.categories);
    c.screen->showList(nullptr, nullptr);
    loop.presented = nullptr;
    if (!readGamesAgain(c)) {
        // Ends without writing the categories again: they were written
        // above, and the record now holds none.
        loop.aborted = true;
        return false;
    }
    // MAME's facts found so far go with the new sets, by name; what they
    // leave out is counted afresh.
    loop.factsLeftOut = {};
    if (c.facts.table) {
        attachFacts(c.facts, c.facts.table, c.romSets);
        // The filter was made anew with the games: it tests and orders by
        // the facts again.
        c.filter.facts = &c.facts;
        orderByFacts(c.filter, c.romSets);
        loop.factsLeftOut = leaveOutUnrunnable(c.categories[ListAvailable], c.facts);
        c.screen->factsChanged(c.facts);
    }
    if (c.audit.table) {
        attachAudit(c.audit, c.audit.table, c.romSets);
        c.screen->auditChanged(c.audit);
    }
    showEmulatorGadgets(c);
    c.categories.selections[ViewAvailable] = c.categories[ListAvailable].first();
    c.categories.selected = c.categories.selections[ViewAvailable];
    c.screen->showFilterText("");
    // The facts job follows the new sets, and the audit them: the audit
    // under way is of the sets before, and ends no wait.
    expectFacts(c);
    loop.auditJob = 0;
    restoreState(c, state, true);
    attachCurrentList(c);
    c.screen->showDescription(c.categories.selected ? c.categories.selected->entry->description()
                                                    : std::string_view());
    presentSelection(loop);
    return true;
}
