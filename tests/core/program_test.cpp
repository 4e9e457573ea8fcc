// End-to-end runs of the whole program in this process, on the offscreen
// platform: start-up, real key presses and clicks, and the end.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/main_loop.h"
#include "core/startup.h"
#include "host/assigns.h"
#include "host/thread_start.h"
#include "program_fixture.h"
#include "settings/screen_port.h"

namespace {

// What the list side of the window shows: the view chosen, the image
// buttons enabled (1) in the order delete, prefer, working, broken, hide,
// the selected row, the description and the screenshot's size.
struct ListSide {
    int view;
    std::string buttons;
    QString row;
    QString description;
    QSize screenshot;
    bool operator==(const ListSide&) const = default;
};

void PrintTo(const ListSide& s, std::ostream* os) {
    *os << "view " << s.view << " buttons " << s.buttons << " row \"" << s.row.toStdString()
        << "\" description \"" << s.description.toStdString() << "\" screenshot "
        << s.screenshot.width() << "x" << s.screenshot.height();
}

ListSide listSide() {
    ListSide s;
    s.view = gadget<QComboBox>(14)->currentIndex();
    for (int id : {16, 18, 19, 15, 17})
        s.buttons += gadget(id)->isEnabled() ? '1' : '0';
    const QModelIndexList rows = gadget<QTreeView>(6)->selectionModel()->selectedRows(3);
    if (!rows.isEmpty())
        s.row = rows.front().data().toString();
    s.description = mainWindow()->findChild<QLineEdit*>("descriptionField")->text();
    if (QWidget* holder = mainWindow()->findChild<QWidget*>("screenshotHolder"))
        s.screenshot = holder->size();
    return s;
}

void saveScreenshot(const ProgramFixture& f, const std::string& set) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString(f.path(set + ".png"))));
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
    const std::vector<std::string> expected = {"dkong", "-noafs", "-fs", "0",     "-fullscreen",
                                               "-sf",   "44100",  "-ws", "1",     "-hs",
                                               "1",     "-ef",    "0",   "-noart"};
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

// The status windows shown, against the steps' texts: in the order of the
// steps, each at most once, and from the text `alwaysFrom` on every one.
// The worker runs ahead of the window thread, so a step that ended before
// the window thread came to its status window has none.
void expectStatusWindowsInOrder(const std::vector<std::string>& shown,
                                const std::vector<std::string>& steps,
                                const std::string& alwaysFrom) {
    auto at = steps.begin();
    for (const std::string& text : shown) {
        at = std::find(at, steps.end(), text);
        ASSERT_NE(at, steps.end()) << "out of order or repeated: " << text;
        ++at;
    }
    const auto from = std::find(steps.begin(), steps.end(), alwaysFrom);
    ASSERT_NE(from, steps.end());
    const auto count = static_cast<std::size_t>(steps.end() - from);
    ASSERT_GE(shown.size(), count);
    EXPECT_EQ(
        std::vector<std::string>(shown.end() - static_cast<std::ptrdiff_t>(count), shown.end()),
        std::vector<std::string>(from, steps.end()));
}

TEST(Program, StartUpShowsOneStatusWindowPerStepAndCreatesTheGamelist) {
    ProgramFixture f;
    runProgram([&] { press(Qt::Key_Q); });
    const std::vector<std::string> steps = {
        "Starting...",          "Opening libraries...",
        "Loading prefs...",     "Checking for executables...",
        "Loading images...",    "Please wait while creating game list file",
        "Loading game list...", "Searching for available ROM's...",
        "Loading ROM lists...", "Opening GUI..."};
    // The listing waits for the window thread: from there on every window.
    expectStatusWindowsInOrder(f.statusTexts, steps, "Please wait while creating game list file");
    EXPECT_TRUE(f.exists("gamelist"));
}

// A listing that fails at the first start: what it wrote is in the console
// beside the requester.
TEST(Program, TheFirstStartsListingWritesIntoTheConsole) {
    ProgramFixture f;
    f.write("xMAME.SDL", "#!/bin/sh\necho 'xMAME: cannot read its own settings' >&2\nexit 1\n");
    QString console;
    runProgram([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowTitle() != QStringLiteral("xMAME") || !w->isVisible())
                continue;
            if (const auto* text = w->findChild<QPlainTextEdit*>())
                console = text->toPlainText();
        }
        press(Qt::Key_Q);
    });
    EXPECT_EQ(f.messages, std::vector<std::string>{"Error while loading gamelist"});
    EXPECT_TRUE(console.contains(QStringLiteral("xMAME: cannot read its own settings")))
        << console.toStdString();
}

// The image buttons of each view; a view whose list is empty shows no row
// and an empty description, and the screenshot shown before stays.
TEST(Program, EachCategoryViewSetsItsImageButtons) {
    ProgramFixture f;
    saveScreenshot(f, "dkong");
    std::vector<ListSide> shown;
    runProgram([&] {
        for (int view : {1, 2, 3, 4, 0}) {
            choose(14, view);
            shown.push_back(listSide());
        }
        press(Qt::Key_Q);
    });
    const QSize kept(133, 100);
    const std::vector<ListSide> expected = {
        {1, "10111", "", "", kept},
        {2, "11011", "", "", kept},
        {3, "11101", "", "", kept},
        {4, "10000", "", "", kept},
        {0, "01111", "Donkey Kong (US set 1)", "Donkey Kong (US set 1)", kept},
    };
    EXPECT_EQ(shown, expected);
}

// A move ends in the view it names, with the moved game selected; taking
// a game out of a view selects the row before it, or none.
TEST(Program, MovesShowTheViewTheGameWentTo) {
    ProgramFixture f;
    std::vector<ListSide> shown;
    runProgram([&] {
        click(19); // dkong: working
        shown.push_back(listSide());
        click(18); // and preferred, from the Working view
        shown.push_back(listSide());
        choose(14, 0);
        QTest::keyClick(gadget(6), Qt::Key_Down); // galaga
        click(18);
        shown.push_back(listSide());
        click(16); // galaga was the last row of Preferred
        shown.push_back(listSide());
        choose(14, 2);
        click(16); // dkong was the only row of Working
        shown.push_back(listSide());
        press(Qt::Key_Q);
    });
    const QString dkong = "Donkey Kong (US set 1)", galaga = "Galaga (Namco rev. B)";
    const std::vector<ListSide> expected = {
        {2, "11011", dkong, dkong, {0, 0}},   {1, "10111", dkong, dkong, {0, 0}},
        {1, "10111", galaga, galaga, {0, 0}}, {1, "10111", dkong, dkong, {0, 0}},
        {2, "11011", "", "", {0, 0}},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
}

TEST(Program, EventsQueuedBehindAQuitAreStillHandled) {
    ProgramFixture f;
    EXPECT_TRUE(runProgram([&] {
        // Both clicks are pending before the program looks at the quit.
        QTest::mouseClick(gadget(4), Qt::LeftButton);
        QTest::mouseClick(gadget(18), Qt::LeftButton);
    }));
    EXPECT_EQ(f.read("romlists"), "HiddenRoms:\nPreferred:\ndkong\nHiddenPreferred:\nWorking:\n"
                                  "HiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n");
}

// The launch finds no MAME: and says so; the program then ends by itself
// and still writes the categories (the assign is back by then).
TEST(Program, AFailedLaunchEndsTheProgramAndStillWritesTheCategories) {
    ProgramFixture f;
    const FeedbackSink fixtureSink =
        setFeedbackSink(FeedbackSink{[&f](std::string_view m) {
                                         f.messages.emplace_back(m);
                                         setAssign("MAME", f.mameDir);
                                     },
                                     [](std::string_view, CancelFlag*) -> void* { return nullptr; },
                                     [](void*) {},
                                     {},
                                     {}});
    const bool endedByItself = runProgram([&] {
        click(18);
        setAssign("MAME", f.mameDir + "/gone");
        press(Qt::Key_M);
    });
    setFeedbackSink(fixtureSink);
    EXPECT_TRUE(endedByItself);
    EXPECT_EQ(f.messages,
              std::vector<std::string>{"Error: Please set MAME: to the MAME directory"});
    EXPECT_EQ(f.read("romlists"), "HiddenRoms:\nPreferred:\ndkong\nHiddenPreferred:\nWorking:\n"
                                  "HiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n");
}

// Start-up loads the first game's own settings when auto-load is on, and
// the loop does not load them a second time. A FIFO in place of the file
// opens but is no file to read, so each load says so.
TEST(Program, TheFirstGamesSettingsAreLoadedOnceAtStart) {
    for (bool autoLoad : {true, false}) {
        ProgramFixture f;
        std::filesystem::create_directories(f.path("rc"));
        ASSERT_EQ(::mkfifo(f.path("rc/dkongrc").c_str(), 0644), 0);
        StartArguments arguments;
        arguments.autoLoadGamePrefs = autoLoad;
        runProgram([&] { press(Qt::Key_Q); }, arguments);
        const std::vector<std::string> once = {"Error: Could not examine prefs file"};
        EXPECT_EQ(f.messages, autoLoad ? once : std::vector<std::string>{})
            << "auto-load " << autoLoad;
    }
}

// The executables found decide the chooser, which one a launch runs, and
// whether a game list is made and can be made from the menu.
struct ExecutablesCase {
    const char* name;
    std::vector<std::string> present;
    QStringList chooser; // empty: no chooser
    int chosen;          // chooser index picked before Ctrl+M
    std::string started;
    bool xmame;
};

void PrintTo(const ExecutablesCase& c, std::ostream* os) {
    *os << c.name;
}

class Executables : public testing::TestWithParam<ExecutablesCase> {};

TEST_P(Executables, ChooserLaunchAndGameList) {
    const ExecutablesCase& c = GetParam();
    ProgramFixture f;
    const std::string standIn = f.read("xMAME.SDL");
    std::filesystem::remove(f.path("xMAME.SDL"));
    for (const std::string& name : c.present) {
        f.write(name, standIn + "basename \"$0\" > \"$dir/started.txt\"\n");
        ::chmod(f.path(name).c_str(), 0755);
    }
    QStringList chooser;
    bool createEnabled = false;
    runProgram([&] {
        if (auto* executables = gadget<QComboBox>(5)) {
            for (int i = 0; i < executables->count(); ++i)
                chooser << executables->itemText(i);
            if (!chooser.isEmpty()) {
                EXPECT_EQ(executables->currentIndex(), 0);
            }
            choose(5, c.chosen);
        }
        for (QAction* item : mainWindow()->findChildren<QAction*>()) {
            if (item->data().toInt() == MenuCreateGameList)
                createEnabled = item->isEnabled();
        }
        press(Qt::Key_M);
        press(Qt::Key_Q);
    });
    EXPECT_EQ(chooser, c.chooser);
    EXPECT_EQ(f.read("started.txt"), c.started + "\n");
    EXPECT_EQ(createEnabled, c.xmame);
    EXPECT_EQ(f.exists("gamelist"), c.xmame);
    EXPECT_EQ(f.messages, c.xmame ? std::vector<std::string>{}
                                  : std::vector<std::string>{"Error while loading gamelist"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Executables,
    testing::Values(ExecutablesCase{"OnlyNeoMame", {"xNeoMAME.SDL"}, {}, 0, "xNeoMAME.SDL", false},
                    ExecutablesCase{"MameAndCpMame",
                                    {"xMAME.SDL", "xCpMAME.SDL"},
                                    {"MAME", "CpMAME"},
                                    1,
                                    "xCpMAME.SDL",
                                    true},
                    ExecutablesCase{"NeoMameAndCpMame",
                                    {"xNeoMAME.SDL", "xCpMAME.SDL"},
                                    {"NeoMAME", "CpMAME"},
                                    1,
                                    "xCpMAME.SDL",
                                    false},
                    ExecutablesCase{"AllThree",
                                    {"xMAME.SDL", "xNeoMAME.SDL", "xCpMAME.SDL"},
                                    {"MAME", "NeoMAME", "CpMAME"},
                                    1,
                                    "xNeoMAME.SDL",
                                    true}),
    [](const testing::TestParamInfo<ExecutablesCase>& info) { return info.param.name; });

struct FailureCase {
    const char* name;
    std::function<void(ProgramFixture&)> arrange;
    std::vector<std::string> messages;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpFailure : public testing::TestWithParam<FailureCase> {};

// Notes every main window shown, at any moment.
class ShownWindows : public QObject {
  public:
    ShownWindows() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMainWindow*>(watched) != nullptr)
            ++count;
        return false;
    }
    int count = 0;
};

// The window may be built while the data steps run; a step that fails
// after that releases it without its ever being shown.
TEST_P(StartUpFailure, ShowsExactlyItsMessagesAndEnds) {
    ProgramFixture f;
    GetParam().arrange(f);
    ShownWindows shown;
    bool windowShown = false;
    const bool endedByItself = runProgram([&] {
        windowShown = mainWindow() != nullptr;
        if (windowShown)
            press(Qt::Key_Q);
    });
    EXPECT_TRUE(endedByItself);
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(shown.count, 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMainWindow*>(w), nullptr) << "a main window is left";
    EXPECT_EQ(f.messages, GetParam().messages);
    setThreadStartFaultForTesting(false);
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
        FailureCase{
            "MissingRoms",
            [](ProgramFixture& f) { std::filesystem::remove_all(f.path("roms")); },
            {"Error: Could not open directory MAME:roms", "Error: No ROMs found in MAME:roms"}},
        FailureCase{"RomsIsAFile",
                    [](ProgramFixture& f) {
                        std::filesystem::remove_all(f.path("roms"));
                        f.write("roms", "not a directory");
                    },
                    {"Error: MAME:roms is no directory", "Error: No ROMs found in MAME:roms"}},
        FailureCase{
            "MissingButtonImage",
            [](ProgramFixture& f) { std::filesystem::remove(f.progDir + "/images/hide.iff"); },
            {"Error: Could not load button image"}},
        FailureCase{"MissingListImage",
                    [](ProgramFixture& f) {
                        std::filesystem::remove(f.progDir + "/images/prefs_small.iff");
                    },
                    {"Error: Could not load image"}},
        // Every other thread is only a help: its work is done without it.
        FailureCase{"NoThreadForTheDataSteps",
                    [](ProgramFixture&) { setThreadStartFaultForTesting(true); },
                    {"Error: Not enough memory"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Start-up begun before the display, as the program begins it: the worker
// runs ahead while nobody shows its windows. Its messages still come one
// by one in the order of the steps, each holding the worker until it is
// answered; of its status windows, those of steps that ended before the
// window thread came are left out, the rest are shown in order.
TEST(Program, AStartBegunBeforeTheDisplayTellsItsFailuresInOrder) {
    ProgramFixture f;
    // A listing that fails, then nothing to scan.
    f.write("xMAME.SDL", "#!/bin/sh\nexit 1\n");
    std::filesystem::remove_all(f.path("roms"));
    std::filesystem::create_directory(f.path("roms"));
    StartUpRunPointer early = beginStartUp(StartArguments{});
    // Long enough for the worker to run up to the listing, which waits.
    QTest::qWait(100);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    guard.start(20000);
    bool windowShown = false;
    runMainFunction(
        StartArguments{}, [&] { windowShown = true; }, std::move(early));
    EXPECT_TRUE(guard.isActive()) << "the program did not end by itself";
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"Error while loading gamelist",
                                                    "Error: No ROMs found in MAME:roms"}));
    const std::vector<std::string> all = {
        "Starting...",          "Opening libraries...",
        "Loading prefs...",     "Checking for executables...",
        "Loading images...",    "Please wait while creating game list file",
        "Loading game list...", "Searching for available ROM's..."};
    expectStatusWindowsInOrder(f.statusTexts, all, "Please wait while creating game list file");
}

} // namespace
