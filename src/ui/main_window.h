// The main window: menu strip, gadget tree and the game list, built from
// the application record. Every user action reaches the core as one
// UiEvent; the core reads and sets gadgets through the functions below,
// which stand for the platform's GetAttr and SetGadgetAttrs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/app_context.h"
#include "settings/state_file.h"

class QWidget;

enum class EventClass { CloseWindow, GadgetUp, MenuPick, Filter };
struct UiEvent {
    EventClass eventClass;
    // Gadget ID (1..27), menu user data (1..6) or FilterEvent; 0 for a close.
    int number;
};

// What the filter field reports: its text changed (typed, or cleared with
// Esc or its clear button), or Return or Down was pressed in it.
enum FilterEvent : int { FilterTyped = 1, FilterAccepted = 2 };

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
};
// Menu item user data.
enum MenuData : int {
    MenuStart = 1,
    MenuCreateGameList = 2,
    MenuQuit = 3,
    MenuAutoLoad = 4,
    MenuLoadPrefs = 5,
    MenuSavePrefs = 6,
};

// Builds the menu strip, then the gadget tree and window object (not yet
// shown), filling every gadget field of the record; the executable chooser
// and the logo take their placeholders' places when the record asks for
// them. nullptr when the window cannot be made.
MainWindow* buildMainWindow(AppContext& context, int width, int height, bool autoLoad,
                            std::function<void(const UiEvent&)> onEvent);

// Disposes of the window object with its whole gadget tree and menu strip,
// clearing every gadget field of the record.
void destroyMainWindow(AppContext& context);

// Shows the window (sets context.window) / hides it (clears context.window).
bool openMainWindow(AppContext& context);
void closeMainWindow(AppContext& context);

// Fills context.ui with hooks that act on this window.
void installUiHooks(AppContext& context);

// Gadget access. Selected: checkbox ticked (0/1); Disabled: 0/1; Number:
// integer field value; ChooserSelected: 0-based index.
long getGadgetAttr(QWidget* gadget, GadgetAttr attr);
void setGadgetAttr(QWidget* gadget, GadgetAttr attr, long value);
std::string getGadgetText(QWidget* gadget); // bytes as UTF-8
void setGadgetText(QWidget* gadget, const std::string& text);

// The list browser: show a row list (nullptr detaches) through the
// record's filter, applied to it afresh, with a selected row (nullptr or a
// row the filter leaves out: none), scrolled into view. Setting it sends
// no event.
void setListLabels(AppContext& context, RowList* list, RomListNode* selected);
// The same for the list shown, with the filter as it stands (just set to a
// new text), so that a keystroke does not filter twice.
void showFilteredList(AppContext& context, RomListNode* selected);
RomListNode* listSelectedNode(const AppContext& context);
// The keyboard to the game list (after Return or Esc in the filter field).
void focusGameList(AppContext& context);

// The window's place and size on the screen, as the user left it; and
// putting it there again before it opens, when that place is still on a
// screen (otherwise it stays centred).
std::optional<WindowPlace> mainWindowPlace(const AppContext& context);
void placeMainWindow(AppContext& context, const WindowPlace& place);

void setBusyPointer(AppContext& context, bool busy);
// The "Create game list file" item; the "Auto-load game prefs" check mark.
void setCreateGameListEnabled(AppContext& context, bool enabled);
bool autoLoadChecked(const AppContext& context);

// Text from files shown on screen: UTF-8 when valid, otherwise Latin-1.
class QString;
QString displayText(std::string_view bytes);
