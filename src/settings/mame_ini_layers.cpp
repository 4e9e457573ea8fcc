// MAME's ini layers for one system: which files, in which order, and the
// values they leave with their origins.
#include "settings/mame_ini_layers.h"

#include "settings/mame_options.h"

namespace {

// A machine of MAME's listing; a set MAME did not list has no layers.
const MachineFacts* listed(const MachineFacts* m) {
    // Null passes through, so a lookup's result can be handed in as it is and one null test covers
    // both cases.
    return m != nullptr && m->has(FactInListing) ? m : nullptr;
}

// MAME names the source file's ini by the file's base name.
std::string sourceBaseName(std::string_view path) {
    // Either separator counts: "atari/pong.cpp" becomes "pong.cpp" here, and "pong" once the dot
    // is cut.
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // Sought only after the folders are gone, so a dot in a folder name cuts nothing. A dot at the
    // very start is kept, as cutting there would leave an empty name.
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return std::string(path);
}

} // namespace

std::optional<MameLayerFacts> mameLayerFacts(const GameFacts& facts, const GameEntry* set) {
    if (!facts.table)
        return std::nullopt;
    const FactsTable& table = *facts.table;
    const MachineFacts* m = listed(facts.of(set));
    if (m == nullptr)
        return std::nullopt;
    MameLayerFacts layer;
    // A machine whose screens are turned apart counts as not vertical, and so gets horizont.ini.
    layer.vertical = m->vertical() && !m->has(FactScreensTurnedApart);
    layer.screen = m->iniScreen;
    layer.sourceFile = std::string(table.text(m->sourceFile));
    layer.parent = std::string(table.text(m->romOf));
    // An empty grandparent means there is none; an unset one means the listing does not hold the
    // parent, which mameLayersLeftOut reports.
    if (layer.parent.empty() || table.text(m->cloneOf).empty()) {
        // The listing names no clone of a parent that is a BIOS (romof
        // alone), and a BIOS has no parent.
        layer.grandparent = "";
    } else if (const MachineFacts* p = listed(facts.named(layer.parent))) {
        layer.grandparent = std::string(table.text(p->romOf));
    }
    return layer;
}

std::vector<std::string> mameLayerFiles(const std::optional<MameLayerFacts>& facts) {
    std::vector<std::string> files;
    if (!facts)
        return files;
    files.emplace_back(facts->vertical ? "vertical.ini" : "horizont.ini");
    // MAME takes the first screen that is a raster, a vector or an LCD.
    switch (facts->screen) {
    case ScreenType::Raster:
        files.emplace_back("raster.ini");
        break;
    case ScreenType::Vector:
        files.emplace_back("vector.ini");
        break;
    case ScreenType::Lcd:
        files.emplace_back("lcd.ini");
        break;
    // Other types, None included, add no screen file.
    default:
        break;
    }
    const std::string source = sourceBaseName(facts->sourceFile);
    if (!source.empty())
        files.push_back("source/" + source + ".ini");
    // Goes before the parent's file, so that the parent's values win when the layers are laid in
    // this order. Unset and empty are both skipped here.
    if (facts->grandparent && !facts->grandparent->empty())
        files.push_back(*facts->grandparent + ".ini");
    if (!facts->parent.empty())
        files.push_back(facts->parent + ".ini");
    return files;
}

std::string mameLayersLeftOut(const std::optional<MameLayerFacts>& facts,
                              const std::vector<std::string>& typeFilesPresent) {
    if (!facts)
        return "No facts of this game from MAME's listing: only mame.ini and its own ini shown";
    std::string text;
    if (!facts->grandparent)
        text = facts->parent + ".ini's parent left out: no facts of " + facts->parent;
    if (!typeFilesPresent.empty()) {
        if (!text.empty())
            text += '\n';
        for (std::size_t i = 0; i < typeFilesPresent.size(); ++i)
            text += (i == 0 ? "" : ", ") + typeFilesPresent[i];
        text += " left out: MAME's listing does not tell the machine type";
    }
    return text;
}

void layMameIniOver(MameSettings& settings, const MameIniFile& file, std::string_view origin) {
    // Walks the mapped names, not the file's lines, so other options in the file are passed over,
    // and a key the file does not set keeps its earlier value and origin.
    for (const char* key : mameOptionNames) {
        std::optional<std::string> value = mameIniValue(file, key);
        if (!value)
            continue;
        MameSetting* setting = nullptr;
        for (MameSetting& s : settings)
            if (s.key == key)
                setting = &s;
        // The pointer comes from emplace_back itself, since growing the vector may move the
        // settings.
        if (setting == nullptr)
            setting = &settings.emplace_back(MameSetting{key, "", ""});
        // Value and origin change together: frameskip 0 from mame.ini, then 2 from vertical.ini,
        // ends as 2 with the origin vertical.ini.
        setting->value = std::move(*value);
        setting->origin = std::string(origin);
    }
}

std::vector<std::pair<std::string, std::string>> mameSettingValues(const MameSettings& settings) {
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(settings.size());
    for (const MameSetting& setting : settings)
        values.emplace_back(setting.key, setting.value);
    return values;
}

// The view points into settings, so it holds only until they are changed or destroyed.
std::string_view mameSettingOrigin(const MameSettings& settings, std::string_view key) {
    for (const MameSetting& setting : settings)
        if (setting.key == key)
            return setting.origin;
    return {};
}
