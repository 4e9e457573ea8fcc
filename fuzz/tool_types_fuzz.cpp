// libFuzzer target for the tool types file. Any bytes must give tool types
// that, written back one NAME or NAME=value a line, read back the same;
// the start values and the MAME directory taken from them must fit.
// Seeds: fuzz/corpus/tool_types.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "entry/tool_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ToolTypes toolTypes = parseToolTypes(bytes);

    std::string written;
    for (const auto& [name, value] : toolTypes) {
        if (name.find_first_of("\n=") != std::string::npos)
            std::abort();
        if (value && value->find('\n') != std::string::npos)
            std::abort();
        if (name.empty() && !value)
            std::abort(); // blank lines are skipped
        written += name;
        if (value)
            written += "=" + *value;
        written += '\n';
    }
    if (parseToolTypes(written) != toolTypes)
        std::abort();

    (void)startValuesFromToolTypes(toolTypes);
    const auto mameDir = mameDirFromToolTypes(toolTypes);
    if (mameDir && mameDir->empty())
        std::abort();
    const auto found = findToolType(toolTypes, "MAMEDIR");
    if (mameDir && (!found || *found != mameDir))
        std::abort();
    return 0;
}
