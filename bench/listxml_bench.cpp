// MAME's machine listing read from a file as it would come from MAME: in
// pieces of 64 KB, every machine kept. Prints the CPU time and the rate;
// bench/listxml.sh puts them beside expat's own xmlwf and xmllint on the
// same file.
//
//   listxml_bench FILE        (FILE: the output of mame -listxml)
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "catalogue/listxml_reader.h"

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
    return whole ? 0 : 1;
}
