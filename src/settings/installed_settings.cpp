// Settings, launch and listing on the installed MAME.
#include "settings/installed_settings.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "host/assigns.h"
#include "host/command_output.h"
#include "host/compare_text.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/mame_options.h"
#include "settings/rc_file.h"

namespace {

std::string_view valueOf(const MameConfig& config, std::string_view key) {
    const std::string* value = mameOption(config, key);
    return value ? std::string_view(*value) : std::string_view();
}

std::string joinDirectories(const std::vector<std::string>& directories) {
    std::string joined;
    for (const std::string& directory : directories) {
        if (!joined.empty())
            joined += ';';
        joined += directory;
    }
    return joined;
}

// The mapped options of a file, applied in mameOptionNames order.
void applyMameIni(AppContext& context, const MameIniFile& file) {
    for (const char* key : mameOptionNames) {
        const std::optional<std::string> value = mameIniValue(file, key);
        if (!value)
            continue;
        if (const auto rc = rcValueOfMameOption(key, *value, context.installed.effects))
            applyRcValue(context, rc->first, rc->second);
    }
}

// The mapped options MAME reported, applied in mameOptionNames order.
void applyMameConfig(AppContext& context, const MameConfig& config) {
    for (const char* key : mameOptionNames) {
        const std::string* value = mameOption(config, key);
        if (value == nullptr)
            continue;
        if (const auto rc = rcValueOfMameOption(key, *value, context.installed.effects))
            applyRcValue(context, rc->first, rc->second);
    }
}

void setMappedOptions(const AppContext& context, MameIniFile& file) {
    for (const auto& [key, value] : mameOptionValues(context.options, context.installed.effects))
        setMameIniOption(file, key, value);
}

// Saves as the rc writer does, with its messages.
void writeIni(std::string_view path, const MameIniFile& file) {
    savePrefsFile(path, joinMameIni(file));
}

} // namespace

// The directory files are saved in: the first of inipath, made when it is
// missing (~/.mame before MAME has written anything).
std::optional<std::string> mameSaveDirectory(const AppContext& context) {
    const std::vector<std::string>& directories = context.installed.iniDirectories;
    if (directories.empty())
        return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(directories.front(), error);
    if (examinePath(directories.front()) != EntryKind::Directory)
        return std::nullopt;
    return directories.front();
}

bool hasMameGameIni(const AppContext& context, std::string_view setName) {
    for (const std::string& directory : context.installed.iniDirectories)
        if (examinePath(directory + "/" + std::string(setName) + ".ini") == EntryKind::File)
            return true;
    return false;
}

void takeMameConfig(AppContext& context, const MameConfig& config, const std::string& romsFirst,
                    const EnvironmentLookup& environment) {
    InstalledMame& m = context.installed;
    const std::string& here = m.workingDirectory;
    m.romDirectories = mameDirectories(valueOf(config, "rompath"), here, environment);
    m.extraLaunchArguments.clear();
    if (!romsFirst.empty() && examinePath(romsFirst) == EntryKind::Directory) {
        bool listed = false;
        for (const std::string& directory : m.romDirectories)
            listed |= directory == romsFirst;
        // MAME finds the sets Joylark lists only when it is told of the
        // directory too.
        if (!listed) {
            m.romDirectories.insert(m.romDirectories.begin(), romsFirst);
            m.extraLaunchArguments = {"-rompath", joinDirectories(m.romDirectories)};
        }
    }
    m.iniDirectories = mameDirectories(valueOf(config, "inipath"), here, environment);
    m.snapshotDirectories =
        mameDirectories(valueOf(config, "snapshot_directory"), here, environment);
    m.snapname = std::string(valueOf(config, "snapname"));
    // No artwork switch of the panel reaches MAME, so none may turn on the
    // three kinds (an xmamerc of a named directory might).
    context.options.artwork = 0;
    m.effects = findMameEffects(mameDirectories(valueOf(config, "artpath"), here, environment));

    applyMameConfig(context, config);
}

bool reloadMameConfig(AppContext& context) {
    const std::optional<MameConfig> config =
        readMameConfig(context.installed.program, context.installed.workingDirectory,
                       [&context](std::string_view b) { context.screen->consoleOutput(b); });
    if (!config) {
        showMessage(mameConfigurationError);
        return false;
    }
    // Only the option values are taken again: the directories scanned at
    // start stay those of the rows shown.
    applyMameConfig(context, *config);
    return true;
}

void saveMameIni(AppContext& context) {
    try {
        const std::optional<std::string> directory = mameSaveDirectory(context);
        if (!directory) {
            showMessage("Error: Could not write prefs file");
            return;
        }
        const std::string path = *directory + "/mame.ini";
        std::optional<std::string> bytes;
        if (examinePath(path) == EntryKind::Missing) {
            // MAME reads the first mame.ini of its inipath; a new one there
            // starts as everything MAME uses now, so nothing it read from
            // another file is lost.
            bytes = readMameReport(
                context.installed.program, context.installed.workingDirectory,
                [&context](std::string_view b) { context.screen->consoleOutput(b); });
            if (!bytes || parseMameConfig(*bytes).options.empty()) {
                showMessage(mameConfigurationError);
                return;
            }
        } else {
            bytes = readWholeFile(path);
            if (!bytes) {
                showMessage("Error: Could not write prefs file");
                return;
            }
        }
        MameIniFile file = splitMameIni(*bytes);
        setMappedOptions(context, file);
        writeIni(path, file);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
    }
}

std::string mameGameIniPath(const AppContext& context, std::string_view setName) {
    const std::vector<std::string>& directories = context.installed.iniDirectories;
    if (directories.empty())
        return {};
    return directories.front() + "/" + std::string(setName) + ".ini";
}

void readMameGameIni(AppContext& context, std::string_view setName) {
    try {
        context.installed.gameIni.lines.clear();
        const std::string path = mameGameIniPath(context, setName);
        // A game without its own file changes nothing, silently.
        if (path.empty() || !canOpenForReading(path))
            return;
        const std::optional<std::string> bytes = readWholeFile(path);
        if (!bytes) {
            showMessage("Error: Could not examine prefs file");
            return;
        }
        context.installed.gameIni = splitMameIni(*bytes);
        applyMameIni(context, context.installed.gameIni);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory");
    }
}

void writeMameGameIni(AppContext& context, std::string_view setName) {
    setMappedOptions(context, context.installed.gameIni);
    writeIni(mameGameIniPath(context, setName), context.installed.gameIni);
}

std::vector<std::string> mameLaunchArgumentsFor(const AppContext& context, const GameEntry& game) {
    return mameLaunchArguments(context.installed.program, game.name, context.options,
                               context.installed.effects, context.installed.extraLaunchArguments);
}

bool createMameGameList(AppContext& context) {
    if (!lockPath("MAME:"))
        return false;
    StatusWindow status("Please wait while creating game list file");
    replaceFileWithCommandOutput(
        {context.installed.program, "-listfull"}, context.installed.workingDirectory,
        "MAME:gamelist", [&context](std::string_view b) { context.screen->consoleOutput(b); });
    return true;
}

bool mameGameListOutdated(const AppContext& context) {
    const std::optional<std::string> gamelist = resolvePath("MAME:gamelist");
    if (!gamelist)
        return false;
    std::error_code error;
    const auto listed = std::filesystem::last_write_time(*gamelist, error);
    if (error)
        return true;
    const auto installed = std::filesystem::last_write_time(context.installed.program, error);
    return !error && installed > listed;
}
