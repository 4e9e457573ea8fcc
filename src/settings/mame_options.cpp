// The option panel mapped onto MAME's options.
#include "settings/mame_options.h"

#include <algorithm>

#include "host/compare_text.h"
#include "host/files.h"
#include "settings/number_format.h"

namespace {

std::string frameskipValue(const EmulatorOptions& o) {
    if (!o.frameskipEnabled)
        return "0";
    return formatInteger(std::clamp(o.frameskip, 0, mameMaxFrameskip));
}

std::string effectValue(const EmulatorOptions& o, const std::vector<std::string>& effects) {
    if (o.effect < 0 || static_cast<std::size_t>(o.effect) >= effects.size())
        return "none";
    return effects[static_cast<std::size_t>(o.effect)];
}

} // namespace

std::vector<std::string> findMameEffects(const std::vector<std::string>& artDirectories) {
    std::vector<std::string> names;
    for (const std::string& directory : artDirectories) {
        const std::optional<std::vector<DirectoryEntry>> listing = listDirectory(directory);
        if (!listing)
            continue;
        for (const DirectoryEntry& entry : *listing) {
            // MAME cuts the effect's name at its last dot and adds ".png",
            // in that letter case: "my.scan" would be my.png, so a name
            // with a dot of its own is offered whole. The lut-*.png beside
            // the effects are colour tables of MAME's shaders.
            const std::string_view name = entry.name;
            if (entry.isDirectory || !entry.exists || name.size() <= 4 || !name.ends_with(".png") ||
                name.starts_with("lut-"))
                continue;
            const std::string_view stem = name.substr(0, name.size() - 4);
            names.emplace_back(stem.find('.') == std::string_view::npos ? stem : name);
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // "none" is MAME's word for no effect, not a file.
    std::erase(names, std::string("none"));
    names.insert(names.begin(), "none");
    return names;
}

std::optional<std::pair<int, std::string>> rcValueOfMameOption(std::string_view key,
                                                               std::string_view value,
                                                               std::vector<std::string>& effects) {
    if (key == "autoframeskip")
        return std::pair{static_cast<int>(SlotAutoFrameskip), std::string(value)};
    if (key == "frameskip")
        return std::pair{static_cast<int>(SlotFrameskip), std::string(value)};
    // Full screen is MAME's window mode turned round.
    if (key == "window")
        return std::pair{static_cast<int>(SlotFullscreen), std::string(value == "0" ? "1" : "0")};
    if (key == "samplerate")
        return std::pair{static_cast<int>(SlotSampleFreq), std::string(value)};
    if (key == "effect") {
        const std::string_view name = value.empty() ? std::string_view("none") : value;
        auto found = std::find(effects.begin(), effects.end(), name);
        if (found == effects.end()) {
            effects.emplace_back(name);
            found = effects.end() - 1;
        }
        return std::pair{static_cast<int>(SlotEffect),
                         formatInteger(static_cast<std::int32_t>(found - effects.begin()))};
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>>
mameOptionValues(const EmulatorOptions& o, const std::vector<std::string>& effects) {
    return {
        {"frameskip", frameskipValue(o)},     {"autoframeskip", o.autoFrameskip ? "1" : "0"},
        {"window", o.fullscreen ? "0" : "1"}, {"samplerate", formatInteger(o.sampleFreq)},
        {"effect", effectValue(o, effects)},
    };
}

std::vector<std::string> mameLaunchArguments(const std::string& program, std::string_view setName,
                                             const EmulatorOptions& o,
                                             const EmulatorOptions& baseline,
                                             const std::vector<std::string>& effects,
                                             const std::vector<std::string>& extra) {
    std::vector<std::string> argv;
    argv.reserve(10 + extra.size());
    argv.push_back(program);
    argv.emplace_back(setName);
    const auto now = mameOptionValues(o, effects);
    const auto read = mameOptionValues(baseline, effects);
    // Only what MAME would not read itself: every option sent stands over
    // all of its ini layers. In the panel's order.
    for (const std::size_t i : {1, 0, 2, 3, 4}) {
        if (now[i].second == read[i].second)
            continue;
        const std::string& key = now[i].first;
        if (key == "autoframeskip" || key == "window")
            argv.push_back((now[i].second == "1" ? "-" : "-no") + key);
        else
            argv.insert(argv.end(), {"-" + key, now[i].second});
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}
