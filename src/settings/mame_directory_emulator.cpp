// The emulator of a MAME directory as the program knows it: xMAME.SDL (or
// xNeoMAME.SDL, xCpMAME.SDL), its ROMs in MAME:roms, its settings in
// MAME:xmamerc and MAME:rc/<set>rc, its game list made by "xMAME.SDL -lf",
// its screenshots MAME:<set>.png.
#include <optional>

#include "host/assigns.h"
#include "host/files.h"
#include "settings/emulator.h"
#include "settings/executables.h"
#include "settings/game_settings.h"
#include "settings/gamelist_creation.h"
#include "settings/launch.h"
#include "settings/rc_file.h"

namespace {

struct MameDirectoryLayout final : Emulator {
    // Slots are 1-based positions among the executables found; the
    // chooser shows them when there are two or more.
    bool start(AppContext& context, FoundEmulator& found) const override {
        std::uint8_t counter = 1;
        for (std::size_t i = 0; i < std::size(executables); ++i) {
            if (!found.executables[i])
                continue;
            context.*(executables[i].slot) = counter++;
            if (context.selectedExecutable == ExecutableNone)
                context.selectedExecutable = executables[i].kind;
        }
        if (counter > 2) {
            for (std::size_t i = 0; i < std::size(executables); ++i)
                if (found.executables[i])
                    context.executableLabels.emplace_back(executables[i].label);
        }
        return true;
    }

    RomDirectoryAhead openRomsAhead(const InstalledMame&, ReadersAhead readers) const override {
        return openRomDirectoryAhead("MAME:roms", readers);
    }
    std::optional<RomScanSource> romScanSource(AppContext&) const override {
        return RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"};
    }
    std::string noRomsDetails(const AppContext&) const override {
        const std::optional<std::string> where = resolvePath("MAME:roms");
        return "Looked in MAME:roms" + (where ? " (" + *where + ")" : std::string()) +
               (examinePath("MAME:roms") == EntryKind::Directory ? "" : ", missing") +
               ".\nA set is a directory or a .zip named after it.";
    }

    // Only xMAME.SDL makes the list, and start-up makes it only when none
    // of the three places has one.
    bool canMakeGameList(const AppContext& context) const override { return context.mameSlot != 0; }
    bool gameListWanted(const AppContext& context) const override {
        if (context.mameSlot == 0)
            return false;
        for (const char* path : {"PROGDIR:gamelist", "MAME:gamelist", "gamelist"}) {
            if (canOpenForReading(path))
                return false;
        }
        return true;
    }
    bool makeGameList(AppContext& context) const override { return createGameListFile(context); }

    void loadPrefs(AppContext& context) const override {
        readRcFile(context, context.globalRc, "MAME:xmamerc");
    }
    void savePrefs(AppContext& context) const override {
        writeRcFile(context.options, context.globalRc, "MAME:xmamerc");
    }

    // One RcFile (gameRc) serves every game.
    std::string gameSettingsPath(const AppContext&, std::string_view setName) const override {
        return ::gameSettingsPath(setName);
    }
    void readGameSettings(AppContext& context, std::string_view setName) const override {
        readRcFile(context, context.gameRc, ::gameSettingsPath(setName));
    }
    // The game's file as it is now, when it has one: only the option lines
    // change.
    void writeGameSettings(AppContext& context, std::string_view setName) const override {
        const std::string path = ::gameSettingsPath(setName);
        rereadRcLines(context.gameRc, path);
        writeRcFile(context.options, context.gameRc, path);
    }
    bool makeSettingsDirectory(const AppContext&) const override {
        return lockPath("MAME:rc") || makeDirectory("MAME:rc");
    }
    // A file that stayed (it could not go) keeps its mark.
    bool hasGameSettings(const AppContext&, std::string_view setName) const override {
        return examinePath(::gameSettingsPath(setName)) != EntryKind::Missing;
    }

    bool canLaunch(const AppContext& context) const override {
        return isKnownExecutable(context.selectedExecutable);
    }
    std::vector<std::string> launchArguments(const AppContext& context,
                                             const GameEntry& game) const override {
        return ::launchArguments(context.options, context.selectedExecutable, game);
    }
    // The executable runs in MAME:, by its host path.
    std::optional<LaunchPlace> launchPlace(const AppContext& context,
                                           std::vector<std::string>& argv) const override {
        const std::optional<std::string> mameDirectory =
            lockPath("MAME:") ? resolvePath("MAME:") : std::nullopt;
        const std::optional<std::string> program = resolvePath(argv.front());
        if (!mameDirectory || !program)
            return std::nullopt;
        argv.front() = *program;
        return LaunchPlace{*mameDirectory, executableName(context.selectedExecutable)};
    }

    std::string screenshotPath(const AppContext&, std::string_view setName) const override {
        std::string path = "MAME:";
        path.append(setName);
        path.append(".png");
        return path;
    }
    PictureShape screenshotShape(const AppContext&, std::string_view) const override {
        return PictureShape::Own;
    }

    EmulatorGadgets gadgets(const AppContext&) const override { return {}; }
    FrameskipModes frameskipModes() const override { return FrameskipModes::OneOrTheOther; }

    // xMAME.SDL lists names only (-lf).
    std::optional<LaunchPlace> factsLister(const AppContext&) const override {
        return std::nullopt;
    }
};

} // namespace

const Emulator& mameDirectoryLayout() {
    static const MameDirectoryLayout layout;
    return layout;
}
