// Start-up in its fixed order. Each step runs under its own status window;
// a fatal step shows one message, releases what was built and gives up.
#include "core/startup.h"

#include <QGuiApplication>
#include <QScreen>
#include <new>
#include <optional>

#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "catalogue/romlists_file.h"
#include "core/commands.h"
#include "core/remembered_state.h"
#include "core/shutdown.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/game_settings.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"
#include "ui/images.h"
#include "ui/output_console.h"

namespace {

struct Executable {
    const char* path;
    const char* label;
    std::uint8_t AppContext::*slot;
    ExecutableKind kind;
};
constexpr Executable executables[] = {
    {"MAME:xMAME.SDL", "MAME", &AppContext::mameSlot, ExecutableMame},
    {"MAME:xNeoMAME.SDL", "NeoMAME", &AppContext::neoMameSlot, ExecutableNeoMame},
    {"MAME:xCpMAME.SDL", "CpMAME", &AppContext::cpMameSlot, ExecutableCpMame},
};

// Step 5: slots are 1-based positions among the executables found.
bool findExecutables(AppContext& context) {
    std::uint8_t counter = 1;
    for (const Executable& e : executables) {
        if (!canOpenForReading(e.path))
            continue;
        context.*(e.slot) = counter++;
        if (context.selectedExecutable == ExecutableNone)
            context.selectedExecutable = e.kind;
    }
    if (counter == 1) {
        showMessage("Error: No MAME executable found");
        return false;
    }
    return true;
}

// Step 7: a gamelist is made only when none of the three places has one.
void ensureGameListExists(AppContext& context) {
    if (context.mameSlot == 0)
        return;
    for (const char* path : {"PROGDIR:gamelist", "MAME:gamelist", "gamelist"}) {
        if (canOpenForReading(path))
            return;
    }
    createGameListFile(context);
}

void loadCatalogue(AppContext& context) {
    if (!readGameList(context.catalogue))
        showMessage("Error while loading gamelist");
}

// Only an empty ROM list after the scan stops start-up.
bool scanRoms(AppContext& context) {
    scanRomDirectory(context.romSets, context, "MAME:roms");
    if (context.categories[ListAvailable].empty()) {
        showMessage("Error: No ROMs found in MAME:roms");
        return false;
    }
    context.categories.view = ViewAvailable;
    return true;
}

struct ButtonImage {
    QPixmap* AppContext::*field;
    const char* path;
};
constexpr ButtonImage buttonImages[] = {
    {&AppContext::brokenImage, "PROGDIR:images/broken.iff"},
    {&AppContext::deleteImage, "PROGDIR:images/delete.iff"},
    {&AppContext::hideImage, "PROGDIR:images/hide.iff"},
    {&AppContext::preferImage, "PROGDIR:images/prefer.iff"},
    {&AppContext::workingImage, "PROGDIR:images/working.iff"},
};
constexpr ButtonImage listImages[] = {
    {&AppContext::preferSmallImage, "PROGDIR:images/prefer_small.iff"},
    {&AppContext::workingSmallImage, "PROGDIR:images/working_small.iff"},
    {&AppContext::brokenSmallImage, "PROGDIR:images/broken_small.iff"},
    {&AppContext::prefsSmallImage, "PROGDIR:images/prefs_small.iff"},
};

bool loadImages(AppContext& context) {
    int found = 0;
    for (const Executable& e : executables) {
        if (context.*(e.slot) != 0)
            ++found;
    }
    if (found >= 2) {
        for (const Executable& e : executables) {
            if (context.*(e.slot) != 0)
                context.executableLabels.emplace_back(e.label);
        }
    }
    if (QGuiApplication::primaryScreen() == nullptr) {
        showMessage("Error: Could not lock screen");
        return false;
    }
    for (const ButtonImage& image : buttonImages) {
        context.*(image.field) = loadIffImage(image.path);
        if (context.*(image.field) == nullptr) {
            showMessage("Error: Could not load button image");
            return false;
        }
    }
    for (const ButtonImage& image : listImages) {
        context.*(image.field) = loadIffImage(image.path);
        if (context.*(image.field) == nullptr) {
            showMessage("Error: Could not load image");
            return false;
        }
    }
    context.logoImage = loadPngImage("PROGDIR:images/xmame.png");
    if (context.logoImage == nullptr)
        context.haveLogo = 0;
    return true;
}

// Runs one step under its status window; the window is gone before the
// next step's opens, and before a failure is released.
template <typename Step> bool underStatus(const char* text, Step step) {
    StatusWindow status(text);
    const bool ok = step();
    status.close();
    return ok;
}

std::unique_ptr<AppContext> fail(std::unique_ptr<AppContext> context) {
    shutDown(std::move(context));
    return nullptr;
}

} // namespace

bool loadGameData(AppContext& context) {
    if (!findExecutables(context))
        return false;
    ensureGameListExists(context);
    loadCatalogue(context);
    if (!scanRoms(context))
        return false;
    readRomLists(context);
    return true;
}

std::unique_ptr<AppContext> startUp(const StartArguments& arguments,
                                    std::function<void(const UiEvent&)> onEvent) {
    std::unique_ptr<AppContext> context;
    try {
        context = std::make_unique<AppContext>();
    } catch (const std::bad_alloc&) {
        showMessage("Error: Not enough memory");
        return nullptr;
    }
    AppContext& c = *context;

    try {
        underStatus("Starting...", [&] {
            setStartValues(c, arguments.screenshotWidth, arguments.screenshotHeight);
            return true;
        });
        underStatus("Opening libraries...", [&] {
            c.consoleHandle = createOutputConsole();
            // From here on: a listing that fails at the first start shows
            // why in the console.
            c.ui.consoleOutput = [console = c.consoleHandle](std::string_view bytes) {
                appendConsoleOutput(console, bytes);
            };
            return true;
        });
        underStatus("Loading prefs...", [&] {
            readRcFile(c, c.globalRcLines, c.globalRcKeys, "MAME:xmamerc");
            return true;
        });
        if (!underStatus("Checking for executables...", [&] { return findExecutables(c); }))
            return fail(std::move(context));
        if (!underStatus("Loading images...", [&] { return loadImages(c); }))
            return fail(std::move(context));
        ensureGameListExists(c);
        underStatus("Loading game list...", [&] {
            loadCatalogue(c);
            return true;
        });
        if (!underStatus("Searching for available ROM's...", [&] { return scanRoms(c); }))
            return fail(std::move(context));
        if (!underStatus("Loading ROM lists...", [&] {
                readRomLists(c);
                // Out of memory here is told in the formatter's words, not
                // in the "Not enough memory" of the other steps.
                try {
                    c.options.scaleXText = formatScale(c.options.scaleX);
                    c.options.scaleYText = formatScale(c.options.scaleY);
                } catch (const std::bad_alloc&) {
                    showMessage("Error: Out of memory!");
                    return false;
                }
                return true;
            }))
            return fail(std::move(context));
        if (!underStatus("Opening GUI...", [&] {
                if (buildMainWindow(c, arguments.width, arguments.height,
                                    arguments.autoLoadGamePrefs, std::move(onEvent)) == nullptr) {
                    showMessage("Error: Could not create window");
                    return false;
                }
                installUiHooks(c);
                // The list starts with its first row selected, unless the
                // last run left another view, game or filter.
                c.categories.selections[ViewAvailable] = c.categories[ListAvailable].first();
                c.categories.selected = c.categories.selections[ViewAvailable];
                restoreState(c, readStateFile(stateFilePath()), arguments.sizeGiven);
                attachCurrentList(c);
                setGadgetText(c.descriptionField,
                              c.categories.selected
                                  ? std::string(c.categories.selected->entry->description)
                                  : std::string());
                return true;
            }))
            return fail(std::move(context));
        if (!openMainWindow(c)) {
            showMessage("Error: Could not open window");
            return fail(std::move(context));
        }
        if (c.mameSlot == 0)
            setCreateGameListEnabled(c, false);
        if (arguments.autoLoadGamePrefs && c.categories.selected != nullptr)
            loadGameSettings(c, c.categories.selected->entry->name);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Not enough memory");
        return fail(std::move(context));
    }
    return context;
}
