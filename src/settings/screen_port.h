// The screen as logic sees it, in the record's terms: the option values
// and their rules, the list shown and its selection, the view, the texts
// around the list, the marks, the screenshot, the window, the output
// console. The main window implements it; logic reaches it through the
// record and never names a widget. Every function of the base
// does nothing, which is what a record without a window (the listing,
// tests of logic) wants; openWindow then reports success, as nothing was
// closed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/game_facts.h"
#include "catalogue/rom_list.h"
#include "catalogue/set_audit.h"
#include "settings/emulator_options.h"
#include "settings/option_rules.h"
#include "settings/state_file.h"
#include "settings/window_sizes.h"

// Gadget IDs of the window.
enum GadgetId : int {
    GidStart = 1,
    GidLoadPrefs = 2,
    GidSavePrefs = 3,
    GidQuit = 4,
    GidExecutable = 5,
    GidRomList = 6,
    GidAutoFrameskip = 7,
    GidFrameskipNumber = 8,
    GidFrameskip = 9,
    GidFullscreen = 10,
    GidSampleFreq = 11,
    GidLoadGamePrefs = 12,
    GidSaveGamePrefs = 13,
    GidCategory = 14,
    GidBroken = 15,
    GidDelete = 16,
    GidHide = 17,
    GidPrefer = 18,
    GidWorking = 19,
    GidScaleX = 20,
    GidScaleY = 21,
    GidEffect = 22,
    GidDeleteGamePrefs = 23,
    GidArtwork = 24,
    GidBackdrop = 25,
    GidOverlay = 26,
    GidBezel = 27,
    // Parts of the window that send no events but that logic changes.
    GidDescription = 100,    // the read-only description line under the list
    GidFrameskipGroup = 101, // the fixed frameskip checkbox with its number field
    GidFilterField = 102,    // the filter above the game list
    GidGameCount = 103,      // the count of the games shown beside it
};

// What the filter field reports (EventClass::Filter): its text changed
// (typed, or cleared with Esc or its clear button), or Return or Down was
// pressed in it.
enum FilterEvent : int { FilterTyped = 1, FilterAccepted = 2 };

// Menu item user data.
enum MenuData : int {
    MenuStart = 1,
    MenuCreateGameList = 2,
    MenuQuit = 3,
    MenuAutoLoad = 4,
    MenuLoadPrefs = 5,
    MenuSavePrefs = 6,
    // The Show menu's check marks (value: ticked), ShownGames in this order.
    MenuParentsOnly = 7,
    MenuWorkingOnly = 8,
    MenuNoMechanical = 9,
    MenuNoBios = 10,
    MenuPlayableOnly = 11,
};

// Selected: checkbox ticked (0/1); Disabled: 0/1 (a group passes it on to
// the gadgets in it); Number: integer field value; ChooserSelected: 0-based
// index.
enum class GadgetAttr { Selected, Disabled, Number, ChooserSelected };

// One user action. It carries what the sending gadget showed when it was
// sent, so that a command never reads a widget back. TextTyped is no
// command: it hands on text as it is typed into a scale field, which the
// core takes in at once, not in turn, because the scale fields are
// normalised from what they show before every event.
enum class EventClass { CloseWindow, GadgetUp, MenuPick, TextTyped, Filter };
struct UiEvent {
    EventClass eventClass;
    // Gadget ID (1..27), menu user data (1..6) or FilterEvent; 0 for a close.
    int number;
    // A checkbox's or check mark's state (0/1), a number field's number, a
    // chooser's index, or the position of the row picked in the list shown.
    long value = 0;
    // The set name of the row picked in the list (GidRomList only; empty
    // for none). Not the row's address: by the time the event is handled
    // the row may be gone and its memory another row's.
    std::string setName{};
    // With the fixed frameskip checkbox: the number its field shows.
    long fieldNumber = 0;
    // TextTyped and FilterTyped: the field's whole text.
    std::string text{};
};

// What the window offers differently for this emulator.
struct EmulatorGadgets {
    // The effect chooser's labels, when they are not the fixed ones.
    std::optional<std::vector<std::string>> effectLabels;
    // The frameskip number's largest value; 0 keeps the window's own.
    long frameskipMaximum = 0;
    // The gadgets with nothing behind them, disabled, and why (their
    // tooltip).
    std::vector<int> unserved;
    std::string_view unservedReason;
    // Where the values shown came from, as the gadgets' tooltips: gadget
    // and text (see showOptionOrigins).
    std::vector<std::pair<int, std::string>> origins;
};

// Which of the view's buttons may be pressed.
struct ViewButtons {
    bool remove = true; // delete from the view
    bool prefer = true;
    bool working = true;
    bool broken = true;
    bool hide = true;
};

class ScreenPort {
  public:
    virtual ~ScreenPort() = default;

    // Every option's value on its gadget, and the gadgets the rules leave
    // free. A switched number shows its number only while it is on (off,
    // the field keeps the number it had); a scale without a text keeps
    // the one it shows.
    virtual void showOptions(const EmulatorOptions& /*values*/, const OptionRules& /*rules*/) {}
    // The scale values' canonical texts, after the fields were normalised.
    virtual void showScaleTexts(std::string_view /*x*/, std::string_view /*y*/) {}
    // The view shown in the category chooser, and its buttons.
    virtual void showView(int /*view*/, const ViewButtons& /*buttons*/) {}
    // Texts around the list: the selected game's description (none: empty),
    // the count of games shown, the filter text. Bytes from files or the
    // program; shown as UTF-8 when valid, else Latin-1.
    virtual void showDescription(std::string_view /*text*/) {}
    virtual void showGameCount(std::string_view /*text*/) {}
    virtual void showFilterText(std::string_view /*text*/) {}
    // The Show menu's check marks (ShownGames).
    virtual void showShownGames(unsigned /*shown*/) {}
    // The selected game's year, maker, status and parent, under its
    // description (none: empty).
    virtual void showFactsLine(std::string_view /*text*/) {}
    // What MAME's audit finds wrong with the selected game's files ("9
    // files missing, 1 wrong"; empty when nothing is), beside its facts,
    // and every file it names, one a line, for a tooltip.
    virtual void showAuditLine(std::string_view /*text*/, std::string_view /*details*/) {}

    // What the emulator offers differently, once: the gadgets with nothing
    // behind them disabled, with why as their tooltip; the effect chooser's
    // labels, with the values' effect selected among them; the frameskip
    // number's range.
    virtual void showEmulatorOffer(const EmulatorGadgets& /*gadgets*/,
                                   const EmulatorOptions& /*values*/) {}
    // Where the values on the option gadgets came from, as their tooltips
    // ("from pong.ini"): gadget and text.
    virtual void showOptionOrigins(const std::vector<std::pair<int, std::string>>& /*tips*/) {}
    // Shows a row list (nullptr: none) with a selected row (nullptr: none),
    // scrolled into view; sends no event.
    virtual void showList(const RowList* /*list*/, const RomListNode* /*selected*/) {}
    // A mark changed on rows of the list shown.
    virtual void marksChanged() {}
    // The facts of the games changed: what the rows show of them (status,
    // clone). The facts are the record's, which outlives the window.
    virtual void factsChanged(const GameFacts& /*facts*/) {}
    // MAME's audit of the games changed: which rows are marked as sets it
    // will not start. The record's, which outlives the window.
    virtual void auditChanged(const GameAudit& /*audit*/) {}
    // Reading the facts: a text and done of total on a bar; total 0 shows
    // the text alone, and an empty text with it hides the line.
    virtual void showFactsProgress(std::string_view /*text*/, long /*done*/, long /*total*/) {}
    // The picture at this host path (none: no picture) fitted into the
    // box at the shape given, while the window is open; a path that holds
    // no picture shows none.
    virtual void showScreenshot(const std::optional<std::string>& /*path*/,
                                PictureShape /*shape*/ = PictureShape::Own) {}
    virtual void setBusy(bool /*busy*/) {}
    // The keyboard to the game list.
    virtual void focusList() {}
    // The window's place and size on the screen as the user left it (none
    // without a window); and putting it there again before it opens, when
    // that place is still on a screen.
    virtual std::optional<WindowPlace> windowPlace() const { return std::nullopt; }
    virtual void placeWindow(const WindowPlace& /*place*/) {}
    // A menu item (by user data) enabled or disabled.
    virtual void setMenuItemEnabled(int /*item*/, bool /*enabled*/) {}
    // The window closes while the emulator runs and opens again after;
    // false when it could not be opened.
    virtual void closeWindow() {}
    virtual bool openWindow() { return true; }
    // A second start on the same MAME directory: the window to the front.
    virtual void raiseWindow() {}
    // Bytes a child process wrote to its standard output or error.
    virtual void consoleOutput(std::string_view /*bytes*/) {}
    // Around a game: when it starts; now and then while it runs (the
    // windows paint, no input is taken, so no command runs meanwhile); and
    // once the window is back, with how it ended (failed: it could not be
    // started, or it ended with an error or by a signal).
    virtual void gameStarts() {}
    virtual void whileGameRuns() {}
    virtual void gameEnded(bool /*failed*/) {}
};

// The port of a record without a window.
inline ScreenPort noScreen;
