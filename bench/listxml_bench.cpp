// MAME's machine listing read from a file as it would come from MAME: in
// pieces of 64 KB, every machine kept. Prints the CPU time and the rate;
// bench/listxml.sh puts them beside expat's own xmlwf and xmllint on the
// same file. Then the facts of every machine saved as the cache (in
// $TMPDIR) and loaded again: the median of eleven loads.
//
//   listxml_bench FILE        (FILE: the output of mame -listxml)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/facts_cache.h"
#include "catalogue/listxml_reader.h"
#include "catalogue/row_filter.h"
#include "common/temp_dir.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: listxml_bench FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "listxml_bench: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<char> piece(64 * 1024);
    const double start = cpuSeconds();
    ListXmlReader reader;
    std::size_t bytes = 0;
    bool whole = true;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes += got;
        whole = reader.feed({piece.data(), got}) && whole;
    }
    whole = reader.finish() && whole;
    const FactsTable table = reader.take();
    const double cpu = cpuSeconds() - start;
    std::printf("listxml parse: %zu bytes, %zu machines, %s, %.3f s CPU, %.1f MB/s\n", bytes,
                table.machines.size(), whole ? "whole" : "NOT WHOLE", cpu,
                double(bytes) / 1e6 / cpu);
    if (!whole)
        return 1;

    const TempDir scratch("joylark-bench-facts");
    const std::string path = scratch / "facts";
    const FileIdentity program{argv[1], 1, bytes, 2, 3, 4, 5};
    if (saveFactsCache(path, program, table) != WriteResult::Ok) {
        std::fprintf(stderr, "listxml_bench: cannot write %s\n", path.c_str());
        return 1;
    }
    std::vector<double> loads;
    std::size_t loaded = 0;
    for (int i = 0; i < 11; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::optional<FactsTable> back = loadFactsCache(path, program);
        loads.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        loaded = back ? back->machines.size() : 0;
    }
    std::sort(loads.begin(), loads.end());
    std::printf("facts cache load: %zu sets, %zu bytes, %.2f ms (median of 11)\n", loaded,
                static_cast<std::size_t>(readWholeFile(path)->size()), loads[5]);

    // The filter over every machine as a row, with the facts: one text
    // each, as typed whole (every row tested), the median of eleven.
    GameList sets;
    for (const MachineFacts& m : table.machines)
        appendGameEntry(sets, table.nameOf(m), table.nameOf(m));
    GameFacts facts;
    attachFacts(facts, std::make_shared<const FactsTable>(table), sets);
    RowList rows;
    std::vector<std::unique_ptr<RomListNode>> made;
    for (const GameEntry& entry : sets.entries) {
        auto row = std::make_unique<RomListNode>();
        row->entry = &entry;
        row->sortKey = entry.description();
        made.push_back(std::move(row));
    }
    insertSortedAll(rows, std::move(made));
    for (const char* text : {"pac", "year:1980-1985", "maker:namco -clone", "status:working parent",
                             "vertical players:2 -mechanical", "control:trackball", "pac clone"}) {
        RowFilter filter;
        filter.facts = &facts;
        std::vector<double> times;
        for (int i = 0; i < 11; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            setFilterText(filter, rows, "");
            setFilterText(filter, rows, text);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        std::sort(times.begin(), times.end());
        std::printf("filter \"%s\" over %zu rows: %zu shown, %.2f ms (median of 11)\n", text,
                    rows.size(), shownCount(filter, rows), times[5]);
    }
    return loaded == table.machines.size() ? 0 : 1;
}
