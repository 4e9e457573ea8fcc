// Settings, launch and listing on the installed MAME.
#include "settings/installed_settings.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "host/assigns.h"
#include "host/command_output.h"
#include "host/compare_text.h"
#include "host/feedback.h"
#include "host/file_identity.h"
#include "host/files.h"
#include "settings/game_listing.h"
#include "settings/mame_ini_layers.h"
#include "settings/mame_options.h"
#include "settings/option_rules.h"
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

using MameValues = std::vector<std::pair<std::string, std::string>>;

void setValue(MameValues& values, std::string_view key, std::string value) {
    for (auto& [name, old] : values)
        if (name == key) {
            old = std::move(value);
            return;
        }
    values.emplace_back(key, std::move(value));
}

MameValues mappedValuesOf(const MameConfig& config) {
    MameValues values;
    for (const char* key : mameOptionNames)
        if (const std::string* value = mameOption(config, key))
            values.emplace_back(key, *value);
    return values;
}

// The option values MAME's values make, through the reader's rules,
// applied together in mameOptionNames order: a game's frameskip 3 under a
// global autoframeskip 1 is automatic, at most 3, as MAME runs it.
EmulatorOptions optionsOf(AppContext& context, const MameValues& values) {
    EmulatorOptions options = context.options;
    for (const char* key : mameOptionNames)
        for (const auto& [name, value] : values)
            if (name == key)
                if (const auto rc = rcValueOfMameOption(key, value, context.installed.effects))
                    applyRcValueTo(options, rc->first, rc->second);
    return options;
}

// The window given values read from MAME's files, kept as what a launch
// need not send.
void showReadOptions(AppContext& context, const EmulatorOptions& options, std::string_view set) {
    context.options = options;
    context.installed.readOptions = options;
    context.installed.readSet = std::string(set);
    showOptionsOf(context);
}

// The gadgets of each mapped option, whose tooltips tell where its value
// came from.
constexpr std::pair<const char*, GadgetId> originGadgets[] = {
    {"frameskip", GidFrameskipNumber},   {"frameskip", GidFrameskip},
    {"autoframeskip", GidAutoFrameskip}, {"window", GidFullscreen},
    {"samplerate", GidSampleFreq},       {"effect", GidEffect}};

void showOrigins(AppContext& context, const MameSettings& settings, std::string_view leftOut) {
    std::vector<std::pair<int, std::string>> tips;
    for (const auto& [key, gadget] : originGadgets) {
        const std::string_view origin = mameSettingOrigin(settings, key);
        std::string tip =
            origin.empty() ? std::string("MAME's default") : "from " + std::string(origin);
        if (!leftOut.empty())
            tip.append("\n").append(leftOut);
        tips.emplace_back(gadget, std::move(tip));
    }
    context.installed.originTips = std::move(tips);
    showMameOrigins(context);
}

MameSettings globalSettings(const AppContext& context) {
    MameSettings settings;
    for (const auto& [key, value] : context.installed.globalValues)
        settings.push_back({key, value, "mame.ini"});
    return settings;
}

void takeGlobalValues(AppContext& context, const MameConfig& config) {
    context.installed.globalValues = mappedValuesOf(config);
    showReadOptions(context, optionsOf(context, context.installed.globalValues), "");
    showOrigins(context, globalSettings(context), "");
}

// The first inipath folder's NAME (a path under it) that opens, as MAME
// finds each of its ini files.
std::optional<std::string> firstOpening(const std::vector<std::string>& directories,
                                        const std::string& name) {
    for (const std::string& directory : directories) {
        std::string path = directory + "/" + name;
        if (examinePath(path) == EntryKind::File && canOpenForReading(path))
            return path;
    }
    return std::nullopt;
}

// What MAME gives a set before its own NAME.ini: mame.ini, then each of
// its layers that the inipath holds; and what of them is left out.
struct LayersBelow {
    MameSettings settings;
    std::string leftOut;
};

LayersBelow layersBelow(const AppContext& context, std::string_view setName) {
    const std::vector<std::string>& directories = context.installed.iniDirectories;
    LayersBelow below{globalSettings(context), {}};
    const std::optional<MameLayerFacts> facts =
        mameLayerFacts(context.facts, findGameByName(context.romSets, setName));
    for (const std::string& name : mameLayerFiles(facts))
        if (const std::optional<std::string> path = firstOpening(directories, name))
            if (const std::optional<std::string> bytes = readWholeFile(*path))
                layMameIniOver(below.settings, splitMameIni(*bytes), name);
    std::vector<std::string> typeFiles;
    for (const char* name : mameMachineTypeInis)
        if (firstOpening(directories, name))
            typeFiles.emplace_back(name);
    below.leftOut = mameLayersLeftOut(facts, typeFiles);
    return below;
}

std::function<void(std::string_view)> consoleOf(AppContext& context) {
    return [&context](std::string_view b) { context.screen->consoleOutput(b); };
}

// The first DIRECTORY/mame.ini of a search path that opens, as MAME finds
// it.
std::optional<std::string> firstMameIni(const std::vector<std::string>& directories) {
    for (const std::string& directory : directories) {
        std::string path = directory + "/mame.ini";
        if (examinePath(path) == EntryKind::File && canOpenForReading(path))
            return path;
    }
    return std::nullopt;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// The mame.ini MAME reads last, and so the one a save must change. MAME
// reads mame.ini twice: the first found along its built-in inipath, then
// the first found along the inipath that file set. An inipath set in the
// second file governs only the other ini files. When the second search
// finds the same file as the first (no user file yet), a new one goes in
// the first directory of that inipath, where MAME's second search finds it.
std::optional<std::string> mameIniToSave(AppContext& context) {
    InstalledMame& m = context.installed;
    if (!m.builtinIniPath) {
        const std::optional<std::string> report =
            readMameReport(m.program, m.workingDirectory, consoleOf(context), true);
        const MameConfig builtIn = report ? parseMameConfig(*report) : MameConfig{};
        if (const std::string* value = mameOption(builtIn, "inipath"))
            m.builtinIniPath = *value;
    }
    if (!m.builtinIniPath) {
        if (m.iniDirectories.empty())
            return std::nullopt;
        return m.iniDirectories.front() + "/mame.ini";
    }
    const EnvironmentLookup environment = processEnvironment();
    const std::optional<std::string> first =
        firstMameIni(mameDirectories(*m.builtinIniPath, m.workingDirectory, environment));
    std::string inipath = *m.builtinIniPath;
    if (first)
        if (const std::optional<std::string> bytes = readWholeFile(*first))
            if (std::optional<std::string> value = mameIniValue(splitMameIni(*bytes), "inipath"))
                inipath = std::move(*value);
    const std::vector<std::string> directories =
        mameDirectories(inipath, m.workingDirectory, environment);
    const std::optional<std::string> second = firstMameIni(directories);
    if (second && !(first && sameFile(*first, *second)))
        return second;
    if (directories.empty())
        return std::nullopt;
    return directories.front() + "/mame.ini";
}

// A per-game file's lines: none when it is missing; nothing after the
// message when it cannot be read.
std::optional<MameIniFile> readGameIniFile(const std::string& path) {
    if (path.empty() || examinePath(path) == EntryKind::Missing)
        return MameIniFile{};
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        showMessage("Error: Could not examine prefs file");
        return std::nullopt;
    }
    return splitMameIni(*bytes);
}

// What MAME gives a set from all its files, its own NAME.ini last; nothing
// after the message when that file cannot be read.
std::optional<LayersBelow> layersOf(const AppContext& context, std::string_view setName) {
    const std::optional<MameIniFile> own = readGameIniFile(mameGameIniPath(context, setName));
    if (!own)
        return std::nullopt;
    LayersBelow layers = layersBelow(context, setName);
    layMameIniOver(layers.settings, *own, std::string(setName) + ".ini");
    return layers;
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

std::vector<std::string> mameRomFolders(const MameConfig& config, const std::string& romsFirst,
                                        const std::string& workingDirectory,
                                        const EnvironmentLookup& environment, bool* added) {
    std::vector<std::string> folders =
        mameDirectories(valueOf(config, "rompath"), workingDirectory, environment);
    const bool first = !romsFirst.empty() &&
                       std::find(folders.begin(), folders.end(), romsFirst) == folders.end() &&
                       examinePath(romsFirst) == EntryKind::Directory;
    if (first)
        folders.insert(folders.begin(), romsFirst);
    if (added)
        *added = first;
    return folders;
}

void takeMameConfig(AppContext& context, const MameConfig& config, const std::string& romsFirst,
                    const EnvironmentLookup& environment) {
    InstalledMame& m = context.installed;
    const std::string& here = m.workingDirectory;
    bool added = false;
    m.romDirectories = mameRomFolders(config, romsFirst, here, environment, &added);
    m.extraLaunchArguments.clear();
    // MAME finds the sets Joylark lists only when it is told of the
    // directory too.
    if (added)
        m.extraLaunchArguments = {"-rompath", joinDirectories(m.romDirectories)};
    m.iniDirectories = mameDirectories(valueOf(config, "inipath"), here, environment);
    m.snapshotDirectories =
        mameDirectories(valueOf(config, "snapshot_directory"), here, environment);
    m.snapname = std::string(valueOf(config, "snapname"));
    // No artwork switch of the panel reaches MAME, so none may turn on the
    // three kinds (an xmamerc of a named directory might).
    context.options.artwork = 0;
    m.effects = findMameEffects(mameDirectories(valueOf(config, "artpath"), here, environment));

    takeGlobalValues(context, config);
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
    takeGlobalValues(context, *config);
    return true;
}

void saveMameIni(AppContext& context) {
    try {
        const std::optional<std::string> path = mameIniToSave(context);
        std::error_code error;
        if (path)
            std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), error);
        if (!path || examinePath(std::filesystem::path(*path).parent_path().string()) !=
                         EntryKind::Directory) {
            showMessage("Error: Could not write prefs file");
            return;
        }
        std::optional<std::string> bytes;
        if (examinePath(*path) == EntryKind::Missing) {
            // A new mame.ini starts as everything MAME uses now, so nothing
            // it read from another file is lost.
            bytes = readMameReport(context.installed.program, context.installed.workingDirectory,
                                   consoleOf(context));
            if (!bytes || parseMameConfig(*bytes).options.empty()) {
                showMessage(mameConfigurationError);
                return;
            }
        } else {
            bytes = readWholeFile(*path);
            if (!bytes) {
                showMessage("Error: Could not write prefs file");
                return;
            }
        }
        // Only what was changed in the window: the values a game's own
        // files gave it stay out of the global file.
        MameIniFile file = splitMameIni(*bytes);
        const std::vector<std::string>& effects = context.installed.effects;
        const auto now = mameOptionValues(context.options, effects);
        const auto read = mameOptionValues(context.installed.readOptions, effects);
        MameValues global = context.installed.globalValues;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i].second != read[i].second) {
                setMameIniOption(file, now[i].first, now[i].second);
                setValue(global, now[i].first, now[i].second);
            }
        if (!savePrefsFile(*path, joinMameIni(file)))
            return;
        context.installed.globalValues = std::move(global);
        const std::string& set = context.installed.readSet;
        const std::optional<LayersBelow> layers =
            set.empty() ? std::nullopt : layersOf(context, set);
        if (!layers) {
            context.installed.readOptions = context.options;
            showOrigins(context, globalSettings(context), "");
        } else {
            // The game shown keeps what its own files set over mame.ini: a
            // value changed there stays one for its launch to send.
            context.installed.readOptions = optionsOf(context, mameSettingValues(layers->settings));
            showOrigins(context, layers->settings, layers->leftOut);
        }
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
    }
}

// The set's own NAME.ini: the first along inipath, as MAME reads only the
// first it finds; a new one goes in the first directory.
std::string mameGameIniPath(const AppContext& context, std::string_view setName) {
    const std::vector<std::string>& directories = context.installed.iniDirectories;
    if (directories.empty())
        return {};
    for (const std::string& directory : directories) {
        std::string path = directory + "/" + std::string(setName) + ".ini";
        if (examinePath(path) == EntryKind::File)
            return path;
    }
    return directories.front() + "/" + std::string(setName) + ".ini";
}

void readMameGameIni(AppContext& context, std::string_view setName) {
    try {
        // A game without its own file shows the values MAME gives it from
        // the files below, never those of the game shown before.
        const std::optional<LayersBelow> layers = layersOf(context, setName);
        if (!layers)
            return;
        showReadOptions(context, optionsOf(context, mameSettingValues(layers->settings)), setName);
        showOrigins(context, layers->settings, layers->leftOut);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory");
    }
}

void showMameOrigins(AppContext& context) {
    const InstalledMame& m = context.installed;
    const auto now = mameOptionValues(context.options, m.effects);
    const auto read = mameOptionValues(m.readOptions, m.effects);
    std::vector<std::pair<int, std::string>> tips = m.originTips;
    for (auto& [gadget, tip] : tips)
        for (const auto& [key, g] : originGadgets)
            if (g == gadget)
                for (std::size_t i = 0; i < now.size(); ++i)
                    if (now[i].first == key && now[i].second != read[i].second)
                        tip = changedOptionTip;
    context.screen->showOptionOrigins(tips);
}

void mameFactsTaken(AppContext& context) {
    const InstalledMame& m = context.installed;
    if (m.readSet.empty() ||
        mameOptionValues(context.options, m.effects) != mameOptionValues(m.readOptions, m.effects))
        return;
    const std::string set = m.readSet;
    readMameGameIni(context, set);
}

void writeMameGameIni(AppContext& context, std::string_view setName) {
    const std::string path = mameGameIniPath(context, setName);
    // Read again, so that what was written into it meanwhile stays.
    std::optional<MameIniFile> file = readGameIniFile(path);
    if (!file)
        return;
    // Only what differs from what the files below give the set.
    const LayersBelow layers = layersBelow(context, setName);
    const MameValues below = mameSettingValues(layers.settings);
    const std::string origin = std::string(setName) + ".ini";
    MameSettings ownSettings = layers.settings;
    layMameIniOver(ownSettings, *file, origin);
    const MameValues own = mameSettingValues(ownSettings);
    const std::vector<std::string>& effects = context.installed.effects;
    const auto now = mameOptionValues(context.options, effects);
    const auto read = mameOptionValues(context.installed.readOptions, effects);
    const auto ownNow = mameOptionValues(optionsOf(context, own), effects);
    const auto low = mameOptionValues(optionsOf(context, below), effects);
    // Another game's values shown, unchanged, are not this game's: they
    // stay as its files have them.
    const bool ownShown = context.installed.readSet == setName;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::string& key = now[i].first;
        const std::string& value =
            ownShown || now[i].second != read[i].second ? now[i].second : ownNow[i].second;
        // Only what differs from the files below, or a line already there
        // (left as the user wrote it while its value stands).
        const std::optional<std::string> there = mameIniValue(*file, key);
        if (there ? *there != value : value != low[i].second)
            setMameIniOption(*file, key, value);
    }
    if (!savePrefsFile(path, joinMameIni(*file)))
        return;
    MameSettings saved = layers.settings;
    layMameIniOver(saved, *file, origin);
    showReadOptions(context, optionsOf(context, mameSettingValues(saved)), setName);
    showOrigins(context, saved, layers.leftOut);
}

std::vector<std::string> mameLaunchArgumentsFor(const AppContext& context, const GameEntry& game) {
    return mameLaunchArguments(context.installed.program, game.name(), context.options,
                               context.installed.readOptions, context.installed.effects,
                               context.installed.extraLaunchArguments);
}

namespace {

constexpr const char* listedProgramPath = "MAME:gamelist.program";

// A file's identity as one line: a change of any part (an upgrade that
// keeps the package's mtime still changes the ctime) means another file.
std::optional<std::string> identityLine(const std::string& path) {
    const std::optional<FileIdentity> f = identifyFile(path);
    if (!f)
        return std::nullopt;
    return std::to_string(f->inode) + " " + std::to_string(f->size) + " " +
           std::to_string(f->mtimeSeconds) + "." + std::to_string(f->mtimeNanoseconds) + " " +
           std::to_string(f->ctimeSeconds) + "." + std::to_string(f->ctimeNanoseconds) + "\n";
}

// What -listfull prints: its heading, then one "name  "description""
// line for each system, each line ended.
bool wholeListing(std::string_view bytes) {
    if (!bytes.starts_with("Name:") || !bytes.ends_with('\n'))
        return false;
    std::size_t start = bytes.find('\n') + 1;
    if (start >= bytes.size())
        return false;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::string_view line = bytes.substr(start, end - start);
        const std::size_t blank = line.find(' ');
        const std::size_t quote = line.find('"');
        if (blank == 0 || blank == std::string_view::npos || quote == std::string_view::npos ||
            quote < blank || line.size() < quote + 2 || !line.ends_with('"'))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// The identity of the gamelist as it was when it was last found whole, so
// that a start need not read all of it to know (a user's change of the file
// changes its identity, and the file is read then).
std::optional<std::string> wholeGamelistLine() {
    const std::optional<std::string> path = resolvePath("MAME:gamelist");
    const std::optional<std::string> before = path ? identityLine(*path) : std::nullopt;
    const std::optional<std::string> listing = readWholeFile("MAME:gamelist");
    if (!before || !listing || !wholeListing(*listing) || identityLine(*path) != before)
        return std::nullopt;
    return before;
}

bool createMameGameList(AppContext& context) {
    if (!lockPath("MAME:"))
        return false;
    // The program's identity taken before it runs, so that one replaced
    // meanwhile is listed again next time.
    const std::optional<std::string> identity = identityLine(context.installed.program);
    const bool replaced = runGameListing(context, {context.installed.program, "-listfull"},
                                         context.installed.workingDirectory);
    if (replaced && identity)
        replaceFileAtomically(listedProgramPath, *identity + wholeGamelistLine().value_or(""));
    return true;
}

bool mameGameListOutdated(const AppContext& context) {
    const std::optional<std::string> gamelist = resolvePath("MAME:gamelist");
    if (!gamelist)
        return false;
    // Its first line names the program listed; a second, the gamelist as
    // it was found whole after the listing.
    const std::optional<std::string> listed = readWholeFile(listedProgramPath);
    const std::optional<std::string> program = identityLine(context.installed.program);
    const std::size_t end = listed ? listed->find('\n') : std::string::npos;
    if (!program || end == std::string::npos || listed->substr(0, end + 1) != *program)
        return true;
    if (listed->substr(end + 1) == identityLine(*gamelist))
        return false;
    const std::optional<std::string> listing = readWholeFile("MAME:gamelist");
    return !listing || !wholeListing(*listing);
}
