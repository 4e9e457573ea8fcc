// What the installed MAME adds to the start: asking MAME for its
// configuration (mame -showconfig) and scanning every directory of its
// rompath, at 45,000 sets on disk in three directories (directories, .zip
// and .7z, some sets in two of them). Target: both together at most
// 150 ms. The MAME asked is the one a start would find ("mame" on PATH,
// else /usr/games/mame); without one, the report comes from a stand-in
// that prints a recorded report, and the figure says so. With a real MAME,
// also the first start's listing (mame -listfull) against its floor.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "fixture.h"
#include "host/child_process.h"
#include "host/command_output.h"
#include "host/installed_mame.h"

namespace {

namespace fs = std::filesystem;

struct Scene {
    fs::path root;
    std::string program;
    bool realMame = false;
    GameList catalogue;
    std::vector<std::string> iniDirectories;
};

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

Scene& scene() {
    static Scene s = [] {
        Scene made;
        made.root = makeTempDir("joylark-installed-bench");
        const auto games = fixtureGames(45000);
        parseGameList(made.catalogue, formatListFull(games));

        // 45,000 sets in three directories, every tenth of the second and
        // third directories also in the one before.
        const char* const endings[] = {"", ".zip", ".7z"};
        for (int d = 0; d < 3; ++d) {
            const fs::path directory = made.root / ("roms" + std::to_string(d));
            fs::create_directories(directory);
            for (int i = d * 15000; i < (d + 1) * 15000; ++i) {
                const std::string& set = games[static_cast<std::size_t>(i)].first;
                const int kind = i % 3;
                if (kind == 0)
                    fs::create_directory(directory / set);
                else
                    writeBytes(directory / (set + endings[kind]), "");
                if (d > 0 && i % 10 == 0)
                    writeBytes(made.root / ("roms" + std::to_string(d - 1)) / (set + ".zip"), "");
            }
        }
        fs::create_directories(made.root / "ini");
        for (int i = 0; i < 2000; ++i)
            writeBytes(made.root / "ini" / (games[static_cast<std::size_t>(i * 20)].first + ".ini"),
                       "");
        made.iniDirectories = {(made.root / "ini").string()};

        const char* path = std::getenv("PATH");
        std::optional<std::string> mame = findProgram("mame", path ? path : "");
        if (!mame)
            mame = findProgram("/usr/games/mame", "");
        if (mame) {
            made.program = *mame;
            made.realMame = true;
        } else {
            writeBytes(made.root / "report", "rompath roms0;roms1;roms2\ninipath ini\n");
            writeBytes(made.root / "mame", "#!/bin/sh\ncat report\n");
            ::chmod((made.root / "mame").c_str(), 0755);
            made.program = (made.root / "mame").string();
        }
        return made;
    }();
    return s;
}

const std::string rompath = "roms0;roms1;roms2";

// The scan of what the report names; what it made is released outside the
// time measured, as the program keeps it to its end.
void scanOnce(Scene& s, benchmark::State& state) {
    const EnvironmentLookup environment = processEnvironment();
    const std::vector<std::string> directories =
        mameDirectories(rompath, s.root.string(), environment);
    auto romSets = std::make_unique<GameList>();
    auto rows = std::make_unique<RowList>();
    scanRomFolders(*romSets, s.catalogue, *rows,
                   RomScanSource{directories, true, s.iniDirectories, ".ini"});
    state.PauseTiming();
    state.counters["rows"] = static_cast<double>(rows->size());
    rows.reset();
    romSets.reset();
    state.ResumeTiming();
}

void BM_showConfig(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        std::optional<MameConfig> config = readMameConfig(s.program, s.root.string(), {});
        benchmark::DoNotOptimize(config);
    }
    state.counters["realMame"] = s.realMame ? 1 : 0;
}
BENCHMARK(BM_showConfig)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_scanRomPath(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state)
        scanOnce(s, state);
}
// A report of many option names (a hostile or broken MAME): read in time
// linear in its size. 20,000 and 100,000 names, each named twice.
void BM_parseManyOptionNames(benchmark::State& state) {
    std::string report;
    for (int round = 0; round < 2; ++round)
        for (long i = 0; i < state.range(0); ++i)
            report += "option" + std::to_string(i) + "                 value" +
                      std::to_string(round) + "\n";
    for (auto _ : state) {
        MameConfig config = parseMameConfig(report);
        benchmark::DoNotOptimize(config);
    }
    state.counters["names"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_parseManyOptionNames)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_scanRomPath)->Unit(benchmark::kMillisecond);

// What a start pays: the report, then the scan of what it names.
void BM_showConfigAndScan(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        std::optional<MameConfig> config = readMameConfig(s.program, s.root.string(), {});
        benchmark::DoNotOptimize(config);
        scanOnce(s, state);
    }
    state.counters["realMame"] = s.realMame ? 1 : 0;
}
BENCHMARK(BM_showConfigAndScan)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first start's listing: mame -listfull read through a pipe into a
// file that replaces the gamelist, beside its floor, MAME writing into the
// file itself (mame -listfull > file). The counters give the CPU time of
// the reader (this process) and of MAME per listing. Only with a real MAME.
double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void listFull(benchmark::State& state, bool throughThePipe) {
    Scene& s = scene();
    if (!s.realMame) {
        state.SkipWithError("no installed MAME");
        return;
    }
    const std::string target = (s.root / "listfull").string();
    const double ownBefore = cpuSeconds(RUSAGE_SELF);
    const double mameBefore = cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        if (throughThePipe) {
            const CommandOutputResult result = replaceFileWithCommandOutput(
                {s.program, "-listfull"}, s.root.string(), target, {}, {64 << 20, 1000000});
            if (!result.replaced)
                state.SkipWithError("the listing did not replace the file");
        } else {
            ProcessIo io;
            io.stdoutFile = target;
            runProcess({s.program, "-listfull"}, s.root.string(), io);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ownCpuMs"] = (cpuSeconds(RUSAGE_SELF) - ownBefore) * 1000 / n;
    state.counters["mameCpuMs"] = (cpuSeconds(RUSAGE_CHILDREN) - mameBefore) * 1000 / n;
}
void BM_listFullIntoGamelist(benchmark::State& state) {
    listFull(state, true);
}
void BM_listFullIntoFileFloor(benchmark::State& state) {
    listFull(state, false);
}
BENCHMARK(BM_listFullIntoGamelist)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_listFullIntoFileFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// A child that writes as fast as it can (256 MB from /dev/zero in large
// writes): the reader's rests must not hold it back. Beside it, head
// writing the same bytes straight into /dev/null.
void childOutput(benchmark::State& state, bool throughThePipe) {
    const std::string command = "head -c 268435456 /dev/zero";
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (throughThePipe) {
            ProcessIo io;
            io.onStdout = [&bytes](std::string_view b) { bytes += b.size(); };
            runProcess({"/bin/sh", "-c", command}, "/", io);
        } else {
            ProcessIo io;
            io.stdoutFile = "/dev/null";
            runProcess({"/bin/sh", "-c", command}, "/", io);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 268435456);
    benchmark::DoNotOptimize(bytes);
}
void BM_fastChildOutput(benchmark::State& state) {
    childOutput(state, true);
}
void BM_fastChildOutputFloor(benchmark::State& state) {
    childOutput(state, false);
}
BENCHMARK(BM_fastChildOutput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_fastChildOutputFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeDirectory(scene().root);
    return 0;
}
