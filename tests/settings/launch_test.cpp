// The launch's argument vector from the options.
#include "settings/launch.h"

#include <sys/stat.h>

#include <functional>

#include "catalogue/game_list.h"
#include "host/child_process.h"
#include "settings_fixture.h"

namespace {

// Builds argument vectors from emulator options, an executable number and a game, and compares
// them with what is expected. The table test joins each vector into one text, which is easy to
// read but hides where one argument ends and the next begins. The second test compares the vector
// itself to cover that. Neither starts a process.
struct CommandCase {
    const char* what;
    std::uint8_t executable;
    const char* game;
    std::function<void(EmulatorOptions&)> change;
    const char* command;
};

TEST(LaunchArguments, CommandFromTheOptions) {
    const auto none = [](EmulatorOptions&) {};
    // Frameskip 5 while disabled gives "-fs 0", and 3 while enabled gives "-fs 3", even beside
    // "-afs". Scale 1.2 is held as slightly less than 1.2 and comes out as 1.19999999, its further
    // decimals cut and not rounded, while 0.5 is exact and stays as it is. Executables 0 and 4
    // name no emulator, so their command is empty.
    const CommandCase cases[] = {
        {"start values", 1, "pacman", none,
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"artwork off hides its three kinds", 1, "pacman",
         [](EmulatorOptions& o) { o.backdrop = 0, o.overlay = 1, o.bezel = 0; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"artwork on with its three kinds", 1, "pacman",
         [](EmulatorOptions& o) { o.artwork = 1, o.backdrop = 0, o.overlay = 1, o.bezel = 0; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -art "
         "-nobackdrop -overlay -nobezel"},
        {"a disabled frameskip is 0", 1, "pacman",
         [](EmulatorOptions& o) { o.frameskipEnabled = 0, o.frameskip = 5; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"auto and fixed frameskip", 1, "pacman",
         [](EmulatorOptions& o) { o.autoFrameskip = 1, o.frameskipEnabled = 1, o.frameskip = 3; },
         "MAME:xMAME.SDL pacman -afs -fs 3 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"scales from the values, not the texts", 1, "pacman",
         [](EmulatorOptions& o) { o.scaleX = 1.2, o.scaleY = 0.5, o.scaleXText = "9"; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1.19999999 -hs 0.5 -ef 0 "
         "-noart"},
        {"NeoMAME", 2, "galaga", none,
         "MAME:xNeoMAME.SDL galaga -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"CpMAME", 3, "sf2",
         [](EmulatorOptions& o) { o.fullscreen = 0, o.sampleFreq = 22050, o.effect = 7; },
         "MAME:xCpMAME.SDL sf2 -noafs -fs 0 -nofullscreen -sf 22050 -ws 1 -hs 1 -ef 7 -noart"},
        {"no executable", 0, "pacman", none, ""},
        {"an unknown executable", 4, "pacman", none, ""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context for each case keeps one case's change out of the next, so every row needs
        // to name only what differs from the start values.
        AppContext context;
        context.selectedExecutable = c.executable;
        c.change(context.options);
        GameEntry game;
        // The tests set the name directly on an entry, so no game list is needed.
        game.setTexts(c.game, {});
        // Equal texts do not prove equal vectors: "a b" as one argument reads the same as "a" and
        // "b".
        EXPECT_EQ(commandText(launchArguments(context.options, context.selectedExecutable, game)),
                  c.command);
    }
}

TEST(LaunchArguments, EveryWordIsItsOwnArgument) {
    AppContext context;
    context.selectedExecutable = ExecutableMame;
    // With artwork on, each of the three kinds gets its own switch, and their start values are on.
    // With artwork off a single "-noart" stands for them all.
    context.options.artwork = 1;
    GameEntry game;
    // The space must not split the name: it is expected as one element, right after the program.
    game.setTexts("two words", {});
    const std::vector<std::string> expected = {
        "MAME:xMAME.SDL", "two words", "-noafs",   "-fs",   "0", "-fullscreen", "-sf",
        "44100",          "-ws",       "1",        "-hs",   "1", "-ef",         "0",
        "-art",           "-backdrop", "-overlay", "-bezel"};
    EXPECT_EQ(launchArguments(context.options, context.selectedExecutable, game), expected);
}

} // namespace
