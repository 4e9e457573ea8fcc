// Tool types: the file read as the icon's list, and the start values and
// MAME directory taken from it.
#include "entry/tool_types.h"

#include <climits>
#include <cstdlib>

#include "host/compare_text.h"
#include "host/files.h"
#include "host/user_directories.h"

namespace {

// Turns the text of a tool types file into an ordered list of names with optional values, and
// looks up the start values and the MAME directory in that list. readToolTypesFile hands the whole
// text to parseToolTypes; the functions that take the optional list then search it by name through
// findToolType. A file that cannot be read travels as nullopt, which differs from an empty list:
// nullopt leaves every start value at its default, while an empty list turns auto-load off.
std::string_view trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    // Both ends are inclusive, hence the + 1: "  A=1\r" has first 2 and last 4, which gives the
    // three characters "A=1". The result is a view into the caller's text.
    return line.substr(first, last - first + 1);
}

// As atoi: leading white space, a sign, digits up to the first other
// character; no number gives 0. Out-of-range values are clamped to 32 bits
// where atoi's result would be undefined.
std::int32_t asByAtoi(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol saturates at the range of long, which may be wider than 32 bits, so "3000000000"
    // arrives here intact and becomes 2147483647.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

} // namespace

ToolTypes parseToolTypes(std::string_view fileText) {
    ToolTypes toolTypes;
    while (!fileText.empty()) {
        const std::size_t end = fileText.find('\n');
        const std::string_view line = trimmed(fileText.substr(0, end));
        // A last line without a newline has end at npos; npos + 1 would wrap to 0, remove nothing
        // and loop forever.
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
        if (line.empty())
            continue;
        // Only the first "=" splits, so "A=b=c" is the name "A" with the value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            toolTypes.emplace_back(std::string(line), std::nullopt);
        else
            toolTypes.emplace_back(std::string(line.substr(0, equals)),
                                   std::string(line.substr(equals + 1)));
    }
    return toolTypes;
}

std::optional<std::optional<std::string>> findToolType(const ToolTypes& toolTypes,
                                                       std::string_view name) {
    for (const auto& [toolName, value] : toolTypes) {
        // The return wraps the inner optional, so a name without "=" still comes back as found.
        if (equalText(toolName, name))
            return value;
    }
    return std::nullopt;
}

StartValues startValuesFromToolTypes(const std::optional<ToolTypes>& toolTypes) {
    StartValues values;
    if (!toolTypes)
        return values;
    const std::pair<const char*, std::int32_t*> sizes[] = {
        {"WIDTH", &values.width},
        {"HEIGHT", &values.height},
        {"SCREENSHOTWIDTH", &values.screenshotWidth},
        {"SCREENSHOTHEIGHT", &values.screenshotHeight},
    };
    for (const auto& [name, value] : sizes) {
        const auto found = findToolType(*toolTypes, name);
        if (found)
            *value = asByAtoi(found->value_or(""));
    }
    // Presence alone decides, and either dimension is enough, even one whose text reads as 0.
    values.sizeGiven = findToolType(*toolTypes, "WIDTH").has_value() ||
                       findToolType(*toolTypes, "HEIGHT").has_value();
    values.screenshotSizeGiven = findToolType(*toolTypes, "SCREENSHOTWIDTH").has_value() ||
                                 findToolType(*toolTypes, "SCREENSHOTHEIGHT").has_value();
    // Only the presence counts: "AUTOLOADGAMEPREFS=NO" turns it on too.
    values.autoLoadGamePrefs = findToolType(*toolTypes, "AUTOLOADGAMEPREFS").has_value();
    return values;
}

std::optional<std::string> mameDirFromToolTypes(const std::optional<ToolTypes>& toolTypes) {
    if (!toolTypes)
        return std::nullopt;
    const auto found = findToolType(*toolTypes, "MAMEDIR");
    // The order matters: each test makes the next dereference valid, from name absent to no "=" to
    // nothing after "=".
    if (!found || !*found || (*found)->empty())
        return std::nullopt;
    return **found;
}

std::string toolTypesPath() {
    // An empty base is passed on as it is, since appending to it would name a path at the root;
    // readToolTypesFile takes empty as no file.
    const std::string configHome =
        userBaseDirectory(processEnvironment(), "XDG_CONFIG_HOME", ".config");
    return configHome.empty() ? configHome : configHome + "/joylark/tooltypes";
}

std::optional<ToolTypes> readToolTypesFile(const std::string& hostPath) {
    if (hostPath.empty())
        return std::nullopt;
    // A host path, never an assign: "./" keeps a relative name with a
    // colon from being read as one.
    const std::string path = hostPath.front() == '/' ? hostPath : "./" + hostPath;
    if (!canOpenForReading(path))
        return std::nullopt;
    const std::optional<std::string> text = readWholeFile(path);
    if (!text)
        return std::nullopt;
    return parseToolTypes(*text);
}

std::optional<std::string> chooseMameDirectory(const CommandLine& commandLine,
                                               const char* environmentValue,
                                               const std::optional<ToolTypes>& toolTypes) {
    // Only presence is tested here, so an empty directory given as the option still wins, whereas
    // an empty environment value falls through.
    if (commandLine.mameDir)
        return commandLine.mameDir;
    if (environmentValue != nullptr && environmentValue[0] != '\0')
        return std::string(environmentValue);
    return mameDirFromToolTypes(toolTypes);
}
