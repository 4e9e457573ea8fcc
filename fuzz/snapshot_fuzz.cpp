// libFuzzer target for the choice of a set's snapshot on the installed
// MAME. The input is a snapname pattern and a set name, split at the first
// zero byte, over a fixed snapshot folder made once under TMPDIR and
// removed when the fuzzer ends. Checks:
// the choice is a PNG picture in that folder or "MAME:NAME.png", never a
// file outside the snapshot folders (a pattern of fixed text may name the
// same picture for every set, as it does for MAME).
// Seeds: fuzz/corpus/snapshot.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/mame_snapshots.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

std::string makeSnapshots() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/joylark-snap-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    std::filesystem::create_directories(pattern + "/snap/pacman");
    for (const char* name : {"snap/pacman/0000.png", "snap/pacman/0012.png", "snap/galaga.png",
                             "snap/pacman.png", "outside.png"})
        std::ofstream(pattern + "/" + name) << "x";
    return pattern;
}

struct Snapshots {
    const std::string root = makeSnapshots();
    ~Snapshots() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Snapshots snapshots;
    const std::string& root = snapshots.root;
    static const std::vector<std::string> directories = {root + "/missing", root + "/snap"};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = input.find('\0');
    const std::string_view snapname = input.substr(0, zero);
    const std::string_view setName =
        zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

    const std::string path = mameSnapshotPath(directories, snapname, setName);
    const std::string fallback = "MAME:" + std::string(setName) + ".png";
    if (path != fallback) {
        check(path.starts_with(root + "/snap/"));
        check(path.ends_with(".png"));
    }
    return 0;
}
