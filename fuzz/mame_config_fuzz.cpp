// libFuzzer target for MAME's -showconfig report and the directories made
// from its path options. The input is the report's bytes. Checks: each
// option name is there once (the last line of a name wins); the
// directories of every option are absolute, none empty, none ending in a
// slash but "/" itself; expanding a path never fails on any bytes.
// Seeds: fuzz/corpus/mame_config.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "host/installed_mame.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

const char* environment(const char* name) {
    if (std::strcmp(name, "HOME") == 0)
        return "/home/user";
    if (std::strcmp(name, "EMPTY") == 0)
        return "";
    if (std::strcmp(name, "REL") == 0)
        return "rel/dir";
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MameConfig config = parseMameConfig(bytes);
    std::set<std::string_view> names;
    for (const auto& [name, value] : config.options) {
        check(names.insert(name).second);
        check(mameOption(config, name) == &value);
        for (const std::string& directory : mameDirectories(value, "/work/mame", environment)) {
            check(!directory.empty() && directory.front() == '/');
            check(directory == "/" || directory.back() != '/');
        }
        (void)expandMamePath(value, environment);
    }
    return 0;
}
