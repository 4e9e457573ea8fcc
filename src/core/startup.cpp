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
#include "core/gamelist_creation.h"
#include "core/installed_startup.h"
#include "core/remembered_state.h"
#include "core/shutdown.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/game_settings.h"
#include "settings/installed_settings.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"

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
    // None of them: the MAME the user has installed.
    if (counter == 1)
        return startInstalledMame(context);
    return true;
}

// Step 7: a gamelist is made only when none of the three places has one.
void ensureGameListExists(AppContext& context) {
    if (context.installed.active) {
        ensureInstalledGameList(context);
        return;
    }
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
    if (context.installed.active)
        return scanInstalledRoms(context);
    scanRomDirectory(context.romSets, context.catalogue, context.categories[ListAvailable],
                     "MAME:roms");
    if (context.categories[ListAvailable].empty()) {
        showMessage("Error: No ROMs found in MAME:roms");
        return false;
    }
    context.categories.view = ViewAvailable;
    return true;
}

struct ImageFile {
    QPixmap WindowImages::*image;
    const char* path;
};
constexpr ImageFile buttonImages[] = {
    {&WindowImages::broken, "PROGDIR:images/broken.iff"},
    {&WindowImages::remove, "PROGDIR:images/delete.iff"},
    {&WindowImages::hide, "PROGDIR:images/hide.iff"},
    {&WindowImages::prefer, "PROGDIR:images/prefer.iff"},
    {&WindowImages::working, "PROGDIR:images/working.iff"},
};
constexpr ImageFile listImages[] = {
    {&WindowImages::preferSmall, "PROGDIR:images/prefer_small.iff"},
    {&WindowImages::workingSmall, "PROGDIR:images/working_small.iff"},
    {&WindowImages::brokenSmall, "PROGDIR:images/broken_small.iff"},
    {&WindowImages::prefsSmall, "PROGDIR:images/prefs_small.iff"},
};

bool loadImages(AppContext& context, WindowImages& images) {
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
    for (const ImageFile& file : buttonImages) {
        images.*(file.image) = loadIffImage(file.path);
        if ((images.*(file.image)).isNull()) {
            showMessage("Error: Could not load button image");
            return false;
        }
    }
    for (const ImageFile& file : listImages) {
        images.*(file.image) = loadIffImage(file.path);
        if ((images.*(file.image)).isNull()) {
            showMessage("Error: Could not load image");
            return false;
        }
    }
    images.logo = loadPngImage("PROGDIR:images/xmame.png");
    if (images.logo.isNull())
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

Program fail(Program program) {
    shutDown(program);
    return program;
}

} // namespace

bool loadGameData(AppContext& context) {
    if (!findExecutables(context))
        return false;
    ensureGameListExists(context);
    loadCatalogue(context);
    if (!scanRoms(context))
        return false;
    readRomLists(context.categories, context.romSets);
    return true;
}

Program startUp(const StartArguments& arguments, std::function<void(const UiEvent&)> onEvent) {
    Program program;
    try {
        program.context = std::make_unique<AppContext>();
    } catch (const std::bad_alloc&) {
        showMessage("Error: Not enough memory");
        return program;
    }
    AppContext& c = *program.context;
    WindowImages images;

    try {
        underStatus("Starting...", [&] {
            setStartValues(c, arguments.screenshotWidth, arguments.screenshotHeight);
            if (arguments.installed)
                c.installed = std::move(*arguments.installed);
            c.installed.programChoice = arguments.mameProgram;
            return true;
        });
        underStatus("Opening libraries...", [&] {
            program.console.reset(createOutputConsole());
            // From here on: a listing that fails at the first start shows
            // why in the console.
            program.consoleScreen = std::make_unique<ConsoleScreen>();
            program.consoleScreen->console = program.console.get();
            c.screen = program.consoleScreen.get();
            return true;
        });
        underStatus("Loading prefs...", [&] {
            readRcFile(c, c.globalRc, "MAME:xmamerc");
            return true;
        });
        if (!underStatus("Checking for executables...", [&] { return findExecutables(c); }))
            return fail(std::move(program));
        if (!underStatus("Loading images...", [&] { return loadImages(c, images); }))
            return fail(std::move(program));
        ensureGameListExists(c);
        underStatus("Loading game list...", [&] {
            loadCatalogue(c);
            return true;
        });
        if (!underStatus("Searching for available ROM's...", [&] { return scanRoms(c); }))
            return fail(std::move(program));
        if (!underStatus("Loading ROM lists...", [&] {
                readRomLists(c.categories, c.romSets);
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
            return fail(std::move(program));
        underStatus("Opening GUI...", [&] {
            program.window = std::make_unique<MainWindow>(
                c, std::move(images), arguments.width, arguments.height,
                arguments.autoLoadGamePrefs, std::move(onEvent), program.console.get());
            c.screen = program.window.get();
            if (c.installed.active)
                showInstalledMameGadgets(c);
            // The list starts with its first row selected, unless the
            // last run left another view, game or filter.
            c.categories.selections[ViewAvailable] = c.categories[ListAvailable].first();
            c.categories.selected = c.categories.selections[ViewAvailable];
            restoreState(c, readStateFile(stateFilePath()), arguments.sizeGiven);
            attachCurrentList(c);
            c.screen->setGadgetText(GidDescription, c.categories.selected
                                                        ? c.categories.selected->entry->description
                                                        : std::string_view());
            return true;
        });
        if (!c.screen->openWindow()) {
            showMessage("Error: Could not open window");
            return fail(std::move(program));
        }
        if (c.mameSlot == 0 && !c.installed.active)
            c.screen->setMenuItemEnabled(MenuCreateGameList, false);
        if (arguments.autoLoadGamePrefs && c.categories.selected != nullptr)
            loadGameSettings(c, c.categories.selected->entry->name);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Not enough memory");
        return fail(std::move(program));
    }
    return program;
}
