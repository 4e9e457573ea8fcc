// The built program without a display: the window needs one and says so
// in one line; the listing, the help and the version need none.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/child_process.h"
#include "program_fixture.h"

namespace {

struct Case {
    const char* name;
    std::optional<std::string> display; // nullopt: DISPLAY not set
    std::vector<std::string> arguments;
    int exitStatus;
    std::string errors;   // standard error, whole
    bool printsSomething; // on standard output
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class NoDisplay : public testing::TestWithParam<Case> {};

TEST_P(NoDisplay, EndsAsAsked) {
    const Case& c = GetParam();
    ProgramFixture f;
    // Nothing names a platform or a display but the case.
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("WAYLAND_DISPLAY");
    if (c.display)
        ::setenv("DISPLAY", c.display->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    std::vector<std::string> argv = {JOYLARK_BINARY, "--mame-dir", f.mameDir};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string errors;
    ProcessIo io;
    io.stdoutFile = f.mameDir + ".out";
    io.onOutput = [&errors](std::string_view bytes) { errors.append(bytes); };
    const ProcessResult result = runProcess(argv, f.mameDir, io);
    const auto printed = std::filesystem::file_size(io.stdoutFile);
    std::filesystem::remove(io.stdoutFile);

    ASSERT_TRUE(result.exitedNormally) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(printed > 0, c.printsSomething);
    // Nothing of the window's start-up ran: no gamelist listing, no romlists.
    EXPECT_FALSE(f.exists("romlists"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoDisplay,
    testing::Values(Case{"window_without_DISPLAY",
                         std::nullopt,
                         {},
                         1,
                         "joylark: cannot open the display: DISPLAY is not set\n",
                         false},
                    Case{"window_on_a_display_that_is_not_there",
                         ":1023",
                         {},
                         1,
                         "joylark: cannot open the display \":1023\"\n",
                         false},
                    Case{"listing", std::nullopt, {"--list"}, 0, "", true},
                    Case{"help", std::nullopt, {"--help"}, 0, "", true},
                    Case{"version", std::nullopt, {"--version"}, 0, "", true},
                    // One line, pointing at the help.
                    Case{"unknown_option",
                         std::nullopt,
                         {"--bogus"},
                         2,
                         "joylark: unknown option --bogus (see joylark --help)\n",
                         false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

// The program alone, without its window library beside it: the listing
// needs no Qt and still works; the window start names the library it could
// not load.
TEST(WindowLibrary, ListingNeedsNoneAndTheWindowNamesTheMissingOne) {
    ProgramFixture f;
    const std::string alone = f.mameDir + "-bin/joylark";
    std::filesystem::create_directories(f.mameDir + "-bin");
    std::filesystem::copy_file(JOYLARK_BINARY, alone);
    ::setenv("DISPLAY", ":1023", 1);

    std::string errors;
    ProcessIo io;
    io.stdoutFile = f.mameDir + ".out";
    io.onOutput = [&errors](std::string_view bytes) { errors.append(bytes); };
    ProcessResult result = runProcess({alone, "--mame-dir", f.mameDir, "--list"}, f.mameDir, io);
    std::ifstream listed(io.stdoutFile);
    std::string firstLine;
    std::getline(listed, firstLine);
    EXPECT_EQ(result.exitStatus, 0) << errors;
    EXPECT_NE(firstLine.find('\t'), std::string::npos) << firstLine;

    errors.clear();
    result = runProcess({alone, "--mame-dir", f.mameDir}, f.mameDir, io);
    ASSERT_TRUE(result.exitedNormally) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 1);
    const std::string expected = "joylark: cannot load the window library " + f.mameDir + "-bin/" +
                                 JOYLARK_WINDOW_MODULE_RELATIVE + ": ";
    EXPECT_EQ(errors.substr(0, expected.size()), expected) << errors;
    EXPECT_FALSE(f.exists("romlists"));
    std::filesystem::remove_all(f.mameDir + "-bin");
    std::filesystem::remove(io.stdoutFile);
}
