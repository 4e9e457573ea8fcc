// AppContext: the one record that holds the whole state of the running
// program. Plain data: logic modules take it by reference as their first
// argument. It names the window and gadgets only through pointers to
// forward-declared Qt types, so the logic libraries (catalogue, settings)
// use it without Qt; they reach the screen only through UiHooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/game_list.h"
#include "catalogue/rom_list.h"
#include "catalogue/row_filter.h"
#include "settings/emulator_options.h"

class QWidget;
class QPixmap;
class QMenuBar;
class QAction;
class MainWindow;
class OutputConsole;

// Which emulator executable is started.
enum ExecutableKind : std::uint8_t {
    ExecutableNone = 0,
    ExecutableMame = 1,    // "MAME:xMAME.SDL", label "MAME"
    ExecutableNeoMame = 2, // "MAME:xNeoMAME.SDL", label "NeoMAME"
    ExecutableCpMame = 3,  // "MAME:xCpMAME.SDL", label "CpMAME"
};

// Gadget attributes that logic changes on screen.
enum class GadgetAttr { Selected, Disabled, Number, ChooserSelected };

// How logic tells the user interface about changes it makes. Each hook
// may be empty (no user interface attached), and then does nothing.
struct UiHooks {
    // Set one attribute of one gadget, and redraw one gadget.
    std::function<void(QWidget* gadget, GadgetAttr attr, long value)> setGadgetAttr;
    std::function<void(QWidget* gadget, const std::string& text)> setGadgetText;
    std::function<void(QWidget* gadget)> refreshGadget;
    // A mark changed on rows of the list shown: redraw the list.
    std::function<void()> rowsChanged;
    // Close the main window before the emulator runs; open it again after.
    // openWindow returns false when the window could not be opened.
    std::function<void()> closeWindow;
    std::function<bool()> openWindow;
    // Bytes a child process wrote to its standard output or error.
    std::function<void(std::string_view bytes)> consoleOutput;
};

struct AppContext {
    // Platform and window. `window` is null before the window first opens,
    // while the emulator runs, and after a launch that could not open it
    // again; gadget refreshes are skipped while it is null.
    MainWindow* windowObject = nullptr;
    QWidget* window = nullptr;
    QMenuBar* menuStrip = nullptr;
    QAction* createGameListItem = nullptr; // "Create game list file"
    QAction* autoLoadItem = nullptr;       // "Auto-load game prefs"

    // Chooser labels are fixed texts (see labels below) and need no field
    // of their own; `executableLabels` is the list of executables found.
    std::vector<std::string> executableLabels; // empty unless two or more were found

    // Executables, logo and screenshot box.
    std::uint8_t mameSlot = 0;
    std::uint8_t neoMameSlot = 0;
    std::uint8_t cpMameSlot = 0;
    std::uint8_t haveLogo = 0;
    std::int32_t screenshotMaxWidth = 0;
    std::int32_t screenshotMaxHeight = 0;

    // Gadgets other modules read or update; owned by windowObject.
    QWidget* executableChooser = nullptr; // ID 5, null unless two or more executables
    QWidget* romListBrowser = nullptr;    // ID 6
    QWidget* descriptionField = nullptr;
    QWidget* frameskipGroup = nullptr;
    QWidget* categoryChooser = nullptr; // ID 14
    // Beside the numbered gadgets: the filter field above the game list and
    // the count of the games shown.
    QWidget* filterField = nullptr;
    QWidget* gameCount = nullptr;

    // Images, owned by the record (released by shutdown after the window).
    QPixmap* brokenImage = nullptr;
    QPixmap* deleteImage = nullptr;
    QPixmap* hideImage = nullptr;
    QPixmap* preferImage = nullptr;
    QPixmap* workingImage = nullptr;
    QPixmap* preferSmallImage = nullptr;
    QPixmap* workingSmallImage = nullptr;
    QPixmap* brokenSmallImage = nullptr;
    QPixmap* prefsSmallImage = nullptr;
    QPixmap* logoImage = nullptr;
    QPixmap* screenshotImage = nullptr;

    QWidget* brokenButton = nullptr;  // ID 15
    QWidget* deleteButton = nullptr;  // ID 16
    QWidget* hideButton = nullptr;    // ID 17
    QWidget* preferButton = nullptr;  // ID 18
    QWidget* workingButton = nullptr; // ID 19
    QWidget* rootLayout = nullptr;
    QWidget* screenshotGroup = nullptr;

    // The nine row lists, the selection of each view and the view shown.
    Categories categories;

    // The rows of the list shown that the filter field lets through.
    RowFilter filter;

    // Settings and catalogue.
    std::uint8_t selectedExecutable = ExecutableNone;
    LineList globalRcLines;
    KeyLineIndex globalRcKeys;
    LineList gameRcLines;
    KeyLineIndex gameRcKeys;
    GameList catalogue;
    GameList romSets;

    // Option values, each beside the gadget that shows it.
    EmulatorOptions options;
    QWidget* autoFrameskipCheckbox = nullptr; // ID 7
    QWidget* frameskipInteger = nullptr;      // ID 8
    QWidget* frameskipCheckbox = nullptr;     // ID 9
    QWidget* fullscreenCheckbox = nullptr;    // ID 10
    QWidget* sampleFreqInteger = nullptr;     // ID 11
    QWidget* screenshotHolder = nullptr;
    QWidget* scaleXField = nullptr;      // ID 20
    QWidget* scaleYField = nullptr;      // ID 21
    QWidget* effectChooser = nullptr;    // ID 22
    QWidget* artworkCheckbox = nullptr;  // ID 24
    QWidget* backdropCheckbox = nullptr; // ID 25
    QWidget* overlayCheckbox = nullptr;  // ID 26
    QWidget* bezelCheckbox = nullptr;    // ID 27

    // Output and the screenshot shown. The console is a separate window
    // that appears with the first output of a child process.
    OutputConsole* consoleHandle = nullptr;
    std::int32_t shownScreenshotWidth = 0;
    std::int32_t shownScreenshotHeight = 0;

    UiHooks ui;
};

// Fixed chooser labels.
inline constexpr const char* effectLabels[8] = {"None",
                                                "Smooth scaling",
                                                "Light scanlines",
                                                "3x2 rgb vertical stripes",
                                                "2x3 rgb horizontal scanlines",
                                                "3x3 deluxe scanlines",
                                                "2x low quality filter",
                                                "2x high quality filter"};
inline constexpr const char* categoryLabels[5] = {
    "Available ROM's", "Preferred ROM's", "Working ROM's", "Non-Working ROM's", "Hidden ROM's"};

// The start values that start-up gives, before the window opens: options
// at their defaults, the logo expected, the screenshot box from the start
// arguments (both 0, screenshots off, when either is below 1).
inline void setStartValues(AppContext& context, std::int32_t screenshotWidth,
                           std::int32_t screenshotHeight) {
    context.haveLogo = 1;
    context.options = EmulatorOptions{};
    const bool off = screenshotWidth < 1 || screenshotHeight < 1;
    context.screenshotMaxWidth = off ? 0 : screenshotWidth;
    context.screenshotMaxHeight = off ? 0 : screenshotHeight;
}

// Calls a hook when both it and the window are there.
inline void uiSetGadgetAttr(AppContext& context, QWidget* gadget, GadgetAttr attr, long value) {
    if (context.window && context.ui.setGadgetAttr)
        context.ui.setGadgetAttr(gadget, attr, value);
}
inline void uiSetGadgetText(AppContext& context, QWidget* gadget, const std::string& text) {
    if (context.window && context.ui.setGadgetText)
        context.ui.setGadgetText(gadget, text);
}
inline void uiRefreshGadget(AppContext& context, QWidget* gadget) {
    if (context.window && context.ui.refreshGadget)
        context.ui.refreshGadget(gadget);
}
inline void uiRowsChanged(AppContext& context) {
    if (context.window && context.ui.rowsChanged)
        context.ui.rowsChanged();
}
