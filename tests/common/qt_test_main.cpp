// Test entry of the test programs that need a QApplication (widgets,
// pixmaps, the program's windows): it runs on the offscreen platform unless
// told otherwise, since test discovery starts the program without CTest's
// environment.
#include <QApplication>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/temp_dir.h"

int main(int argc, char** argv) {
    // What the program remembers between runs stays with this run of the
    // tests: neither the user's own state nor another test run's.
    const std::string stateHome = makeTempDir("joylark-state");
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(stateHome, ignored);
    return result;
}
