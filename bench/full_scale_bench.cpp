// The program's steps at full scale, over one MAME directory on disk made
// by the shared fixture: 45,000 games, 45,000 ROM sets, 10,000 sets in the
// categories, the settings files and screenshots. The record is loaded by
// the program's own data steps (loadGameData), as a start loads it; the
// window benchmarks run a real main window on the offscreen platform.
// bench/run.sh turns these figures into the speed table.
#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "catalogue/category_views.h"
#include "catalogue/game_facts.h"
#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_filter.h"
#include "catalogue/row_operations.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "fixture.h"
#include "host/assigns.h"
#include "settings/emulator.h"
#include "settings/mame_ini_layers.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"
#include "ui/images.h"
#include "ui/main_window.h"
#include "ui/screenshot_view.h"

namespace {

std::filesystem::path root;
FullScaleFixture fixture;

// The record as the data steps of a start leave it; no window.
std::unique_ptr<AppContext> loaded;

std::unique_ptr<AppContext> loadRecord() {
    auto context = std::make_unique<AppContext>();
    setStartValues(*context, 200, 100);
    if (!loadGameData(*context)) {
        std::fprintf(stderr, "full_scale_bench: the data steps failed\n");
        std::exit(1);
    }
    return context;
}

// ---- Catalogue ------------------------------------------------------------

void BM_readGameList(benchmark::State& state) {
    GameList catalogue;
    for (auto _ : state)
        benchmark::DoNotOptimize(readGameList(catalogue));
    state.counters["entries"] = static_cast<double>(catalogue.entries.size());
    state.counters["bytes"] = static_cast<double>(fixture.gamelistBytes);
}
BENCHMARK(BM_readGameList)->Unit(benchmark::kMillisecond);

void BM_scanRomDirectory(benchmark::State& state) {
    AppContext context;
    readGameList(context.catalogue);
    for (auto _ : state) {
        scanRomFolders(context.romSets, context.catalogue, context.categories[ListAvailable],
                       RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"});
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(context.categories[ListAvailable].size());
        context.categories[ListAvailable].rows.clear();
        clearGameList(context.romSets);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_scanRomDirectory)->Unit(benchmark::kMillisecond);

// The game list loaded and the ROM directory scanned, as the data steps
// run them: with the directory opened and read ahead while the game list
// loads (1), or opened by the scan (0).
void BM_gameListThenScan(benchmark::State& state) {
    const bool early = state.range(0) != 0;
    for (auto _ : state) {
        auto context = std::make_unique<AppContext>();
        RomDirectoryAhead ahead;
        if (early)
            ahead = openRomDirectoryAhead("MAME:roms");
        readGameList(context->catalogue);
        scanRomFolders(context->romSets, context->catalogue, context->categories[ListAvailable],
                       RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"}, &ahead);
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(context->categories[ListAvailable].size());
        context.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_gameListThenScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_readRomLists(benchmark::State& state) {
    AppContext context;
    readGameList(context.catalogue);
    scanRomFolders(context.romSets, context.catalogue, context.categories[ListAvailable],
                   RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"});
    std::vector<RomListNode> scanned;
    for (const auto& row : context.categories[ListAvailable].rows)
        scanned.push_back(*row);
    for (auto _ : state) {
        // Back to the lists straight after the scan.
        state.PauseTiming();
        for (RowList& list : context.categories.lists)
            list.rows.clear();
        for (const RomListNode& row : scanned)
            context.categories[ListAvailable].rows.push_back(std::make_unique<RomListNode>(row));
        state.ResumeTiming();
        readRomLists(context.categories, context.romSets);
    }
    state.counters["sets"] = static_cast<double>(fixture.sizes.categorySets);
    state.counters["preferred"] = static_cast<double>(context.categories[ListPreferred].size());
}
BENCHMARK(BM_readRomLists)->Unit(benchmark::kMillisecond);

// Includes flushing the new file to disk, as every write of the program does.
void BM_writeRomLists(benchmark::State& state) {
    for (auto _ : state)
        writeRomLists(loaded->categories);
}
BENCHMARK(BM_writeRomLists)->Unit(benchmark::kMillisecond);

// ---- The moves at 45,000 rows ---------------------------------------------

void select(AppContext& context, int view, const std::string& name) {
    showView(context.categories, view);
    context.categories.selected = findRowByName(context.romSets, context.categories.shown(), name);
    context.categories.selectionOf(view) = context.categories.selected;
    if (!context.categories.selected) {
        std::fprintf(stderr, "full_scale_bench: %s is not in view %d\n", name.c_str(), view);
        std::abort();
    }
}

// The move alone is timed; selecting the game and the move that undoes it
// run untimed, so every iteration starts from the same lists.
template <class Prepare, class Move, class Undo>
void timeMove(benchmark::State& state, Prepare prepare, Move move, Undo undo) {
    AppContext& context = *loaded;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(context);
        state.ResumeTiming();
        move(context.categories);
        state.PauseTiming();
        undo(context);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(context.categories[ListAvailable].size());
}

const std::string& categorySet(int which, int offset = 0) {
    return fixture.categorySet(fixture.categoryBound(which) + offset);
}

void BM_preferGame(benchmark::State& state) {
    const std::string& set = fixture.plainSet;
    timeMove(
        state, [&](AppContext& c) { select(c, ViewAvailable, set); }, preferGame,
        [&](AppContext& c) {
            select(c, ViewPreferred, set);
            deleteGameFromView(c.categories);
        });
}
BENCHMARK(BM_preferGame)->Unit(benchmark::kMicrosecond);

void BM_markGameWorking(benchmark::State& state) {
    // A non-working set: marking it working also takes it out of Non-Working.
    const std::string& set = categorySet(3, 1);
    timeMove(
        state, [&](AppContext& c) { select(c, ViewAvailable, set); }, markGameWorking,
        [&](AppContext& c) {
            select(c, ViewWorking, set);
            markGameNonWorking(c.categories);
        });
}
BENCHMARK(BM_markGameWorking)->Unit(benchmark::kMicrosecond);

void BM_markGameNonWorking(benchmark::State& state) {
    const std::string& set = categorySet(2, 1);
    timeMove(
        state, [&](AppContext& c) { select(c, ViewAvailable, set); }, markGameNonWorking,
        [&](AppContext& c) {
            select(c, ViewNonWorking, set);
            markGameWorking(c.categories);
        });
}
BENCHMARK(BM_markGameNonWorking)->Unit(benchmark::kMicrosecond);

void BM_hideGame(benchmark::State& state) {
    // Preferred and working: hiding visits every pair of lists.
    const std::string& set = categorySet(1, 1);
    timeMove(
        state, [&](AppContext& c) { select(c, ViewAvailable, set); }, hideGame,
        [&](AppContext& c) {
            select(c, ViewHidden, set);
            deleteGameFromView(c.categories);
        });
}
BENCHMARK(BM_hideGame)->Unit(benchmark::kMicrosecond);

void BM_deleteGameFromView(benchmark::State& state) {
    // Un-hiding a set that was preferred and working.
    const std::string& set = categorySet(1, 1);
    select(*loaded, ViewAvailable, set);
    hideGame(loaded->categories);
    timeMove(
        state, [&](AppContext& c) { select(c, ViewHidden, set); }, deleteGameFromView,
        [&](AppContext& c) {
            select(c, ViewAvailable, set);
            hideGame(c.categories);
        });
    select(*loaded, ViewHidden, set);
    deleteGameFromView(loaded->categories);
}
BENCHMARK(BM_deleteGameFromView)->Unit(benchmark::kMicrosecond);

void BM_setMark(benchmark::State& state) {
    AppContext& context = *loaded;
    const RomListNode* row =
        findRowByName(context.romSets, context.categories[ListAvailable], categorySet(1, 1));
    bool on = false;
    for (auto _ : state) {
        setMark(context.categories, *row, Mark::OwnSettings, on);
        on = !on;
    }
    setMark(context.categories, *row, Mark::OwnSettings, false);
}
BENCHMARK(BM_setMark)->Unit(benchmark::kMicrosecond);

// ---- Settings -------------------------------------------------------------

std::string rcPath(int lines) {
    return lines == fixture.sizes.largeRcLines ? "MAME:rc/" + fixture.largeRcSet + "rc"
                                               : std::string("MAME:xmamerc");
}

void BM_readRcFile(benchmark::State& state) {
    AppContext& context = *loaded;
    const std::string path = rcPath(static_cast<int>(state.range(0)));
    for (auto _ : state)
        readRcFile(context, context.gameRc, path);
    state.counters["lines"] = static_cast<double>(lineCount(context.gameRc.lines));
}
BENCHMARK(BM_readRcFile)->ArgName("lines")->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Includes flushing the new file to disk.
void BM_writeRcFile(benchmark::State& state) {
    AppContext& context = *loaded;
    const std::string path = rcPath(static_cast<int>(state.range(0)));
    readRcFile(context, context.gameRc, path);
    for (auto _ : state)
        writeRcFile(context.options, context.gameRc, path);
    state.counters["lines"] = static_cast<double>(lineCount(context.gameRc.lines));
}
BENCHMARK(BM_writeRcFile)->ArgName("lines")->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_formatScale(benchmark::State& state) {
    static constexpr double values[] = {1.0, 1.2, 0.1, 8.0, 2.75, 1.5, 3.3333, 0.125};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatScale(values[i]));
        i = (i + 1) % std::size(values);
    }
}
BENCHMARK(BM_formatScale)->Unit(benchmark::kNanosecond);

// ---- The window -----------------------------------------------------------

// A main window built and shown over a record; images from PROGDIR: when
// the build tree has them, so that the list paints its marks.
struct ShownWindow {
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
    explicit ShownWindow(std::unique_ptr<AppContext> record) : context(std::move(record)) {
        AppContext& c = *context;
        c.haveLogo = 0;
        c.options.scaleXText = formatScale(c.options.scaleX);
        c.options.scaleYText = formatScale(c.options.scaleY);
        WindowImages images;
        images.preferSmall = loadIffImage("PROGDIR:images/prefer_small.iff");
        images.workingSmall = loadIffImage("PROGDIR:images/working_small.iff");
        images.brokenSmall = loadIffImage("PROGDIR:images/broken_small.iff");
        images.prefsSmall = loadIffImage("PROGDIR:images/prefs_small.iff");
        window = std::make_unique<MainWindow>(c, std::move(images), 500, 400, false,
                                              [](const UiEvent&) {});
        c.screen = window.get();
        c.categories.view = ViewAvailable;
        c.categories.selections[ViewAvailable] = c.categories.selected =
            c.categories[ListAvailable].first();
        window->showList(&c.categories.shown(), c.categories.selected);
        window->openWindow();
        QApplication::processEvents();
    }
    ~ShownWindow() {
        if (context)
            context->screen = &noScreen;
        window.reset();
    }
};

void BM_showScreenshot(benchmark::State& state) {
    // A small record: the picture alone matters here.
    auto record = std::make_unique<AppContext>();
    setStartValues(*record, 200, 100);
    const GameEntry& entry =
        appendGameEntry(record->romSets, fixture.screenshotSets.front(), "Screenshot", "MAME:roms");
    auto row = std::make_unique<RomListNode>();
    row->entry = &entry;
    row->sortKey = entry.description();
    insertSorted(record->categories[ListAvailable], std::move(row));
    ShownWindow window(std::move(record));
    for (auto _ : state)
        showScreenshotOf(*window.context, entry.name());
    state.counters["shownWidth"] = window.window->screenshot().width();
    state.counters["shownHeight"] = window.window->screenshot().height();
}
BENCHMARK(BM_showScreenshot)->Unit(benchmark::kMillisecond);

// Switching the shown category between two 45,000-row lists: the scanned
// list and a second list of copies of all its rows, marked working. With
// paint=1 the list is also painted, which is what the user waits for.
void BM_switchCategory(benchmark::State& state) {
    ShownWindow window(loadRecord());
    AppContext& c = *window.context;
    // Every scanned set shown: the hidden ones back in the first list.
    std::vector<std::unique_ptr<RomListNode>> copies;
    for (const auto& row : c.categories[ListHiddenRoms].rows)
        copies.push_back(copyRow(*row));
    window.window->showList(nullptr, nullptr);
    insertSortedAll(c.categories[ListAvailable], std::move(copies));
    copies.clear();
    RowList& second = c.categories[ListWorking];
    second.rows.clear();
    for (const auto& row : c.categories[ListAvailable].rows) {
        copies.push_back(copyRow(*row));
        copies.back()->marks[1] = CellImage::WorkingSmall;
    }
    insertSortedAll(second, std::move(copies));
    RowList* lists[2] = {&c.categories[ListAvailable], &second};
    RomListNode* selected[2] = {
        c.categories[ListAvailable].rows[c.categories[ListAvailable].size() / 2].get(),
        second.rows[second.size() / 3].get()};
    QTreeView* view = window.window->listView();
    const int views[2] = {ViewAvailable, ViewWorking};
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        c.categories.view = views[which];
        window.window->showList(lists[which], selected[which]);
        if (state.range(0) != 0)
            view->repaint();
    }
    state.counters["rows"] = static_cast<double>(second.size());
}
BENCHMARK(BM_switchCategory)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The texts of one keystroke after another in the filter field. scan:0 is
// typing "pac man" and erasing it again: typing on tests only the rows
// still shown, erasing tests every row. scan:1 makes every keystroke test
// all rows.
const std::vector<std::string>& keystrokes(bool everyRow) {
    static const std::vector<std::string> typing = [] {
        const std::string word = "pac man";
        std::vector<std::string> texts;
        for (std::size_t n = 1; n <= word.size(); ++n)
            texts.push_back(word.substr(0, n));
        for (std::size_t n = word.size(); n-- > 0;)
            texts.push_back(word.substr(0, n));
        return texts;
    }();
    static const std::vector<std::string> scanning = {"pac", "man"};
    return everyRow ? scanning : typing;
}

// The filter alone, no window: "s" over the 45,000 scanned sets of a list
// just attached (prepared:0, so the ranked filter prepares its texts), or
// of one whose texts are prepared (prepared:1).
void BM_applyFilter(benchmark::State& state) {
    AppContext& c = *loaded;
    RowFilter filter;
    filter.ranked = state.range(0) != 0;
    const RowList& list = c.categories[ListAvailable];
    setFilterText(filter, list, "s");
    for (auto _ : state) {
        if (state.range(1) == 0)
            applyFilter(filter, list);
        else
            setFilterText(filter, list, "s");
    }
    state.counters["shown"] = static_cast<double>(shownCount(filter, list));
}
BENCHMARK(BM_applyFilter)
    ->ArgNames({"ranked", "prepared"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The start-up step that makes the filter's texts of all 45,000 scanned
// sets.
void BM_prepareFilterTexts(benchmark::State& state) {
    for (auto _ : state) {
        RowFilter filter;
        prepareFilterTexts(filter, loaded->romSets);
        benchmark::DoNotOptimize(filter.texts.empty());
    }
}
BENCHMARK(BM_prepareFilterTexts)->Unit(benchmark::kMillisecond);

// A command loop over a shown window whose first view holds all 45,000
// scanned sets, the hidden ones too; ranked:0 gives it the plain filter.
struct FilterLoop {
    CommandLoop loop;
    ShownWindow window;
    explicit FilterLoop(bool ranked) : window(loadRecord()) {
        loop.autoLoadGamePrefs = false;
        loop.context = std::move(window.context);
        AppContext& c = *loop.context;
        c.filter.ranked = ranked;
        std::vector<std::unique_ptr<RomListNode>> copies;
        for (const auto& row : c.categories[ListHiddenRoms].rows)
            copies.push_back(copyRow(*row));
        c.screen->showList(nullptr, nullptr);
        insertSortedAll(c.categories[ListAvailable], std::move(copies));
        attachCurrentList(c);
    }
    ~FilterLoop() { window.context = std::move(loop.context); }
    AppContext& context() { return *loop.context; }
    // The filter field's text changed, as the command loop handles it: the
    // rows filtered, the list shown anew with its selection, the count;
    // then the list painted.
    void type(const std::string& text) {
        UiEvent typed{EventClass::Filter, FilterTyped};
        typed.text = text;
        dispatchEvent(loop, typed);
        window.window->listView()->repaint();
    }
};

// One keystroke in the filter field over the 45,000 rows, ranked:1 as the
// program filters, ranked:0 the plain filter it is measured against.
void BM_filterKeystroke(benchmark::State& state) {
    FilterLoop filter(state.range(1) != 0);
    AppContext& c = filter.context();
    const std::vector<std::string>& texts = keystrokes(state.range(0) != 0);
    std::size_t next = 0;
    std::size_t shownAfterP = 0;
    for (auto _ : state) {
        filter.type(texts[next]);
        if (texts[next] == "p")
            shownAfterP = shownCount(c.filter, c.categories.shown());
        next = (next + 1) % texts.size();
    }
    state.counters["rows"] = static_cast<double>(c.categories.shown().size());
    state.counters["shownAfterP"] = static_cast<double>(shownAfterP);
}
BENCHMARK(BM_filterKeystroke)
    ->ArgNames({"scan", "ranked"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Facts as MAME's listing gives them, made up for the fixture's sets in
// its proportions (0.251: 57 % clones, a quarter good, a third
// preliminary), with makers and years enough for the keys to choose;
// ordered by name, as the facts job hands its tables over.
std::shared_ptr<const FactsTable> madeUpFacts(const GameList& sets) {
    static const char* const makers[] = {"Namco",
                                         "Sega",
                                         "Capcom",
                                         "Konami",
                                         "Taito",
                                         "Nintendo",
                                         "Atari",
                                         "Midway",
                                         "Irem",
                                         "Data East",
                                         "SNK",
                                         "Jaleco",
                                         "Williams",
                                         "Bally",
                                         "Universal",
                                         "Nichibutsu",
                                         "Namco (Midway license)",
                                         "Sega / Gremlin",
                                         "bootleg",
                                         "hack"};
    auto table = std::make_shared<FactsTable>();
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::string_view parent;
    for (const GameEntry& entry : sets.entries) {
        MachineFacts m;
        m.name = table->addText(entry.name());
        m.year = table->addText(std::to_string(1971 + next() % 52));
        m.manufacturer = table->addText(makers[next() % std::size(makers)]);
        m.flags = FactInListing | FactRunnable;
        if (next() % 100 < 57 && !parent.empty())
            m.cloneOf = m.romOf = table->addText(parent);
        else
            parent = entry.name();
        const unsigned status = next() % 100;
        m.status = status < 25   ? DriverStatus::Good
                   : status < 65 ? DriverStatus::Imperfect
                                 : DriverStatus::Preliminary;
        m.emulation = m.status;
        if (next() % 100 < 3)
            m.flags |= FactMechanical;
        if (next() % 1000 < 2)
            m.flags |= FactBios;
        m.players = static_cast<std::uint8_t>(1 + next() % 4);
        m.rotation = next() % 3 == 0 ? 90 : 0;
        m.controls = next() % 10 == 0 ? ControlTrackball : ControlJoy;
        table->machines.push_back(m);
    }
    orderByName(*table);
    return table;
}

// One keystroke after another over the 45,000 rows with MAME's facts
// attached: typing "year:1980-1985 maker:namco -clone pac" and erasing it
// (keyed:1), or "pac man" (keyed:0), or "pac man" with the Show menu's
// Parents only and Working only, which leave out most of what matches and
// are counted (keyed:2), the filter ordering by the facts in all. The figure is the mean keystroke,
// painted; "slowest_ms" the slowest keystroke (the median of its repeats), which is what a user
// waits for.
void BM_filterKeystrokeWithFacts(benchmark::State& state) {
    FilterLoop filter(true);
    AppContext& c = filter.context();
    attachFacts(c.facts, madeUpFacts(c.romSets), c.romSets);
    c.filter.facts = &c.facts;
    orderByFacts(c.filter, c.romSets);
    const std::string word =
        state.range(0) == 1 ? "year:1980-1985 maker:namco -clone pac" : "pac man";
    if (state.range(0) == 2) {
        setShownGames(c.filter, ShowParentsOnly | ShowWorkingOnly);
        attachCurrentList(c);
    }
    std::vector<std::string> texts;
    for (std::size_t n = 1; n <= word.size(); ++n)
        texts.push_back(word.substr(0, n));
    for (std::size_t n = word.size(); n-- > 0;)
        texts.push_back(word.substr(0, n));
    // Each keystroke's times, for the slowest keystroke's median.
    std::vector<std::vector<double>> times(texts.size());
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        filter.type(texts[next]);
        times[next].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        next = (next + 1) % texts.size();
    }
    double slowest = 0;
    for (std::vector<double>& t : times) {
        if (t.empty())
            continue;
        std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
        slowest = std::max(slowest, t[t.size() / 2]);
    }
    filter.type(word);
    state.counters["shownAtEnd"] = static_cast<double>(shownCount(c.filter, c.categories.shown()));
    state.counters["leftOutAtEnd"] = static_cast<double>(leftOutByStandingCount(c.filter));
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_filterKeystrokeWithFacts)
    ->ArgName("keyed")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// The n-th letter of "street" typed after the letters before it. The first
// comes right after the list was attached (another view, a move): which
// texts its rows have is looked up in the pause before it, as the window
// does while no key comes; letter 0 is the first letter when the games'
// texts are not made yet and nothing was done in the pause (a start makes
// them ahead). The fifth may
// match with a typo, so it may let through rows the fourth left out: the
// ranked filter's look-ahead has gone over the rows for it in the pause
// before it, as the window does while no key comes (not measured here:
// BM_filterLookAhead), and BM_filterFifthLetterNoPause is the same letter
// typed before any of that. The others narrow.
void BM_filterLetter(benchmark::State& state) {
    FilterLoop filter(state.range(1) != 0);
    AppContext& c = filter.context();
    const std::string word = "street";
    const bool firstOfRun = state.range(0) == 0;
    const auto letters = std::max<std::size_t>(static_cast<std::size_t>(state.range(0)), 1);
    for (auto _ : state) {
        state.PauseTiming();
        filter.type(word.substr(0, letters - 1));
        if (letters == 1)
            attachCurrentList(c);
        if (firstOfRun)
            setKindOf(c.filter, {});
        while (!firstOfRun && !advanceLookAhead(c.filter, 1024)) {
        }
        state.ResumeTiming();
        filter.type(word.substr(0, letters));
    }
    state.counters["shown"] = static_cast<double>(shownCount(c.filter, c.categories.shown()));
    state.counters["ranked_rows"] = static_cast<double>(
        letters == 5 && c.filter.ranked ? c.filter.lookAhead.candidates.size() : 0);
}
BENCHMARK(BM_filterLetter)
    ->ArgNames({"letter", "ranked"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// MAME's facts of the 45,000 sets taken in: each set's record found by its
// name (the machines come sorted by name with the table); then the layers of the ini files
// of every set, which find the set by its entry and its parent by name.
void BM_attachFacts(benchmark::State& state) {
    GameList sets;
    for (int i = 0; i < 45000; ++i) {
        const std::string name = "set" + std::to_string(i);
        appendGameEntry(sets, name, name);
    }
    const std::shared_ptr<const FactsTable> table = madeUpFacts(sets);
    GameFacts facts;
    for (auto _ : state) {
        attachFacts(facts, table, sets);
        benchmark::DoNotOptimize(facts.ofEntry.data());
    }
    std::size_t listed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const GameEntry& entry : sets.entries)
        listed += mameLayerFacts(facts, &entry).has_value() ? 1 : 0;
    state.counters["layers_us_per_set"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(sets.entries.size());
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_attachFacts)->Unit(benchmark::kMillisecond);

// The fifth letter of "street" typed right after the fourth (a fast
// typist, a paste): the look-ahead has not gone over any row, so every row
// is ranked.
void BM_filterFifthLetterNoPause(benchmark::State& state) {
    FilterLoop filter(true);
    for (auto _ : state) {
        state.PauseTiming();
        filter.type("stre");
        state.ResumeTiming();
        filter.type("stree");
    }
}
BENCHMARK(BM_filterFifthLetterNoPause)->Unit(benchmark::kMillisecond);

// The look-ahead itself over the 45,000 rows after "stre", as the window
// runs it in its idle time, in steps of 1,024 rows; "kept" is how many
// rows it keeps.
void BM_filterLookAhead(benchmark::State& state) {
    FilterLoop filter(true);
    AppContext& c = filter.context();
    for (auto _ : state) {
        state.PauseTiming();
        filter.type("str");
        filter.type("stre");
        state.ResumeTiming();
        while (!advanceLookAhead(c.filter, 1024)) {
        }
    }
    state.counters["kept"] = static_cast<double>(c.filter.lookAhead.positions.size());
    state.counters["rows"] = static_cast<double>(c.filter.rowTexts.size());
}
BENCHMARK(BM_filterLookAhead)->Unit(benchmark::kMillisecond);

// The fifth letter of "street" as BM_filterLetter types it, the filter
// alone: no list shown, nothing painted.
void BM_filterFifthLetterUnpainted(benchmark::State& state) {
    FilterLoop filter(state.range(0) != 0);
    AppContext& c = filter.context();
    const RowList& list = c.categories.shown();
    for (auto _ : state) {
        state.PauseTiming();
        setFilterText(c.filter, list, "stre");
        while (!advanceLookAhead(c.filter, 1024)) {
        }
        state.ResumeTiming();
        setFilterText(c.filter, list, "stree");
    }
    state.counters["shown"] = static_cast<double>(shownCount(c.filter, list));
}
// Each pause ranks every row again: a fixed count keeps the run short.
BENCHMARK(BM_filterFifthLetterUnpainted)
    ->ArgName("ranked")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// The offscreen platform says so each time a window is shown; nothing else
// from Qt is dropped.
void quieterMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quieterMessages);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // JOYLARK_BENCH_MAME_DIR reuses a directory made by make_fixture;
    // otherwise one is made for this run and removed after it.
    const char* given = std::getenv("JOYLARK_BENCH_MAME_DIR");
    if (!given)
        root = makeTempDir("joylark-bench");
    const std::filesystem::path mame = given ? std::filesystem::path(given) : root / "mame";
    // JOYLARK_BENCH_GAMES sets another size (bench/run.sh's growth table;
    // the labels of the figures still say 45,000), and
    // JOYLARK_BENCH_SCREENSHOTS=0 leaves the screenshots out.
    FixtureSizes sizes;
    if (const char* games = std::getenv("JOYLARK_BENCH_GAMES"))
        sizes.games = sizes.romEntries = std::atoi(games);
    if (const char* shots = std::getenv("JOYLARK_BENCH_SCREENSHOTS"))
        sizes.screenshots = std::string_view(shots) != "0";
    fixture = makeFullScaleFixture(mame, sizes);
    setAssign("MAME", mame.string());
    // PROGDIR: is the program's directory in the build tree: its images,
    // and no gamelist.
    setAssign("PROGDIR", JOYLARK_BENCH_PROGDIR);
    loaded = loadRecord();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    loaded.reset();
    if (!root.empty())
        removeDirectory(root);
    return 0;
}
