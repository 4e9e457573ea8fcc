// The launch's argument vector: the emulator's program path, the set and
// the options, never a shell's command line.
#include "settings/launch.h"

#include "settings/executables.h"
#include "settings/option_table.h"

const char* executableName(std::uint8_t kind) {
    return isKnownExecutable(kind) ? executableOf(kind).name : "";
}

std::vector<std::string> launchArguments(const EmulatorOptions& o, std::uint8_t executable,
                                         const GameEntry& game) {
    if (!isKnownExecutable(executable))
        return {};
    std::vector<std::string> argv;
    argv.reserve(24);
    argv.emplace_back(executableOf(executable).path);
    argv.emplace_back(game.name());
    // Made afresh from the values: the texts shown may be stale while a
    // field is being edited.
    for (const OptionSpec& option : optionTable) {
        if (option.partOfArtwork && !o.artwork)
            continue;
        const std::string value = optionValueText(o, option.slot);
        if (option.kind == OptionKind::Switch) {
            argv.push_back((value == "0" ? "-no" : "-") + std::string(option.launchWord));
        } else {
            argv.push_back("-" + std::string(option.launchWord));
            argv.push_back(value);
        }
    }
    return argv;
}
