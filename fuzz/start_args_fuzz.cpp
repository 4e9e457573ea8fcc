// libFuzzer target for the start arguments: the bytes are a command line,
// one word per NUL-separated piece. Any line must give either an error or
// values that fit the options; a line without options gives exactly what
// the template gives for its words. Seeds: fuzz/corpus/start_args.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "entry/start_args.h"

namespace {

bool sameValues(const StartValues& a, const StartValues& b) {
    return a.width == b.width && a.height == b.height && a.screenshotWidth == b.screenshotWidth &&
           a.screenshotHeight == b.screenshotHeight && a.autoLoadGamePrefs == b.autoLoadGamePrefs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (bytes.empty())
        words.clear();

    std::vector<const char*> argv = {"joylark"};
    bool anyOption = false;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
        anyOption |= word.rfind("--", 0) == 0;
    }
    const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (line.error.empty()) {
        if (line.mameDir && line.mameDir->empty())
            std::abort();
        if (line.listView) {
            bool known = false;
            for (const char* view : listViews)
                known |= *line.listView == view;
            if (!known)
                std::abort();
        }
    }
    if (!anyOption &&
        (!line.error.empty() || !sameValues(line.values, parseTemplateArguments(words))))
        std::abort();
    return 0;
}
