// libFuzzer target for MAME's ini files as Joylark edits them (mame.ini,
// NAME.ini, the -showconfig report). The input is the file's bytes, a
// first byte choosing the value set. Checks:
// - split and joined again, the file is byte for byte the input;
// - after an option is set, its value reads back as set, every line but
//   the one rewritten (or appended) is byte for byte as it was, and the
//   line before an appended one differs at most by the line end it gets;
// - setting it again changes nothing;
// - the report parser and the line splitter never fail on any bytes.
// Seeds: fuzz/corpus/mame_ini.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/installed_mame.h"
#include "settings/mame_ini.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr const char* values[] = {"0", "44100", "scanlines", "a b", "x#y", "", "\"q\""};
constexpr const char* keys[] = {"samplerate", "window", "effect", "frameskip"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const MameIniFile file = splitMameIni(bytes);
    check(joinMameIni(file) == bytes);
    (void)parseMameConfig(bytes);

    const std::string key = keys[choice % 4];
    const std::string value = values[(choice / 4) % 7];
    MameIniFile edited = file;
    const int before = findMameIniOption(file, key);
    setMameIniOption(edited, key, value);
    const int at = findMameIniOption(edited, key);
    // A value of nothing makes no option line MAME would read.
    if (!value.empty()) {
        check(at >= 0);
        check(mameIniValue(edited, key) == value);
    }
    if (before >= 0) {
        check(edited.lines.size() == file.lines.size());
        for (std::size_t i = 0; i < file.lines.size(); ++i)
            if (static_cast<int>(i) != before)
                check(edited.lines[i] == file.lines[i]);
    } else {
        check(edited.lines.size() == file.lines.size() + 1);
        for (std::size_t i = 0; i + 1 < file.lines.size(); ++i)
            check(edited.lines[i] == file.lines[i]);
        if (!file.lines.empty()) {
            const std::string& old = file.lines.back();
            const std::string& now = edited.lines[file.lines.size() - 1];
            check(now.compare(0, old.size(), old) == 0 && now.size() - old.size() <= 2);
        }
    }
    MameIniFile again = edited;
    setMameIniOption(again, key, value);
    if (!value.empty())
        check(joinMameIni(again) == joinMameIni(edited));
    return 0;
}
