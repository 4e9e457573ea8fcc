// Faults of the emulator itself during a launch: one that cannot be run,
// one that crashes, one that floods its output, one that waits for input.
// Each time the launch returns, the window opens again, the console holds
// everything the emulator wrote, and nothing is reported as an error.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/launch.h"
#include "settings/launch.h"
#include "settings/settings_fixture.h"

namespace {

struct EmulatorFault {
    const char* name;
    const char* script; // the stand-in xMAME.SDL
    mode_t mode;
    std::function<void(const std::string& console)> checkConsole;
};

// Its name, for the test listing.
void PrintTo(const EmulatorFault& fault, std::ostream* out) {
    *out << fault.name;
}

const EmulatorFault emulatorFaults[] = {
    {"not executable", "#!/bin/sh\necho ran > ran\n", 0644,
     [](const std::string& console) { EXPECT_EQ(console, "xMAME.SDL: could not be started\n"); }},
    {"crashes", "#!/bin/sh\necho before\nkill -SEGV $$\necho after\n", 0755,
     [](const std::string& console) { EXPECT_EQ(console, "before\n"); }},
    // 4 MB on standard output and 1 MB on standard error, all of it shown.
    {"prints megabytes",
     "#!/bin/sh\nhead -c 4000000 /dev/zero | tr '\\0' o\nhead -c 1000000 /dev/zero | tr '\\0' e "
     ">&2\n",
     0755,
     [](const std::string& console) {
         EXPECT_EQ(console.size(), 5000000u);
         EXPECT_EQ(std::count(console.begin(), console.end(), 'o'), 4000000);
         EXPECT_EQ(std::count(console.begin(), console.end(), 'e'), 1000000);
     }},
    // Standard input is at its end from the start: a read returns at once
    // with nothing. The timeout only keeps a broken launch from hanging.
    {"reads its input",
     "#!/bin/sh\ntimeout 10 head -c 1 > got\necho \"status $? bytes $(wc -c < got)\"\n", 0755,
     [](const std::string& console) { EXPECT_EQ(console, "status 0 bytes 0\n"); }},
};

class EmulatorFaults : public SettingsTest, public testing::WithParamInterface<EmulatorFault> {};

TEST_P(EmulatorFaults, LaunchReturnsAndTheWindowOpensAgain) {
    const EmulatorFault& fault = GetParam();
    writeFile(mame / "xMAME.SDL", fault.script);
    ASSERT_EQ(::chmod((mame / "xMAME.SDL").c_str(), fault.mode), 0);
    addGames({"pacman"});
    context->categories.selected = context->categories[ListAvailable].first();

    struct Screen : ScreenPort {
        std::vector<std::string> events;
        std::string console;
        void closeWindow() override { events.emplace_back("close"); }
        bool openWindow() override {
            events.emplace_back("open");
            return true;
        }
        void consoleOutput(std::string_view bytes) override { console.append(bytes); }
    } screen;
    context->screen = &screen;

    EXPECT_TRUE(launchEmulator(*context));
    EXPECT_EQ(screen.events, (std::vector<std::string>{"close", "open"}));
    EXPECT_TRUE(messages.empty());
    fault.checkConsole(screen.console);
    EXPECT_FALSE(std::filesystem::exists(mame / "ran"));
}

INSTANTIATE_TEST_SUITE_P(Table, EmulatorFaults, testing::ValuesIn(emulatorFaults),
                         [](const testing::TestParamInfo<EmulatorFault>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
