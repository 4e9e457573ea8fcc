// The launch's argument vector: the emulator's program path, the set and
// the options, never a shell's command line.
#include "settings/launch.h"

#include "settings/executables.h"
#include "settings/number_format.h"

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
    argv.emplace_back(game.name);
    argv.emplace_back(o.autoFrameskip ? "-afs" : "-noafs");
    argv.emplace_back("-fs");
    argv.push_back(o.frameskipEnabled ? formatInteger(o.frameskip) : "0");
    argv.emplace_back(o.fullscreen ? "-fullscreen" : "-nofullscreen");
    argv.emplace_back("-sf");
    argv.push_back(formatInteger(o.sampleFreq));
    // Made afresh from the values: the texts shown may be stale while a
    // field is being edited.
    argv.emplace_back("-ws");
    argv.push_back(formatScale(o.scaleX));
    argv.emplace_back("-hs");
    argv.push_back(formatScale(o.scaleY));
    argv.emplace_back("-ef");
    argv.push_back(formatInteger(o.effect));
    argv.emplace_back(o.artwork ? "-art" : "-noart");
    if (o.artwork) {
        argv.emplace_back(o.backdrop ? "-backdrop" : "-nobackdrop");
        argv.emplace_back(o.overlay ? "-overlay" : "-nooverlay");
        argv.emplace_back(o.bezel ? "-bezel" : "-nobezel");
    }
    return argv;
}
