// End-to-end runs of the whole program in this process, on the offscreen
// platform: start-up, real key presses and clicks, and the end.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "program_fixture.h"

namespace {

QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Joylark")) return w;
    }
    return nullptr;
}

template <typename T = QWidget> T* gadget(int id) {
    QWidget* window = mainWindow();
    return window ? window->findChild<T*>(QStringLiteral("gadget%1").arg(id)) : nullptr;
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWidget* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
    QTest::qWait(10);
}

// Runs the program; `script` runs once the window is open and ends with a
// quit of its own. A guard quits after a while so a failing script cannot
// hang the test run.
void runProgram(std::function<void()> script, StartArguments arguments = {}) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    guard.start(20000);
    runMainFunction(arguments, script);
}

TEST(Program, CtrlMLaunchesTheSelectedGameAndTheWindowComesBack) {
    ProgramFixture f;
    bool visibleAfter = false;
    runProgram([&] {
        press(Qt::Key_M);
        visibleAfter = mainWindow() != nullptr;
        press(Qt::Key_Q);
    });
    // The first row by description is "Donkey Kong (US set 1)".
    const std::vector<std::string> expected = {
        "dkong", "-noafs", "-fs", "0", "-fullscreen", "-sf", "44100", "-ws", "1", "-hs", "1",
        "-ef",   "0",      "-noart"};
    EXPECT_EQ(f.recordedArguments(), expected);
    EXPECT_EQ(f.read("cwd.txt"), f.mameDir + "\n");
    EXPECT_TRUE(visibleAfter);
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
}

TEST(Program, AMoveThenCtrlQWritesTheCategories) {
    ProgramFixture f;
    runProgram([&] {
        QTest::mouseClick(gadget<QAbstractButton>(18), Qt::LeftButton); // prefer
        press(Qt::Key_Q);
    });
    EXPECT_EQ(f.read("romlists"), "HiddenRoms:\nPreferred:\ndkong\nHiddenPreferred:\nWorking:\n"
                                  "HiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n");
}

TEST(Program, AScaleTypedAsTextShowsItsCanonicalValueAfterTheNextEvent) {
    ProgramFixture f;
    QString shownBefore, shownAfter;
    runProgram([&] {
        QLineEdit* scaleX = gadget<QLineEdit>(20);
        scaleX->setFocus();
        scaleX->selectAll();
        QTest::keyClicks(scaleX, "abc");
        shownBefore = scaleX->text();
        // An event of another gadget: the fullscreen checkbox.
        QTest::mouseClick(gadget<QAbstractButton>(10), Qt::LeftButton);
        QTest::qWait(10);
        shownAfter = scaleX->text();
        press(Qt::Key_Q);
    });
    EXPECT_EQ(shownBefore, "abc");
    EXPECT_EQ(shownAfter, "0.1");
}

TEST(Program, StartInAnEmptyViewSaysNoGameSelected) {
    ProgramFixture f;
    runProgram([&] {
        QComboBox* category = gadget<QComboBox>(14);
        category->setFocus();
        QTest::keyClick(category, Qt::Key_Down); // "Preferred ROM's", empty
        QTest::qWait(10);
        QTest::mouseClick(gadget<QAbstractButton>(1), Qt::LeftButton);
        QTest::qWait(10);
        press(Qt::Key_Q);
    });
    EXPECT_EQ(f.messages, std::vector<std::string>{"Error: No game selected"});
    EXPECT_FALSE(f.exists("args.txt"));
}

TEST(Program, StartUpShowsOneStatusWindowPerStepAndCreatesTheGamelist) {
    ProgramFixture f;
    runProgram([&] { press(Qt::Key_Q); });
    const std::vector<std::string> expected = {
        "Starting...",          "Opening libraries...",
        "Loading prefs...",     "Checking for executables...",
        "Loading images...",    "Please wait while creating game list file",
        "Loading game list...", "Searching for available ROM's...",
        "Loading ROM lists...", "Opening GUI..."};
    EXPECT_EQ(f.statusTexts, expected);
    EXPECT_TRUE(f.exists("gamelist"));
}

struct FailureCase {
    const char* name;
    std::function<void(ProgramFixture&)> arrange;
    std::vector<std::string> messages;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartUpFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, ShowsExactlyItsMessagesAndEnds) {
    ProgramFixture f;
    GetParam().arrange(f);
    bool windowShown = false;
    runProgram([&] {
        windowShown = mainWindow() != nullptr;
        if (windowShown) press(Qt::Key_Q);
    });
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(f.messages, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartUpFailure,
    testing::Values(
        FailureCase{"NoExecutable",
                    [](ProgramFixture& f) { std::filesystem::remove(f.path("xMAME.SDL")); },
                    {"Error: No MAME executable found"}},
        FailureCase{"EmptyRoms",
                    [](ProgramFixture& f) {
                        std::filesystem::remove_all(f.path("roms"));
                        std::filesystem::create_directory(f.path("roms"));
                    },
                    {"Error: No ROMs found in MAME:roms"}},
        FailureCase{"MissingRoms",
                    [](ProgramFixture& f) { std::filesystem::remove_all(f.path("roms")); },
                    {"Error: Could not open directory MAME:roms",
                     "Error: No ROMs found in MAME:roms"}},
        FailureCase{"RomsIsAFile",
                    [](ProgramFixture& f) {
                        std::filesystem::remove_all(f.path("roms"));
                        f.write("roms", "not a directory");
                    },
                    {"Error: MAME:roms is no directory", "Error: No ROMs found in MAME:roms"}},
        FailureCase{"MissingButtonImage",
                    [](ProgramFixture& f) {
                        std::filesystem::remove(f.progDir + "/images/hide.iff");
                    },
                    {"Error: Could not load button image"}},
        FailureCase{"MissingListImage",
                    [](ProgramFixture& f) {
                        std::filesystem::remove(f.progDir + "/images/prefs_small.iff");
                    },
                    {"Error: Could not load image"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace
