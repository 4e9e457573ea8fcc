// Speed and memory of the catalogue at the size of a current emulator:
// a 45,000-line gamelist of about 2.5 MB, a ROM directory of 45,000 sets,
// 10,000 sets in the categories. The moves at 45,000 rows are timed by
// full_scale_bench.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "catalogue/category_views.h"
#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_operations.h"
#include "fixture.h"
#include "host/assigns.h"
#include "settings/app_context.h"

// Every allocation of the program is counted, so that the memory a
// catalogue holds can be read off as the difference of two counts.
namespace {
// The sum of the sizes asked for and not yet released; the headers and malloc's own rounding are
// left out.
std::size_t liveBytes = 0;
// Each block starts with the size asked for. That takes a whole alignment unit although the size
// itself may be smaller, so the pointer handed out behind it is still aligned for every ordinary
// type, as operator new must promise.
constexpr std::size_t header = alignof(std::max_align_t);

// Writes the size in front of the block, so that release can subtract the same figure without
// being told it.
void* counted(std::size_t size) {
    void* block = std::malloc(size + header);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes += size;
    return static_cast<char*>(block) + header;
}
// Deleting null must do nothing, and there is no header in front of null to read.
void release(void* p) noexcept {
    if (!p)
        return;
    void* block = static_cast<char*>(p) - header;
    // Read before the free, because the size lies inside the block.
    liveBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}
} // namespace

// All the forms below go through counted and release as a pair. A block from one and freed by
// other means would hand free() a pointer that malloc never returned, being header bytes too far
// on.
void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // counted throws when malloc fails; an exception leaving this noexcept function would end the
    // program, so the failure becomes the null pointer that nothrow callers expect.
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
// The size passed by the compiler is not needed, as the header holds it.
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

// The full-scale MAME directory, made by the shared fixture: the
// gamelist, the ROM directory, rc files and the categories (romlists).
std::filesystem::path root;
FullScaleFixture fixture;

// The record after start-up: catalogue, scan and categories.
AppContext* started = nullptr;

// Back to the state straight after the scan, whose rows were saved.
void restoreScannedRows(AppContext& context, const std::vector<RomListNode>& scannedRows) {
    // readRomLists spreads rows over the other lists, so all of them are emptied; otherwise a pass
    // would start from the outcome of the one before.
    for (RowList& list : context.categories.lists)
        list.rows.clear();
    context.categories[ListAvailable].rows.reserve(scannedRows.size());
    for (const RomListNode& row : scannedRows)
        context.categories[ListAvailable].rows.push_back(std::make_unique<RomListNode>(row));
    for (int view = ViewPreferred; view < ViewCount; ++view)
        context.categories.selections[view] = nullptr;
    showView(context.categories, ViewAvailable);
}

// The order matters: the files must exist and MAME: must point at them before anything is read,
// the scan looks sets up in the catalogue, and the categories are read against the scanned sets.
void setUp() {
    root = makeTempDir("joylark-bench");
    FixtureSizes sizes;
    sizes.screenshots = false;
    fixture = makeFullScaleFixture(root / "mame", sizes);
    setAssign("MAME", (root / "mame").string());
    setAssign("PROGDIR", (root / "progdir").string()); // no gamelist there

    started = new AppContext;
    readGameList(started->catalogue);
    scanRomFolders(started->romSets, started->catalogue, started->categories[ListAvailable],
                   RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"});
    started->categories.view = ViewAvailable;
    readRomLists(started->categories, started->romSets);
    started->categories.selections[ViewAvailable] = started->categories[ListAvailable].first();
    started->categories.selected = started->categories.selections[ViewAvailable];
}

void BM_readGameList(benchmark::State& state) {
    GameList catalogue;
    for (auto _ : state)
        benchmark::DoNotOptimize(readGameList(catalogue));

    // Memory held: what a fresh catalogue keeps once the file is read.
    clearGameList(catalogue);
    // Taken after the loop's catalogue was emptied, so that the difference belongs to the fresh
    // one alone.
    const std::size_t before = liveBytes;
    // malloc's own figure for bytes in use includes headers and rounding, so it shows what
    // liveBytes leaves out.
    const std::size_t mallocBefore = mallinfo2().uordblks;
    {
        GameList measured;
        readGameList(measured);
        // Both differences are taken before the first counter is stored, since adding a counter
        // allocates memory too.
        const std::size_t held = liveBytes - before;
        const std::size_t mallocHeld = mallinfo2().uordblks - mallocBefore;
        state.counters["entries"] = static_cast<double>(measured.entries.size());
        state.counters["fileBytes"] = static_cast<double>(fixture.gamelistBytes);
        state.counters["heldBytes"] = static_cast<double>(held);
        // A ratio: 5 MB held for a file of 2.5 MB would show as 2.
        state.counters["heldPerFileByte"] =
            static_cast<double>(held) / static_cast<double>(fixture.gamelistBytes);
        state.counters["mallocPerFileByte"] =
            static_cast<double>(mallocHeld) / static_cast<double>(fixture.gamelistBytes);
    }
}
BENCHMARK(BM_readGameList)->Unit(benchmark::kMillisecond);

void BM_scanRomDirectory(benchmark::State& state) {
    AppContext& context = *started;
    RowList startedRows;
    // The rows of the shared record are set aside, so the scan fills an empty list; they go back
    // after the loop for the benchmarks that follow.
    std::swap(context.categories[ListAvailable], startedRows);
    // A table of its own, because the rows set aside still point at entries in the record's
    // romSets.
    GameList romSets;
    for (auto _ : state) {
        scanRomFolders(romSets, context.catalogue, context.categories[ListAvailable],
                       RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"});
        // Emptying is not timed. The row count is read first, and the rows go before the sets they
        // point at.
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(context.categories[ListAvailable].size());
        context.categories[ListAvailable].rows.clear();
        clearGameList(romSets);
        state.ResumeTiming();
    }
    std::swap(context.categories[ListAvailable], startedRows);
}
BENCHMARK(BM_scanRomDirectory)->Unit(benchmark::kMillisecond);

// Works on a record of its own, since each pass changes the lists and the shared record must stay
// as setUp left it.
void BM_readRomLists(benchmark::State& state) {
    AppContext context;
    readGameList(context.catalogue);
    scanRomFolders(context.romSets, context.catalogue, context.categories[ListAvailable],
                   RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"});
    // Copies by value, taken before the first pass, from which every pass gets its rows again.
    std::vector<RomListNode> scannedRows;
    for (const auto& row : context.categories[ListAvailable].rows)
        scannedRows.push_back(*row);
    for (auto _ : state) {
        state.PauseTiming();
        restoreScannedRows(context, scannedRows);
        state.ResumeTiming();
        readRomLists(context.categories, context.romSets);
    }
    state.counters["preferred"] = static_cast<double>(context.categories[ListPreferred].size());
    state.counters["hidden"] = static_cast<double>(context.categories[ListHidden].size());
}
BENCHMARK(BM_readRomLists)->Unit(benchmark::kMillisecond);

void BM_writeRomLists(benchmark::State& state) {
    for (auto _ : state)
        writeRomLists(started->categories);
}
BENCHMARK(BM_writeRomLists)->Unit(benchmark::kMillisecond);

// Makes the text alone from the same categories that BM_writeRomLists writes, so the two figures
// show what the file adds.
void BM_formatRomLists(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(formatRomLists(started->categories));
}
BENCHMARK(BM_formatRomLists)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Comes after the arguments are checked, so a mistyped option ends the run before a directory
    // is made.
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete started;
    removeDirectory(root);
    return 0;
}
