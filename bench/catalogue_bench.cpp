// Speed and memory of the catalogue at the size of a current emulator:
// a 45,000-line gamelist of about 2.5 MB, a ROM directory of 45,000 sets,
// 10,000 sets in the categories, and the moves at 45,000 rows.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/category_views.h"
#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_operations.h"
#include "host/assigns.h"

// Every allocation of the program is counted, so that the memory a
// catalogue holds can be read off as the difference of two counts.
namespace {
std::size_t liveBytes = 0;
constexpr std::size_t header = alignof(std::max_align_t);

void* counted(std::size_t size) {
    void* block = std::malloc(size + header);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes += size;
    return static_cast<char*>(block) + header;
}
void release(void* p) noexcept {
    if (!p)
        return;
    void* block = static_cast<char*>(p) - header;
    liveBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace {

constexpr int gameCount = 45000;
constexpr int rcCount = 2000;

std::filesystem::path root;
std::vector<std::string> setNames;
std::uintmax_t gamelistSize = 0;

// The record after start-up: catalogue, scan and categories.
AppContext* started = nullptr;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A listing as a current emulator writes it: a header line, then names
// padded to 18 columns and the description in quotes.
void makeGamelist(std::mt19937& random) {
    const char* words[] = {"Super",        "Pac",          "Man",    "Galaxian",    "Street",
                           "Fighter",      "II",           "Turbo",  "World",       "Cup",
                           "(Japan)",      "(US, rev. B)", "Deluxe", "Caf\xc3\xa9", "Bl\xe9",
                           "Championship", "Edition",      "'98",    "Dragon",      "Ninja",
                           "bootleg",      "set 2",        "[hack]", "Plus"};
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::unordered_set<std::string> used;
    std::vector<std::string> descriptions;
    std::string text = "Name:             Description:\n";
    while (static_cast<int>(setNames.size()) < gameCount) {
        std::string name;
        const int length = 3 + static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i)
            name += alphabet[random() % 36];
        if (!used.insert(name).second)
            continue;

        std::string description;
        if (!descriptions.empty() && random() % 20 == 0) {
            description = descriptions[random() % descriptions.size()];
        } else {
            const std::size_t wanted = 20 + random() % (random() % 4 == 0 ? 41 : 26);
            while (description.size() < wanted) {
                if (!description.empty())
                    description += ' ';
                description += words[random() % std::size(words)];
            }
            description.resize(wanted);
        }
        descriptions.push_back(description);
        setNames.push_back(name);
        text += name;
        text.append(name.size() < 18 ? 18 - name.size() : 1, ' ');
        text += '"' + description + "\"\n";
    }
    writeFile(root / "mame" / "gamelist", text);
    gamelistSize = text.size();
}

// Three in four sets as .zip archives, the rest as directories; own
// settings for some.
void makeRomDirectory() {
    const auto roms = root / "mame" / "roms";
    const auto rc = root / "mame" / "rc";
    std::filesystem::create_directories(roms);
    std::filesystem::create_directories(rc);
    for (int i = 0; i < gameCount; ++i) {
        if (i % 4 == 3)
            std::filesystem::create_directory(roms / setNames[i]);
        else
            std::fclose(std::fopen((roms / (setNames[i] + ".zip")).c_str(), "w"));
    }
    for (int i = 0; i < rcCount; ++i)
        std::fclose(std::fopen((rc / (setNames[i * 7] + "rc")).c_str(), "w"));
}

// 10,000 sets in all eight sections, as the program writes them: 2,000
// hidden (some of them remembered as preferred, working or non-working),
// and 8,000 shown ones preferred, working or non-working.
void makeRomLists() {
    std::vector<std::string> sections[8];
    for (int k = 0; k < 10000; ++k) {
        const std::string& set = setNames[(k * 4 + 1) % gameCount];
        if (k < 2000) {
            sections[0].push_back(set);
            if (k % 4 == 1)
                sections[2].push_back(set);
            if (k % 4 == 2)
                sections[4].push_back(set);
            if (k % 4 == 3)
                sections[6].push_back(set);
            sections[7].push_back(set);
        } else if (k < 5000) {
            sections[1].push_back(set);
            if (k % 2)
                sections[3].push_back(set);
        } else if (k < 8000) {
            sections[3].push_back(set);
        } else {
            sections[5].push_back(set);
        }
    }
    std::string text;
    for (int s = 0; s < 8; ++s) {
        text += romListHeaders[s];
        text += '\n';
        for (const std::string& set : sections[s])
            text += set + '\n';
    }
    writeFile(root / "mame" / "romlists", text);
}

// Back to the state straight after the scan, whose rows were saved.
void restoreScannedRows(AppContext& context, const std::vector<RomListNode>& scannedRows) {
    for (RowList* list :
         {&context.availableList, &context.hiddenRomsList, &context.preferredList,
          &context.hiddenPreferredList, &context.workingList, &context.hiddenWorkingList,
          &context.nonWorkingList, &context.hiddenNonWorkingList, &context.hiddenList})
        list->rows.clear();
    context.availableList.rows.reserve(scannedRows.size());
    for (const RomListNode& row : scannedRows)
        context.availableList.rows.push_back(std::make_unique<RomListNode>(row));
    context.preferredSelection = context.workingSelection = context.nonWorkingSelection =
        context.hiddenSelection = nullptr;
    showView(context, ViewAvailable);
}

void setUp() {
    char pattern[] = "/tmp/joylark-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    root = pattern;
    std::filesystem::create_directories(root / "mame");
    setAssign("MAME", (root / "mame").string());
    setAssign("PROGDIR", (root / "progdir").string()); // no gamelist there
    std::mt19937 random(20071102);
    makeGamelist(random);
    makeRomDirectory();
    makeRomLists();

    started = new AppContext;
    readGameList(started->catalogue);
    scanRomDirectory(started->romSets, *started, "MAME:roms");
    started->currentList = &started->availableList;
    readRomLists(*started);
    started->availableSelection = started->availableList.first();
    started->selectedNode = started->availableSelection;
}

// A set in the given state, for the moves.
const std::string& setAt(int k) {
    return setNames[(k * 4 + 1) % gameCount];
}
const std::string& plainSet() {
    return setNames[2];
} // in no category

void select(AppContext& context, int view, const std::string& name) {
    showView(context, view);
    context.selectedNode = findRowByName(context, *context.currentList, name);
    selectionOfView(context, view) = context.selectedNode;
    if (!context.selectedNode)
        std::abort();
}

void BM_readGameList(benchmark::State& state) {
    GameList catalogue;
    for (auto _ : state)
        benchmark::DoNotOptimize(readGameList(catalogue));

    // Memory held: what a fresh catalogue keeps once the file is read.
    clearGameList(catalogue);
    const std::size_t before = liveBytes;
    const std::size_t mallocBefore = mallinfo2().uordblks;
    {
        GameList measured;
        readGameList(measured);
        const std::size_t held = liveBytes - before;
        const std::size_t mallocHeld = mallinfo2().uordblks - mallocBefore;
        state.counters["entries"] = static_cast<double>(measured.entries.size());
        state.counters["fileBytes"] = static_cast<double>(gamelistSize);
        state.counters["heldBytes"] = static_cast<double>(held);
        state.counters["heldPerFileByte"] =
            static_cast<double>(held) / static_cast<double>(gamelistSize);
        state.counters["mallocPerFileByte"] =
            static_cast<double>(mallocHeld) / static_cast<double>(gamelistSize);
    }
}
BENCHMARK(BM_readGameList)->Unit(benchmark::kMillisecond);

void BM_scanRomDirectory(benchmark::State& state) {
    AppContext& context = *started;
    RowList startedRows;
    std::swap(context.availableList, startedRows);
    GameList romSets;
    for (auto _ : state) {
        scanRomDirectory(romSets, context, "MAME:roms");
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(context.availableList.size());
        context.availableList.rows.clear();
        clearGameList(romSets);
        state.ResumeTiming();
    }
    std::swap(context.availableList, startedRows);
}
BENCHMARK(BM_scanRomDirectory)->Unit(benchmark::kMillisecond);

void BM_readRomLists(benchmark::State& state) {
    AppContext context;
    readGameList(context.catalogue);
    scanRomDirectory(context.romSets, context, "MAME:roms");
    std::vector<RomListNode> scannedRows;
    for (const auto& row : context.availableList.rows)
        scannedRows.push_back(*row);
    for (auto _ : state) {
        state.PauseTiming();
        restoreScannedRows(context, scannedRows);
        state.ResumeTiming();
        readRomLists(context);
    }
    state.counters["preferred"] = static_cast<double>(context.preferredList.size());
    state.counters["hidden"] = static_cast<double>(context.hiddenList.size());
}
BENCHMARK(BM_readRomLists)->Unit(benchmark::kMillisecond);

void BM_writeRomLists(benchmark::State& state) {
    for (auto _ : state)
        writeRomLists(*started);
}
BENCHMARK(BM_writeRomLists)->Unit(benchmark::kMillisecond);

void BM_formatRomLists(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(formatRomLists(*started));
}
BENCHMARK(BM_formatRomLists)->Unit(benchmark::kMillisecond);

// Each move is timed alone; the move that undoes it runs untimed.
template <class Prepare, class Move, class Undo>
void timeMove(benchmark::State& state, Prepare prepare, Move move, Undo undo) {
    AppContext& context = *started;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(context);
        state.ResumeTiming();
        move(context);
        state.PauseTiming();
        undo(context);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(context.availableList.size());
}

void BM_preferGame(benchmark::State& state) {
    timeMove(
        state, [](AppContext& c) { select(c, ViewAvailable, plainSet()); }, preferGame,
        [](AppContext& c) {
            select(c, ViewPreferred, plainSet());
            deleteGameFromView(c);
        });
}
BENCHMARK(BM_preferGame)->Unit(benchmark::kMicrosecond);

void BM_markGameWorking(benchmark::State& state) {
    // A non-working set: marking it working also takes it out of Non-Working.
    timeMove(
        state, [](AppContext& c) { select(c, ViewAvailable, setAt(8500)); }, markGameWorking,
        [](AppContext& c) {
            select(c, ViewWorking, setAt(8500));
            markGameNonWorking(c);
        });
}
BENCHMARK(BM_markGameWorking)->Unit(benchmark::kMicrosecond);

void BM_markGameNonWorking(benchmark::State& state) {
    timeMove(
        state, [](AppContext& c) { select(c, ViewAvailable, setAt(6000)); }, markGameNonWorking,
        [](AppContext& c) {
            select(c, ViewNonWorking, setAt(6000));
            markGameWorking(c);
        });
}
BENCHMARK(BM_markGameNonWorking)->Unit(benchmark::kMicrosecond);

void BM_hideGame(benchmark::State& state) {
    // A set that is preferred and working: hiding visits every pair of lists.
    timeMove(
        state, [](AppContext& c) { select(c, ViewAvailable, setAt(2001)); }, hideGame,
        [](AppContext& c) {
            select(c, ViewHidden, setAt(2001));
            deleteGameFromView(c);
        });
}
BENCHMARK(BM_hideGame)->Unit(benchmark::kMicrosecond);

void BM_deleteGameFromView(benchmark::State& state) {
    // Un-hiding, in view 4, a set that was preferred and working.
    AppContext& context = *started;
    select(context, ViewAvailable, setAt(2001));
    hideGame(context);
    timeMove(
        state, [](AppContext& c) { select(c, ViewHidden, setAt(2001)); }, deleteGameFromView,
        [](AppContext& c) {
            select(c, ViewAvailable, setAt(2001));
            hideGame(c);
        });
    select(context, ViewHidden, setAt(2001));
    deleteGameFromView(context);
}
BENCHMARK(BM_deleteGameFromView)->Unit(benchmark::kMicrosecond);

void BM_setMark(benchmark::State& state) {
    AppContext& context = *started;
    const RomListNode* row = findRowByName(context, context.availableList, setAt(2001));
    bool on = false;
    for (auto _ : state) {
        setMark(context, *row, Mark::OwnSettings, on);
        on = !on;
    }
    setMark(context, *row, Mark::OwnSettings, false);
}
BENCHMARK(BM_setMark)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete started;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
