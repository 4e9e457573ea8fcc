// The data steps of start-up: everything that needs files but no display.
// They run on a worker thread that the program starts before Qt is even
// loaded; the thread that owns the windows serves the worker's status
// windows and messages through the run's channel meanwhile, and builds the
// window from the record once the worker is done.
#pragma once

#include <cstddef>
#include <memory>
#include <thread>

#include "catalogue/rom_scan.h"
#include "settings/app_context.h"
#include "settings/start_arguments.h"
#include "settings/window_shape.h"
#include "startup/picture.h"
#include "startup/startup_channel.h"

// The nine images of the window in the order they are loaded: five
// buttons, then four list marks.
inline constexpr const char* windowImagePaths[] = {
    "PROGDIR:images/broken.iff",        "PROGDIR:images/delete.iff",
    "PROGDIR:images/hide.iff",          "PROGDIR:images/prefer.iff",
    "PROGDIR:images/working.iff",       "PROGDIR:images/prefer_small.iff",
    "PROGDIR:images/working_small.iff", "PROGDIR:images/broken_small.iff",
    "PROGDIR:images/prefs_small.iff",
};
inline constexpr std::size_t windowImageCount = std::size(windowImagePaths);
inline constexpr std::size_t buttonImageCount = 5;

// The worker's screen: output of the listing goes to the console through
// the window thread; there is nothing else to show yet.
struct WorkerScreen : ScreenPort {
    StartUpChannel* channel = nullptr;
    void consoleOutput(std::string_view bytes) override { channel->consoleOutput(bytes); }
};

// A start-up under way: the record (null when it could not be made), the
// pictures the worker decoded, what the window is made of, and the worker
// with its channel. The worker writes pictures and shape before it tells
// the window thread that they are ready, and never after.
struct StartUpRun {
    StartArguments arguments;
    std::unique_ptr<AppContext> context;
    // MAME:roms opened and read ahead by beginStartUp, for the scan.
    RomDirectoryAhead roms;
    Picture pictures[windowImageCount];
    WindowShape shape;
    StartUpChannel channel;
    WorkerScreen screen;
    std::thread worker;
    bool started = false;
    bool workerMissing = false; // the system gave no thread for it
};

// Joins the worker before the run goes.
struct StartUpRunDeleter {
    void operator()(StartUpRun* run) const;
};
using StartUpRunPointer = std::unique_ptr<StartUpRun, StartUpRunDeleter>;

// A run with its record, the worker not started. The assigns must be set.
StartUpRunPointer newStartUpRun(const StartArguments& arguments);
// Starts the worker once (nothing when it runs already).
void startWorker(StartUpRun& run);
// A new run with its worker started: the program calls it first, before
// it loads its window library and opens the display.
StartUpRunPointer beginStartUp(const StartArguments& arguments);

// The data steps without a window: executables (as found, when given),
// gamelist check and creation, catalogue, scan, categories. False after a
// fatal step has shown its message.
bool loadGameData(AppContext& context, const std::shared_ptr<FoundEmulator>& found = nullptr);

// The games read again as the data steps read them (the scan, the
// categories from the romlists file), every set and row of the record
// made anew: after the emulator's later answer changed where they are.
// False after "Error: No ROMs found in MAME:roms".
bool readGamesAgain(AppContext& context);
