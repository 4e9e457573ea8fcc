// Speed of the window side of the commands with a current catalogue's
// size: switching the game list between two 45,000-row lists, moving a
// game from one list to another (detach, change, attach), showing a
// screenshot and feeding the output console. Each must fit a frame (16 ms).
#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fixture.h"
#include "host/assigns.h"
#include "settings/app_context.h"
#include "settings/emulator.h"
#include "settings/game_settings.h"
#include "ui/main_window.h"
#include "ui/output_console.h"
#include "ui/screenshot_view.h"

namespace {

constexpr int rowCount = 45000;

// The shared fixture's catalogue: names and descriptions as a current
// emulator lists them (shared prefixes, duplicates, bytes beyond ASCII).
const std::vector<std::pair<std::string, std::string>>& games() {
    static const auto all = fixtureGames(rowCount);
    return all;
}

void fill(AppContext& context, RowList& list) {
    std::vector<std::unique_ptr<RomListNode>> rows;
    for (const auto& [name, description] : games()) {
        const GameEntry& entry = appendGameEntry(context.romSets, name, description, "MAME:roms");
        auto row = std::make_unique<RomListNode>();
        row->sortKey = entry.description();
        row->entry = &entry;
        row->marks[1] = CellImage::WorkingSmall;
        rows.push_back(std::move(row));
    }
    insertSortedAll(list, std::move(rows));
}

struct Window {
    std::unique_ptr<AppContext> context = std::make_unique<AppContext>();
    std::unique_ptr<MainWindow> window;
    Window() {
        setStartValues(*context, 200, 100);
        context->options.scaleXText = "1";
        context->options.scaleYText = "1";
        fill(*context, context->categories[ListAvailable]);
        fill(*context, context->categories[ListWorking]);
        window = std::make_unique<MainWindow>(*context, WindowImages{}, 800, 600, false,
                                              [](const UiEvent&) {});
        context->screen = window.get();
        window->openWindow();
        window->showList(&context->categories[ListAvailable],
                         context->categories[ListAvailable].first());
        QApplication::processEvents();
    }
    ~Window() {
        context->screen = &noScreen;
        window.reset();
    }
};

Window& window() {
    static Window shown;
    return shown;
}

void BM_SwitchLists(benchmark::State& state) {
    AppContext& c = *window().context;
    MainWindow& w = *window().window;
    RowList* lists[2] = {&c.categories[ListAvailable], &c.categories[ListWorking]};
    RomListNode* selected[2] = {c.categories[ListAvailable].rows[rowCount / 2].get(),
                                c.categories[ListWorking].rows[rowCount / 3].get()};
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        w.showList(lists[which], selected[which]);
        if (state.range(0) != 0)
            w.listView()->repaint();
    }
}
BENCHMARK(BM_SwitchLists)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One move as the core does it: detach, take the row out of one list and
// put a copy into the other, attach the target list with the copy selected.
void BM_MoveGame(benchmark::State& state) {
    AppContext& c = *window().context;
    MainWindow& w = *window().window;
    RowList* from = &c.categories[ListAvailable];
    RowList* to = &c.categories[ListWorking];
    std::size_t position = rowCount / 2;
    for (auto _ : state) {
        w.showList(nullptr, nullptr);
        RomListNode* row = from->rows[position % from->size()].get();
        std::unique_ptr<RomListNode> copy = copyRow(*row);
        RomListNode* moved = copy.get();
        insertSorted(*to, std::move(copy));
        removeRow(*from, row);
        w.showList(to, moved);
        w.listView()->repaint();
        std::swap(from, to);
        position += 7;
    }
}
BENCHMARK(BM_MoveGame)->Unit(benchmark::kMillisecond);

void BM_ShowScreenshot(benchmark::State& state) {
    MainWindow& w = *window().window;
    // The fixture's screenshot: a 640 x 480 picture like a game's screen.
    const std::filesystem::path dir = makeTempDir("joylark-bench");
    const std::string png = makeScreenshotPng();
    std::ofstream(dir / "shot.png", std::ios::binary)
        .write(png.data(), std::streamsize(png.size()));
    setAssign("MAME", dir.string());
    QWidget* group = w.findChild<QWidget*>("screenshotGroup");
    for (auto _ : state) {
        showScreenshotOf(*window().context, "shot");
        group->repaint();
    }
    setAssign("MAME", "");
    removeDirectory(dir);
}
BENCHMARK(BM_ShowScreenshot)->Unit(benchmark::kMillisecond);

// A per-game file of 100,000 option lines (1.3 MB) read while the window
// is open: the option gadgets are told the values once per read.
void BM_LoadGameSettingsWindowOpen(benchmark::State& state) {
    AppContext& c = *window().context;
    const std::filesystem::path dir = makeTempDir("joylark-bench");
    std::filesystem::create_directory(dir / "rc");
    {
        std::ofstream rc(dir / "rc/pacmanrc", std::ios::binary);
        const char* const lines[] = {"frameskip 3",      "autoframeskip 1", "fullscreen 0",
                                     "samplefreq 22050", "widthscale 1.5",  "heightscale 2",
                                     "effect 1",         "artwork 1",       "use_backdrops 0",
                                     "use_overlays 1"};
        for (int i = 0; i < 100000; ++i)
            rc << lines[i % 10] << '\n';
    }
    setAssign("MAME", dir.string());
    for (auto _ : state)
        loadGameSettings(c, "pacman");
    setAssign("MAME", "");
    removeDirectory(dir);
}
BENCHMARK(BM_LoadGameSettingsWindowOpen)->Unit(benchmark::kMillisecond);

// A megabyte of emulator output in pipe-sized chunks of ordinary lines.
void BM_ConsoleMegabyte(benchmark::State& state) {
    std::string chunk;
    while (chunk.size() < 4096 - 81)
        chunk += std::string(79, 'x') + " \n";
    for (auto _ : state) {
        OutputConsole* console = createOutputConsole();
        for (std::size_t written = 0; written < (1u << 20); written += chunk.size())
            appendConsoleOutput(console, chunk);
        flushConsoleOutput(console);
        destroyOutputConsole(console);
    }
}
BENCHMARK(BM_ConsoleMegabyte)->Unit(benchmark::kMillisecond);

// A chatty emulator: 100 MB of lines in pipe reads, of which the console
// keeps the last 10,000.
void BM_ConsoleHundredMegabytes(benchmark::State& state) {
    std::string chunk;
    while (chunk.size() < 65536 - 64)
        chunk += "emulator output line with some text in it 0123456789 abcdefghij\n";
    for (auto _ : state) {
        OutputConsole* console = createOutputConsole();
        for (std::size_t written = 0; written < 100'000'000; written += chunk.size())
            appendConsoleOutput(console, chunk);
        flushConsoleOutput(console);
        destroyOutputConsole(console);
    }
}
BENCHMARK(BM_ConsoleHundredMegabytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
