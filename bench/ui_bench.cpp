// Speed of the window side of the commands with a current catalogue's
// size: switching the game list between two 45,000-row lists, moving a
// game from one list to another (detach, change, attach), showing a
// screenshot and feeding the output console. Each must fit a frame (16 ms).
#include <QApplication>
#include <QImage>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "host/assigns.h"
#include "ui/main_window.h"
#include "ui/output_console.h"
#include "ui/screenshot_view.h"

namespace {

constexpr int rowCount = 45000;

void fill(AppContext& context, RowList& list, int first) {
    for (int i = first; i < first + rowCount; ++i) {
        const std::string name = "set" + std::to_string(i);
        const std::string description = "Game number " + std::to_string(i * 7919 % 100003);
        const GameEntry& entry = appendGameEntry(context.romSets, name, description, "MAME:roms");
        auto row = std::make_unique<RomListNode>();
        row->sortKey = entry.description;
        row->entry = &entry;
        row->marks[1] = CellImage::WorkingSmall;
        insertSorted(list, std::move(row));
    }
}

struct Window {
    std::unique_ptr<AppContext> context = std::make_unique<AppContext>();
    Window() {
        setStartValues(*context, 200, 100);
        context->options.scaleXText = "1";
        context->options.scaleYText = "1";
        fill(*context, context->availableList, 0);
        fill(*context, context->workingList, rowCount);
        buildMainWindow(*context, 800, 600, false, [](const UiEvent&) {});
        installUiHooks(*context);
        openMainWindow(*context);
        setListLabels(*context, &context->availableList, context->availableList.first());
        QApplication::processEvents();
    }
    ~Window() {
        destroyMainWindow(*context);
        delete context->screenshotImage;
    }
};

Window& window() {
    static Window shown;
    return shown;
}

void BM_SwitchLists(benchmark::State& state) {
    AppContext& c = *window().context;
    RowList* lists[2] = {&c.availableList, &c.workingList};
    RomListNode* selected[2] = {c.availableList.rows[rowCount / 2].get(),
                                c.workingList.rows[rowCount / 3].get()};
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        setListLabels(c, lists[which], selected[which]);
        if (state.range(0) != 0)
            c.romListBrowser->repaint();
    }
}
BENCHMARK(BM_SwitchLists)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One move as the core does it: detach, take the row out of one list and
// put a copy into the other, attach the target list with the copy selected.
void BM_MoveGame(benchmark::State& state) {
    AppContext& c = *window().context;
    RowList* from = &c.availableList;
    RowList* to = &c.workingList;
    std::size_t position = rowCount / 2;
    for (auto _ : state) {
        setListLabels(c, nullptr, nullptr);
        RomListNode* row = from->rows[position % from->size()].get();
        std::unique_ptr<RomListNode> copy = copyRow(*row);
        RomListNode* moved = copy.get();
        insertSorted(*to, std::move(copy));
        removeRow(*from, row);
        setListLabels(c, to, moved);
        c.romListBrowser->repaint();
        std::swap(from, to);
        position += 7;
    }
}
BENCHMARK(BM_MoveGame)->Unit(benchmark::kMillisecond);

void BM_ShowScreenshot(benchmark::State& state) {
    AppContext& c = *window().context;
    char pattern[] = "/tmp/joylark-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string dir = pattern;
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    picture.save(QString::fromStdString(dir + "/shot.png"));
    setAssign("MAME", dir);
    for (auto _ : state) {
        showScreenshot(c, "shot");
        c.screenshotGroup->repaint();
    }
    setAssign("MAME", "");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShowScreenshot)->Unit(benchmark::kMillisecond);

// A megabyte of emulator output in pipe-sized chunks of ordinary lines.
void BM_ConsoleMegabyte(benchmark::State& state) {
    std::string chunk;
    while (chunk.size() < 4096 - 81)
        chunk += std::string(79, 'x') + " \n";
    for (auto _ : state) {
        OutputConsole* console = createOutputConsole();
        for (std::size_t written = 0; written < (1u << 20); written += chunk.size())
            appendConsoleOutput(console, chunk);
        destroyOutputConsole(console);
    }
}
BENCHMARK(BM_ConsoleMegabyte)->Unit(benchmark::kMillisecond);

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
