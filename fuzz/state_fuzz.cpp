// libFuzzer target for the remembered state ($XDG_STATE_HOME/joylark/state).
// The input is the file's bytes. Checks: the reader never fails; once
// written, a state read from any file is written the same at every later
// quit (the first write may turn a line break inside a value into a
// space); a view is one of the five; a window has a size.
// Seeds: fuzz/corpus/state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/state_file.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RememberedState state = parseState(bytes);
    check(state.view >= 0 && state.view <= 4);
    if (state.window)
        check(state.window->width > 0 && state.window->height > 0);
    const std::string written = formatState(state);
    check(formatState(parseState(written)) == written);
    return 0;
}
