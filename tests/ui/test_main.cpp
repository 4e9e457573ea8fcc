// Test entry of the user interface tests: widgets and pixmaps need a
// QApplication, which runs on the offscreen platform unless told otherwise
// (test discovery starts the program without CTest's environment).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
