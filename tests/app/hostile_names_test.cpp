// Set names as awkward as a ROM directory allows: scanned, launched as one
// argument each, and given their own settings files.
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/launch.h"
#include "catalogue/rom_scan.h"
#include "settings/game_settings.h"
#include "settings/settings_fixture.h"

namespace {

// ROM sets whose names a shell would read as something else, or that are
// no valid UTF-8, or as long as a file name can be: each is found byte for
// byte, launched as one argument (one that looks like an option is
// refused), and saves its settings. The stand-in emulator records its
// arguments one a line.
TEST_F(SettingsTest, AwkwardRomNamesAreScannedLaunchedAndKeepTheirSettings) {
    const std::vector<std::string> names = {
        "with spaces",
        "it's \"quoted\"",
        "a;b",
        "$(touch pwned)",
        "`touch pwned2`",
        "%s%n%x",
        "-listxml",
        "\xff\xfe(\xc3",
        std::string(255, 'n'),
        std::string(251, 'z'),
    };
    std::filesystem::create_directories(mame / "roms");
    for (const std::string& name : names) {
        if (name.size() == 251)
            writeFile(mame / "roms" / (name + ".zip"), "");
        else
            std::filesystem::create_directory(mame / "roms" / name);
    }
    writeFile(mame / "xMAME.SDL", "#!/bin/sh\nprintf '%s\\n' \"$@\" > args\n");
    ASSERT_EQ(::chmod((mame / "xMAME.SDL").c_str(), 0755), 0);

    ASSERT_TRUE(scanRomFolders(context->romSets, context->catalogue,
                               context->categories[ListAvailable],
                               RomScanSource{{"MAME:roms"}, false, {"MAME:rc"}, "rc"}));
    std::multiset<std::string> scanned;
    for (const GameEntry& entry : context->romSets.entries) {
        scanned.emplace(entry.name());
        EXPECT_EQ(entry.description(), entry.name());
    }
    EXPECT_EQ(scanned, std::multiset<std::string>(names.begin(), names.end()));
    ASSERT_EQ(context->categories[ListAvailable].size(), names.size());

    for (const auto& row : context->categories[ListAvailable].rows) {
        const std::string name(row->entry->name());
        SCOPED_TRACE(name);
        messages.clear();
        std::filesystem::remove(mame / "args");
        context->categories.selected = row.get();
        EXPECT_TRUE(launchEmulator(*context));
        if (name.front() == '-') {
            EXPECT_EQ(messages, std::vector<std::string>{"Error: Invalid game name"});
            EXPECT_FALSE(std::filesystem::exists(mame / "args"));
            continue;
        }
        EXPECT_TRUE(messages.empty());
        const std::string args = readFile(mame / "args");
        EXPECT_EQ(args.substr(0, args.find('\n')), name);
        EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 14); // name and 13 options
    }
    // Each keeps its own settings file "<set>rc" in MAME:rc, wherever the
    // host allows a file name that long.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        messages.clear();
        saveGameSettings(*context, name);
        const bool fits = name.size() + 2 <= 255;
        EXPECT_EQ(messages, fits ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Error: Could not write prefs file"});
        std::error_code tooLong;
        EXPECT_EQ(std::filesystem::exists(mame / "rc" / (name + "rc"), tooLong), fits);
    }
    for (const char* made : {"pwned", "pwned2"}) {
        EXPECT_FALSE(std::filesystem::exists(mame / made)) << made;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / made)) << made;
    }
}

} // namespace
