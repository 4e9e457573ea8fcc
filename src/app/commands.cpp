// The command loop's dispatcher: the gadget and menu tables.
#include "app/commands.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "app/audit.h"
#include "app/launch.h"
#include "catalogue/category_views.h"
#include "catalogue/row_filter.h"
#include "host/feedback.h"
#include "settings/emulator.h"
#include "settings/executables.h"
#include "settings/game_settings.h"
#include "settings/number_format.h"
#include "settings/option_rules.h"

namespace {

void setDescription(AppContext& c, const RomListNode* row) {
    c.screen->showDescription(row ? row->entry->description() : std::string_view());
    c.screen->showFactsLine(factsLine(c.facts, row ? row->entry : nullptr));
    showAuditLineOf(c, row ? row->entry : nullptr);
}

// Per view: is the button enabled? Order: delete, prefer, working, broken, hide.
constexpr bool buttonEnabled[ViewCount][5] = {
    {false, true, true, true, true},    // Available
    {true, false, true, true, true},    // Preferred
    {true, true, false, true, true},    // Working
    {true, true, true, false, true},    // Non-Working
    {true, false, false, false, false}, // Hidden
};

// The row of the game a list event names, when the list shown still
// holds it: the list may have changed since the event was sent. The row at
// the event's place when it is the game's (a category file can name a game
// twice), else the game's first row.
RomListNode* rowOfEvent(AppContext& c, const UiEvent& event) {
    if (event.setName.empty())
        return nullptr;
    const auto named = [&event](const RomListNode* row) {
        return row != nullptr && row->entry->name() == event.setName;
    };
    const RowList& list = c.categories.shown();
    if (event.value >= 0)
        if (RomListNode* row = shownRow(c.filter, list, static_cast<std::size_t>(event.value));
            named(row))
            return row;
    for (const auto& row : list.rows)
        if (named(row.get()))
            return row.get();
    return nullptr;
}

void selectRow(CommandLoop& loop, RomListNode* row) {
    AppContext& c = *loop.context;
    c.categories.selected = row;
    c.categories.selectionOf(c.categories.view) = row;
    setDescription(c, row);
    presentSelection(loop);
}

void listClick(CommandLoop& loop, const UiEvent& event) {
    RomListNode* row = rowOfEvent(*loop.context, event);
    if (row == nullptr)
        return;
    selectRow(loop, row);
}

// A new filter text: the list shows the rows it lets through.
void filterTyped(CommandLoop& loop, const std::string& text) {
    setFilterText(loop.context->filter, loop.context->categories.shown(), text);
    showFilteredList(loop);
}

} // namespace

void showFilteredList(CommandLoop& loop) {
    AppContext& c = *loop.context;
    RomListNode* remembered = c.categories.selectionOf(c.categories.view);
    RomListNode* shown =
        placeOfRow(c.filter, c.categories.shown(), remembered) == notShown ? nullptr : remembered;
    c.screen->showList(&c.categories.shown(), shown);
    showGameCount(c);
    if (shown == c.categories.selected)
        return;
    c.categories.selected = shown;
    setDescription(c, shown);
    if (shown == nullptr)
        c.screen->showScreenshot(std::nullopt);
    else if (shown->entry != loop.presented)
        presentSelection(loop);
    else
        showScreenshotOf(c, shown->entry->name());
}

namespace {

// Return or Down in the filter field: the first game shown is selected, as
// a click on it would select it.
void filterAccepted(CommandLoop& loop) {
    AppContext& c = *loop.context;
    RomListNode* first = shownRow(c.filter, c.categories.shown(), 0);
    if (first == nullptr)
        return;
    c.screen->showList(&c.categories.shown(), first);
    selectRow(loop, first);
}

void showCategory(CommandLoop& loop, long view) {
    AppContext& c = *loop.context;
    if (view >= 0 && view < ViewCount) {
        showView(c.categories, static_cast<int>(view));
        showViewOf(c, static_cast<int>(view));
    }
    attachCurrentList(c);
    setDescription(c, c.categories.selected);
    if (c.categories.selected != nullptr)
        presentSelection(loop);
}

void move(CommandLoop& loop, MoveResult (*operation)(Categories&), int endView) {
    AppContext& c = *loop.context;
    if (c.categories.selected == nullptr)
        return;
    // Taken out of a filtered view, the game hands the selection on to the
    // next game shown (or the one before it), not to the next row of the
    // whole list, which the filter may leave out.
    RomListNode* nextShown = nullptr;
    if (endView < 0 && c.filter.active()) {
        const std::size_t place = placeOfRow(c.filter, c.categories.shown(), c.categories.selected);
        if (place != notShown) {
            nextShown = shownRow(c.filter, c.categories.shown(), place + 1);
            if (nextShown == nullptr && place > 0)
                nextShown = shownRow(c.filter, c.categories.shown(), place - 1);
        }
    }
    // The list is detached while its rows change.
    c.screen->showList(nullptr, nullptr);
    MoveResult result;
    try {
        result = operation(c.categories);
    } catch (const std::bad_alloc&) {
        result = MoveResult::OutOfMemory;
    }
    if (result == MoveResult::OutOfMemory) {
        showMessage("Error: Not enough memory");
        loop.aborted = true;
        return;
    }
    if (result == MoveResult::Stopped) {
        showMessage("Error: Not enough memory");
        attachCurrentList(c);
        return;
    }
    if (endView >= 0) {
        showViewOf(c, endView);
    } else if (c.filter.active()) {
        c.categories.selected = nextShown;
        c.categories.selectionOf(c.categories.view) = nextShown;
    }
    attachCurrentList(c);
    if (endView < 0)
        setDescription(c, c.categories.selected);
    presentSelection(loop);
}

void start(CommandLoop& loop) {
    AppContext& c = *loop.context;
    if (c.categories.selected == nullptr) {
        showMessage("Error: No game selected");
        return;
    }
    if (!launchEmulator(c))
        loop.quitRequested = true;
    if (c.categories.selected != nullptr)
        showScreenshotOf(c, c.categories.selected->entry->name());
}

void gameSettings(CommandLoop& loop, void (*operation)(AppContext&, std::string_view)) {
    AppContext& c = *loop.context;
    if (c.categories.selected == nullptr) {
        showMessage("Error: No game selected");
        return;
    }
    operation(c, c.categories.selected->entry->name());
}

void selectExecutable(AppContext& c, long index) {
    for (const Executable& e : executables) {
        if (c.*(e.slot) == index + 1) {
            c.selectedExecutable = e.kind;
            return;
        }
    }
}

void fixedFrameskip(AppContext& c, const UiEvent& event) {
    c.options.frameskipEnabled = event.value != 0;
    if (c.options.frameskipEnabled)
        c.options.frameskip = static_cast<std::int32_t>(event.fieldNumber);
    showOptionsOf(c);
}

void createGameList(AppContext& c) {
    c.screen->setBusy(true);
    const bool ok = c.emulator->makeGameList(c);
    c.screen->setBusy(false);
    showMessage(ok ? "To see the changes, please restart Joylark"
                   : "Error: Please set MAME: to the MAME directory");
}

void gadgetUp(CommandLoop& loop, const UiEvent& event) {
    AppContext& c = *loop.context;
    EmulatorOptions& o = c.options;
    const bool on = event.value != 0;
    const auto number = static_cast<std::int32_t>(event.value);
    switch (event.number) {
    case GidStart:
        start(loop);
        break;
    case GidLoadPrefs:
        c.emulator->loadPrefs(c);
        break;
    case GidSavePrefs:
        c.emulator->savePrefs(c);
        break;
    case GidQuit:
        loop.quitRequested = true;
        break;
    case GidExecutable:
        selectExecutable(c, event.value);
        break;
    case GidRomList:
        listClick(loop, event);
        break;
    case GidAutoFrameskip:
        o.autoFrameskip = on;
        showOptionsOf(c);
        break;
    case GidFrameskipNumber:
        o.frameskip = number;
        break;
    case GidFrameskip:
        fixedFrameskip(c, event);
        break;
    case GidFullscreen:
        o.fullscreen = on;
        break;
    case GidSampleFreq:
        o.sampleFreq = number;
        break;
    case GidLoadGamePrefs:
        gameSettings(loop, loadGameSettings);
        break;
    case GidSaveGamePrefs:
        gameSettings(loop, saveGameSettings);
        break;
    case GidCategory:
        showCategory(loop, event.value);
        break;
    case GidBroken:
        move(loop, markGameNonWorking, ViewNonWorking);
        break;
    case GidDelete:
        move(loop, deleteGameFromView, -1);
        break;
    case GidHide:
        move(loop, hideGame, ViewHidden);
        break;
    case GidPrefer:
        move(loop, preferGame, ViewPreferred);
        break;
    case GidWorking:
        move(loop, markGameWorking, ViewWorking);
        break;
    case GidEffect:
        o.effect = number;
        break;
    case GidDeleteGamePrefs:
        gameSettings(loop, deleteGameSettings);
        break;
    case GidArtwork:
        o.artwork = on;
        showOptionsOf(c);
        break;
    case GidBackdrop:
        o.backdrop = on;
        break;
    case GidOverlay:
        o.overlay = on;
        break;
    case GidBezel:
        o.bezel = on;
        break;
    default:
        break; // 0, the scale fields (20, 21) and IDs above the table
    }
    switch (event.number) {
    case GidAutoFrameskip:
    case GidFrameskipNumber:
    case GidFrameskip:
    case GidFullscreen:
    case GidSampleFreq:
    case GidEffect:
        c.emulator->optionsChanged(c);
        break;
    default:
        break;
    }
}

void menuPick(CommandLoop& loop, const UiEvent& event) {
    AppContext& c = *loop.context;
    switch (event.number) {
    case MenuStart:
        start(loop);
        break;
    case MenuCreateGameList:
        createGameList(c);
        break;
    case MenuQuit:
        loop.quitRequested = true;
        break;
    case MenuAutoLoad:
        loop.autoLoadGamePrefs = event.value != 0;
        break;
    case MenuLoadPrefs:
        c.emulator->loadPrefs(c);
        break;
    case MenuSavePrefs:
        c.emulator->savePrefs(c);
        break;
    case MenuParentsOnly:
    case MenuWorkingOnly:
    case MenuNoMechanical:
    case MenuNoBios:
    case MenuPlayableOnly: {
        const unsigned bit = 1u << (event.number - MenuParentsOnly);
        setShownGames(c.filter,
                      event.value != 0 ? c.filter.shownGames | bit : c.filter.shownGames & ~bit);
        applyFilter(c.filter, c.categories.shown());
        showFilteredList(loop);
        break;
    }
    default:
        break;
    }
}

} // namespace

void showViewOf(AppContext& c, int view) {
    const bool* on = buttonEnabled[view];
    c.screen->showView(view, ViewButtons{on[0], on[1], on[2], on[3], on[4]});
}

void attachCurrentList(AppContext& c) {
    applyFilter(c.filter, c.categories.shown());
    c.screen->showList(&c.categories.shown(), c.categories.selected);
    // Only a game the filter hides clears the screenshot: a view with no
    // game selected keeps the one shown before.
    if (c.categories.selected != nullptr &&
        placeOfRow(c.filter, c.categories.shown(), c.categories.selected) == notShown) {
        c.categories.selected = nullptr;
        setDescription(c, nullptr);
        c.screen->showScreenshot(std::nullopt);
    }
    showGameCount(c);
}

std::string gameCountText(std::size_t shown, std::size_t total, bool filtered) {
    const auto grouped = [](std::size_t n) {
        std::string digits = std::to_string(n);
        for (std::size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, 1, ',');
        return digits;
    };
    return filtered ? grouped(shown) + " of " + grouped(total) : grouped(total);
}

void showGameCount(AppContext& c) {
    std::string text = gameCountText(shownCount(c.filter, c.categories.shown()),
                                     c.categories.shown().size(), c.filter.active());
    // Games the words match but a mark of the Show menu hides would
    // otherwise look like games the words do not match. Until MAME's facts
    // (its audit) come, the menu leaves out none of the games they do not
    // yet speak of, and what it leaves out meanwhile is not the last word:
    // what it waits for is said instead. Short, beside the filter field.
    if (standingWaitsForFacts(c.filter))
        text += " \xc2\xb7 Show menu waits for the game facts";
    else if (standingWaitsForAudit(c.filter))
        text += " \xc2\xb7 Show menu waits for the audit";
    else if (const std::size_t leftOut = leftOutByStandingCount(c.filter); leftOut != 0)
        text += " \xc2\xb7 Show menu leaves out " + groupedNumber(leftOut);
    // A key typed that means nothing here is said, not passed over.
    if (!c.filter.problem.empty())
        text += " \xc2\xb7 " + c.filter.problem;
    c.screen->showGameCount(text);
}

void presentSelection(CommandLoop& loop) {
    AppContext& c = *loop.context;
    if (c.categories.selected == nullptr)
        return;
    loop.presented = c.categories.selected->entry;
    const std::string_view name = c.categories.selected->entry->name();
    if (loop.autoLoadGamePrefs)
        loadGameSettings(c, name);
    showScreenshotOf(c, name);
}

// Each field's text (what was typed, or else what it shows) becomes its
// value, clamped, and the field shows that value's canonical text.
void normaliseScaleFields(CommandLoop& loop) {
    AppContext& c = *loop.context;
    struct Field {
        double& value;
        std::string& text;
    };
    const Field fields[2] = {{c.options.scaleX, c.options.scaleXText},
                             {c.options.scaleY, c.options.scaleYText}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Field& f = fields[i];
        std::optional<std::string>& typed = loop.typedScaleTexts[i];
        f.value = clampScale(parseDouble(typed ? *typed : f.text));
        typed.reset();
        f.text = formatScale(f.value);
    }
    c.screen->showScaleTexts(c.options.scaleXText, c.options.scaleYText);
}

void dispatchEvent(CommandLoop& loop, const UiEvent& event) {
    switch (event.eventClass) {
    case EventClass::CloseWindow:
        loop.quitRequested = true;
        break;
    case EventClass::GadgetUp:
        gadgetUp(loop, event);
        break;
    case EventClass::MenuPick:
        menuPick(loop, event);
        break;
    case EventClass::TextTyped:
        break;
    case EventClass::Filter:
        if (event.number == FilterTyped)
            filterTyped(loop, event.text);
        else if (event.number == FilterAccepted)
            filterAccepted(loop);
        break;
    }
}

void postEvent(CommandLoop& loop, const UiEvent& event) {
    if (event.eventClass == EventClass::TextTyped) {
        if (event.number == GidScaleX || event.number == GidScaleY)
            loop.typedScaleTexts[event.number == GidScaleX ? 0 : 1] = event.text;
        return;
    }
    loop.pending.push_back(event);
}

bool drainEvents(CommandLoop& loop) {
    // Commands may run nested event loops (the requester); events that
    // arrive meanwhile are queued and handled here, in order, afterwards.
    // Events that come while start-up still runs wait until it is done.
    if (loop.draining || !loop.context)
        return false;
    loop.draining = true;
    while (!loop.pending.empty() && !loop.aborted) {
        const UiEvent event = loop.pending.front();
        loop.pending.pop_front();
        // Running out of memory where a command does not say so itself
        // ends the program as it does in the normalisation: the lists may
        // be part-way through a change, so they are not written.
        try {
            normaliseScaleFields(loop);
            dispatchEvent(loop, event);
        } catch (const std::bad_alloc&) {
            showMessage("Error: Out of memory!");
            loop.aborted = true;
            break;
        }
    }
    loop.draining = false;
    return loop.aborted || (loop.quitRequested && loop.pending.empty());
}
