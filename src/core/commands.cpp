// The command loop's dispatcher: the gadget and menu tables.
#include "core/commands.h"

#include <cstdlib>
#include <new>

#include "catalogue/category_views.h"
#include "catalogue/gamelist_file.h"
#include "catalogue/romlists_file.h"
#include "host/feedback.h"
#include "settings/game_settings.h"
#include "settings/launch.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"
#include "ui/screenshot_view.h"

namespace {

// A null row gives an empty text, so passing null to setDescription clears the description field.
std::string descriptionOf(const RomListNode* row) {
    return row ? std::string(row->entry->description) : std::string();
}

void setDescription(AppContext& c, const RomListNode* row) {
    setGadgetText(c.descriptionField, descriptionOf(row));
}

// Per view: is the button enabled? Order: delete, prefer, working, broken, hide.
constexpr bool buttonEnabled[5][5] = {
    {false, true, true, true, true},    // Available
    {true, false, true, true, true},    // Preferred
    {true, true, false, true, true},    // Working
    {true, true, true, false, true},    // Non-Working
    {true, false, false, false, false}, // Hidden
};

// The row becomes both the current selection and the one remembered for the view. filterTyped
// looks up the remembered one, so setting only the first would lose the row at the next change of
// the filter text.
void selectRow(CommandLoop& loop, RomListNode* row) {
    AppContext& c = *loop.context;
    c.categories.selected = row;
    c.categories.selectionOf(c.categories.view) = row;
    setDescription(c, row);
    presentSelection(loop);
}

void listClick(CommandLoop& loop) {
    // A click that leaves no row selected changes nothing: the earlier selection, its description
    // and its screenshot stay.
    RomListNode* row = listSelectedNode(*loop.context);
    if (row == nullptr)
        return;
    selectRow(loop, row);
}

// A new filter text: the list shows the rows it lets through. The view's
// remembered selection is selected while it is shown, and none otherwise;
// taken away and given back, it is not presented again.
void filterTyped(CommandLoop& loop) {
    AppContext& c = *loop.context;
    // The new text goes in first, because placeOfRow and showFilteredList below answer for the
    // filter as it then stands.
    setFilterText(c.filter, c.categories.shown(), getGadgetText(c.filterField));
    RomListNode* remembered = c.categories.selectionOf(c.categories.view);
    RomListNode* shown =
        placeOfRow(c.filter, c.categories.shown(), remembered) == notShown ? nullptr : remembered;
    showFilteredList(c, shown);
    showGameCount(c);
    if (shown == c.categories.selected)
        return;
    // Only the current selection changes here. The view's remembered row is left alone even when
    // the filter hides it, which is how a later text can bring it back.
    c.categories.selected = shown;
    setDescription(c, shown);
    // Say game A was presented and a typed letter hides it: the selection becomes null, but
    // loop.presented still names A. When the letter is deleted, A is selected and described again,
    // yet its settings are not loaded a second time over options changed meanwhile.
    if (shown != nullptr && shown->entry != loop.presented)
        presentSelection(loop);
}

// Return or Down in the filter field: the first game shown is selected, as
// a click on it would select it.
void filterAccepted(CommandLoop& loop) {
    AppContext& c = *loop.context;
    // Place 0 is the top row of the filtered list; null means the filter lets nothing through, and
    // the selection then stays as it is.
    RomListNode* first = shownRow(c.filter, c.categories.shown(), 0);
    if (first == nullptr)
        return;
    showFilteredList(c, first);
    selectRow(loop, first);
}

void showCategory(CommandLoop& loop) {
    AppContext& c = *loop.context;
    const long view = getGadgetAttr(c.categoryChooser, GadgetAttr::ChooserSelected);
    // The view number indexes the five rows of buttonEnabled, so a chooser value outside 0 to 4
    // must not get through; the view and buttons then stay as they were.
    if (view >= 0 && view <= 4) {
        showView(c, static_cast<int>(view));
        setButtonsForView(c, static_cast<int>(view));
    }
    // This may drop the selection when the filter hides it, so the description and the
    // presentation have to come after it.
    attachCurrentList(c);
    setDescription(c, c.categories.selected);
    if (c.categories.selected != nullptr)
        presentSelection(loop);
}

// Runs one list operation on the selected game. An endView of 0 to 4 is the view the chooser and
// buttons are set to afterwards; a negative one, as for delete, stays in the present view and
// needs a new selection there.
void move(CommandLoop& loop, MoveResult (*operation)(AppContext&), int endView) {
    AppContext& c = *loop.context;
    if (c.categories.selected == nullptr)
        return;
    // Taken out of a filtered view, the game hands the selection on to the
    // next game shown (or the one before it), not to the next row of the
    // whole list, which the filter may leave out.
    RomListNode* nextShown = nullptr;
    if (endView < 0 && c.filter.active()) {
        // The neighbour has to be found before the operation runs, while the game still has a
        // place in the filtered list. With five rows shown, a game at place 2 hands on to place 3;
        // one at place 4 finds nothing at 5 and falls back to 3. A game shown alone leaves no
        // selection.
        const std::size_t place = placeOfRow(c.filter, c.categories.shown(), c.categories.selected);
        if (place != notShown) {
            nextShown = shownRow(c.filter, c.categories.shown(), place + 1);
            if (nextShown == nullptr && place > 0)
                nextShown = shownRow(c.filter, c.categories.shown(), place - 1);
        }
    }
    // The list gadget is detached while the operation rearranges the rows behind it;
    // attachCurrentList joins it again.
    setListLabels(c, nullptr, nullptr);
    MoveResult result;
    try {
        result = operation(c);
    } catch (const std::bad_alloc&) {
        // A failed allocation is turned into the same result the operation itself can return, so
        // both end in the branch below.
        result = MoveResult::OutOfMemory;
    }
    if (result == MoveResult::OutOfMemory) {
        showMessage("Error: Not enough memory");
        // The list stays detached on this path, since aborted makes drainEvents stop and report
        // the end of the loop.
        loop.aborted = true;
        return;
    }
    if (result == MoveResult::Stopped) {
        showMessage("Error: Not enough memory");
        // Unlike the case above, the program goes on here: the list is attached again, and chooser
        // and buttons keep the present view.
        attachCurrentList(c);
        return;
    }
    if (endView >= 0) {
        setGadgetAttr(c.categoryChooser, GadgetAttr::ChooserSelected, endView);
        setButtonsForView(c, endView);
    } else if (c.filter.active()) {
        // This replaces whatever selection the operation left, both the current and the remembered
        // one. Without a filter the operation's own choice stands.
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
    // A false result only asks for the end; the screenshot is still shown, and drainEvents handles
    // the events already queued before it reports the end.
    if (!launchEmulator(c))
        loop.quitRequested = true;
    if (c.categories.selected != nullptr)
        showScreenshot(c, c.categories.selected->entry->name);
}

// Loading, saving and deleting a game's settings share this check, so the operation is called only
// with the name of a selected game.
void gameSettings(CommandLoop& loop, void (*operation)(AppContext&, std::string_view)) {
    AppContext& c = *loop.context;
    if (c.categories.selected == nullptr) {
        showMessage("Error: No game selected");
        return;
    }
    operation(c, c.categories.selected->entry->name);
}

void selectExecutable(AppContext& c) {
    // The chooser counts from 0 and the slots from 1: with neoMameSlot at 2, index 1 picks
    // ExecutableNeoMame. An index that matches no slot keeps the earlier executable.
    const long index = getGadgetAttr(c.executableChooser, GadgetAttr::ChooserSelected);
    if (c.mameSlot == index + 1)
        c.selectedExecutable = ExecutableMame;
    else if (c.neoMameSlot == index + 1)
        c.selectedExecutable = ExecutableNeoMame;
    else if (c.cpMameSlot == index + 1)
        c.selectedExecutable = ExecutableCpMame;
}

void autoFrameskip(AppContext& c) {
    c.options.autoFrameskip = getGadgetAttr(c.autoFrameskipCheckbox, GadgetAttr::Selected) != 0;
    setGadgetAttr(c.frameskipGroup, GadgetAttr::Disabled, c.options.autoFrameskip);
    // The number field follows the fixed frameskip box alone, so switching the automatic mode off
    // does not open the field while that box is clear.
    setGadgetAttr(c.frameskipInteger, GadgetAttr::Disabled, !c.options.frameskipEnabled);
}

void fixedFrameskip(AppContext& c) {
    c.options.frameskipEnabled = getGadgetAttr(c.frameskipCheckbox, GadgetAttr::Selected) != 0;
    setGadgetAttr(c.autoFrameskipCheckbox, GadgetAttr::Disabled, c.options.frameskipEnabled);
    setGadgetAttr(c.frameskipInteger, GadgetAttr::Disabled, !c.options.frameskipEnabled);
    // The number is taken over when the box is ticked; clearing the box keeps the last value in
    // the options.
    if (c.options.frameskipEnabled)
        c.options.frameskip =
            static_cast<std::int32_t>(getGadgetAttr(c.frameskipInteger, GadgetAttr::Number));
}

void artwork(AppContext& c) {
    c.options.artwork = getGadgetAttr(c.artworkCheckbox, GadgetAttr::Selected) != 0;
    // Only the boxes are disabled. The backdrop, overlay and bezel options keep their values for
    // when artwork is switched on again.
    for (QWidget* box : {c.backdropCheckbox, c.overlayCheckbox, c.bezelCheckbox})
        setGadgetAttr(box, GadgetAttr::Disabled, !c.options.artwork);
}

void createGameList(AppContext& c) {
    setBusyPointer(c, true);
    const bool ok = createGameListFile(c);
    // The pointer is set back before the message, which waits for the user.
    setBusyPointer(c, false);
    showMessage(ok ? "To see the changes, please restart Joylark"
                   : "Error: Please set MAME: to the MAME directory");
}

std::int32_t selectedOf(QWidget* gadget) {
    return getGadgetAttr(gadget, GadgetAttr::Selected) != 0;
}

// An event carries only the gadget's ID; values are read from the gadget when the event is
// handled. Two queued clicks on one checkbox therefore both store its latest state.
void gadgetUp(CommandLoop& loop, int id) {
    AppContext& c = *loop.context;
    switch (id) {
    case GidStart:
        start(loop);
        break;
    case GidLoadPrefs:
        readRcFile(c, c.globalRcLines, c.globalRcKeys, "MAME:xmamerc");
        break;
    case GidSavePrefs:
        writeRcFile(c, c.globalRcLines, c.globalRcKeys, "MAME:xmamerc");
        break;
    case GidQuit:
        loop.quitRequested = true;
        break;
    case GidExecutable:
        selectExecutable(c);
        break;
    case GidRomList:
        listClick(loop);
        break;
    case GidAutoFrameskip:
        autoFrameskip(c);
        break;
    case GidFrameskipNumber:
        c.options.frameskip =
            static_cast<std::int32_t>(getGadgetAttr(c.frameskipInteger, GadgetAttr::Number));
        break;
    case GidFrameskip:
        fixedFrameskip(c);
        break;
    case GidFullscreen:
        c.options.fullscreen = selectedOf(c.fullscreenCheckbox);
        break;
    case GidSampleFreq:
        c.options.sampleFreq =
            static_cast<std::int32_t>(getGadgetAttr(c.sampleFreqInteger, GadgetAttr::Number));
        break;
    case GidLoadGamePrefs:
        gameSettings(loop, loadGameSettings);
        break;
    case GidSaveGamePrefs:
        gameSettings(loop, saveGameSettings);
        break;
    case GidCategory:
        showCategory(loop);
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
        c.options.effect =
            static_cast<std::int32_t>(getGadgetAttr(c.effectChooser, GadgetAttr::ChooserSelected));
        break;
    case GidDeleteGamePrefs:
        gameSettings(loop, deleteGameSettings);
        break;
    case GidArtwork:
        artwork(c);
        break;
    case GidBackdrop:
        c.options.backdrop = selectedOf(c.backdropCheckbox);
        break;
    case GidOverlay:
        c.options.overlay = selectedOf(c.overlayCheckbox);
        break;
    case GidBezel:
        c.options.bezel = selectedOf(c.bezelCheckbox);
        break;
    // The scale fields need no case of their own, because drainEvents has normaliseScaleFields
    // read them before each event.
    default:
        break; // 0, the scale fields (20, 21) and IDs above the table
    }
}

void menuPick(CommandLoop& loop, int number) {
    AppContext& c = *loop.context;
    switch (number) {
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
        // The new setting counts from the next presentation on; the game already selected is not
        // loaded here.
        loop.autoLoadGamePrefs = autoLoadChecked(c);
        break;
    case MenuLoadPrefs:
        readRcFile(c, c.globalRcLines, c.globalRcKeys, "MAME:xmamerc");
        break;
    case MenuSavePrefs:
        writeRcFile(c, c.globalRcLines, c.globalRcKeys, "MAME:xmamerc");
        break;
    default:
        break;
    }
}

} // namespace

// The view must be 0 to 4, as it indexes the table unchecked. The array's order has to match the
// table's columns: view 1 disables the second button, prefer, and no other.
void setButtonsForView(AppContext& c, int view) {
    QWidget* buttons[5] = {c.deleteButton, c.preferButton, c.workingButton, c.brokenButton,
                           c.hideButton};
    for (int i = 0; i < 5; ++i)
        setGadgetAttr(buttons[i], GadgetAttr::Disabled, !buttonEnabled[view][i]);
}

void attachCurrentList(AppContext& c) {
    setListLabels(c, &c.categories.shown(), c.categories.selected);
    // The current selection must be a row the list shows, so that buttons and Start do not act on
    // a hidden game. The view's remembered row is not touched.
    if (placeOfRow(c.filter, c.categories.shown(), c.categories.selected) == notShown)
        c.categories.selected = nullptr;
    showGameCount(c);
}

std::string gameCountText(std::size_t shown, std::size_t total, bool filtered) {
    const auto grouped = [](std::size_t n) {
        std::string digits = std::to_string(n);
        // Commas go in from the right, so the positions still to come do not shift: 1234567
        // becomes 1234,567 at position 4, then 1,234,567 at position 1. Three digits or fewer stay
        // as they are.
        for (std::size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, 1, ',');
        return digits;
    };
    return filtered ? grouped(shown) + " of " + grouped(total) : grouped(total);
}

void showGameCount(AppContext& c) {
    setGadgetText(c.gameCount, gameCountText(shownCount(c.filter, c.categories.shown()),
                                             c.categories.shown().size(), c.filter.active()));
}

void presentSelection(CommandLoop& loop) {
    AppContext& c = *loop.context;
    if (c.categories.selected == nullptr)
        return;
    // Noted for filterTyped, which compares it with the row that comes back into view.
    loop.presented = c.categories.selected->entry;
    const std::string_view name = c.categories.selected->entry->name;
    if (loop.autoLoadGamePrefs)
        loadGameSettings(c, name);
    showScreenshot(c, name);
}

// Clamps what was typed and writes it back, so the field, the number and its text in the options
// agree. The references in Field let the loop write straight into the options; a missing gadget
// leaves its option alone.
void normaliseScaleFields(CommandLoop& loop) {
    AppContext& c = *loop.context;
    struct Field {
        QWidget* gadget;
        double& value;
        std::string& text;
    };
    for (Field f : {Field{c.scaleXField, c.options.scaleX, c.options.scaleXText},
                    Field{c.scaleYField, c.options.scaleY, c.options.scaleYText}}) {
        if (f.gadget == nullptr)
            continue;
        f.value = clampScale(parseDouble(getGadgetText(f.gadget)));
        f.text = formatScale(f.value);
        setGadgetText(f.gadget, f.text);
    }
}

void dispatchEvent(CommandLoop& loop, const UiEvent& event) {
    switch (event.eventClass) {
    case EventClass::CloseWindow:
        loop.quitRequested = true;
        break;
    case EventClass::GadgetUp:
        gadgetUp(loop, event.number);
        break;
    case EventClass::MenuPick:
        menuPick(loop, event.number);
        break;
    case EventClass::Filter:
        if (event.number == FilterTyped)
            filterTyped(loop);
        else if (event.number == FilterAccepted)
            filterAccepted(loop);
        break;
    }
}

// Only queues the event; nothing is handled until drainEvents runs.
void postEvent(CommandLoop& loop, const UiEvent& event) {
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
        // The event is copied and removed before it is handled, since a command may let new events
        // be added to the queue meanwhile.
        const UiEvent event = loop.pending.front();
        loop.pending.pop_front();
        try {
            // Done before each event, so that starting the emulator or saving settings uses scale
            // values just typed.
            normaliseScaleFields(loop);
        } catch (const std::bad_alloc&) {
            showMessage("Error: Out of memory!");
            loop.aborted = true;
            break;
        }
        dispatchEvent(loop, event);
    }
    // Background answers put off by whenIdle wait for this flag to clear.
    loop.draining = false;
    // True ends the loop. An abort leaves the remaining events unhandled, while a quit lets the
    // queue run empty first.
    return loop.aborted || (loop.quitRequested && loop.pending.empty());
}
