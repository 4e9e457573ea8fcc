// Test entry of the test programs that need a QApplication (widgets,
// pixmaps, the program's windows): it runs on the offscreen platform unless
// told otherwise, since test discovery starts the program without CTest's
// environment.
#include <QApplication>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/temp_dir.h"

int main(int argc, char** argv) {
    // What the program remembers between runs stays with this run of the
    // tests: neither the user's own state nor another test run's. So does
    // Qt's runtime directory, which Qt otherwise makes as
    // $TMPDIR/runtime-USER where XDG_RUNTIME_DIR is unset, and leaves.
    const std::string scratch = makeTempDir("joylark-qt");
    const std::string runtime = scratch + "/runtime";
    if (::mkdir(runtime.c_str(), 0700) != 0)
        return 1;
    ::setenv("XDG_STATE_HOME", scratch.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return result;
}
