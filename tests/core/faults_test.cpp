// Faults met by the whole program: the settings and category files that
// cannot be written, and files that vanish between the scan and their use.
// The program runs in this process on the offscreen platform, driven by
// clicks and key presses as in program_test.cpp.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <set>

#include "core/main_loop.h"
#include "host/write_faults.h"
#include "program_fixture.h"

namespace {

std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

const char* const oldSettings = "# my settings\nfs 2\nsoundcard 1\n";
const char* const oldCategories = "HiddenRoms:\nPreferred:\ngalaga\nHiddenPreferred:\nWorking:\n"
                                  "HiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n";

struct WriteFault {
    const char* name;
    std::function<void(ProgramFixture&)> inject; // once the window is open
    std::function<void(ProgramFixture&)> remove;
    std::vector<std::string> messages;
};

// Its name, for the test listing.
void PrintTo(const WriteFault& fault, std::ostream* out) {
    *out << fault.name;
}

const WriteFault writeFaults[] = {
    {"disk full",
     [](ProgramFixture&) { setWriteFaultForTesting(5); },
     [](ProgramFixture&) { clearWriteFaultForTesting(); },
     {"Error while writing prefs file"}},
    // Write-protected files are refused for root as well, so this case
    // runs whoever runs the tests.
    {"write-protected files in a read-only directory",
     [](ProgramFixture& f) {
         ::chmod(f.path("xmamerc").c_str(), 0444);
         ::chmod(f.path("romlists").c_str(), 0444);
         ::chmod(f.mameDir.c_str(), 0555);
     },
     [](ProgramFixture& f) { ::chmod(f.mameDir.c_str(), 0755); },
     {"Error: Could not write prefs file"}},
};

class ProgramWriteFaults : public testing::TestWithParam<WriteFault> {};

// Save Prefs, a category move and the quit all write; none may spoil the
// old files or leave a temporary file behind. The rc file's failure is
// told, the category file's is silent.
TEST_P(ProgramWriteFaults, OldFilesStayByteForByte) {
    const WriteFault& fault = GetParam();
    ProgramFixture f;
    f.write("xmamerc", oldSettings);
    f.write("romlists", oldCategories);
    std::set<std::string> filesBefore;
    runProgram([&] {
        filesBefore = filesIn(f.mameDir);
        fault.inject(f);
        click(18); // prefer the selected game
        press(Qt::Key_S);
        press(Qt::Key_Q);
    });
    fault.remove(f);
    EXPECT_EQ(f.messages, fault.messages);
    EXPECT_EQ(f.read("xmamerc"), oldSettings);
    EXPECT_EQ(f.read("romlists"), oldCategories);
    EXPECT_EQ(filesIn(f.mameDir), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramWriteFaults, testing::ValuesIn(writeFaults),
                         [](const testing::TestParamInfo<WriteFault>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ' || c == '-')
                                     c = '_';
                             return name;
                         });

// The screenshot was there when the game was first shown and is gone when
// the user comes back to it: an empty area, and no message.
TEST(ProgramVanishingFiles, AScreenshotRemovedBeforeItIsShown) {
    ProgramFixture f;
    for (const char* set : {"dkong", "galaga"}) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(QString::fromStdString(f.path(std::string(set) + ".png"))));
    }
    QSize first, afterRemoval;
    bool galagaShown = false;
    runProgram([&] {
        // The first row, "Donkey Kong (US set 1)", is shown at start.
        if (auto* holder = child<QLabel>("screenshotHolder"))
            first = holder->size();
        std::filesystem::remove(f.path("dkong.png"));
        auto* list = gadget<QTreeView>(6);
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down); // galaga
        QTest::qWait(10);
        galagaShown = child<QLabel>("screenshotHolder") != nullptr;
        QTest::keyClick(list, Qt::Key_Up); // dkong again
        QTest::qWait(10);
        if (auto* holder = child("screenshotHolder"))
            afterRemoval = holder->size();
        press(Qt::Key_Q);
    });
    EXPECT_EQ(first, QSize(133, 100));
    EXPECT_TRUE(galagaShown);
    EXPECT_EQ(afterRemoval, QSize(0, 0));
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
}

// "MAME:rc" held the game's file at start and is gone when the user saves:
// the directory is made again and the file written, with the lines of the
// file read at start.
TEST(ProgramVanishingFiles, TheRcDirectoryRemovedBeforeASave) {
    ProgramFixture f;
    f.write("rc/dkongrc", "# dkong\nfs 3\n");
    runProgram([&] {
        std::filesystem::remove_all(f.path("rc"));
        click(13); // Save Game Prefs
        press(Qt::Key_Q);
    });
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
    EXPECT_EQ(f.read("rc/dkongrc"),
              "# dkong\nframeskip\t3\nautoframeskip\t0\nfullscreen\t1\nsamplefreq\t44100\n"
              "widthscale\t1\nheightscale\t1\neffect\t0\nartwork\t0\nuse_backdrops\t1\n"
              "use_overlays\t1\nuse_bezels\t1\n");
}

} // namespace

// A save that fails on the way out (a full disk) says so: Retry writes the
// categories once there is room again; Quit anyway leaves the old file.
// After a quit signal the message goes to standard error instead.
TEST(ProgramWriteFaults, AFailedSaveAtQuitOffersRetryOrQuitAnyway) {
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "Retry" : "Quit anyway");
        ProgramFixture f;
        f.write("romlists", "Preferred:\ngalaga\n");
        std::vector<std::string> asked;
        FeedbackSink sink{[&f](std::string_view m) { f.messages.emplace_back(m); },
                          [](std::string_view, CancelFlag*) -> void* { return nullptr; },
                          [](void*) {}};
        sink.askRetry = [&](std::string_view message) {
            asked.emplace_back(message);
            clearWriteFaultForTesting(); // room again
            return retry && asked.size() == 1;
        };
        const FeedbackSink previous = setFeedbackSink(sink);
        runProgram([&] {
            QTest::mouseClick(gadget<QAbstractButton>(18), Qt::LeftButton); // prefer
            setWriteFaultForTesting(0);
            press(Qt::Key_Q);
        });
        clearWriteFaultForTesting();
        setFeedbackSink(previous);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front().rfind("Error: Could not save the categories (MAME:romlists)", 0),
                  0u)
            << asked.front();
        EXPECT_EQ(asked.size(), 1u);
        if (retry)
            EXPECT_NE(f.read("romlists").find("dkong"), std::string::npos);
        else
            EXPECT_EQ(f.read("romlists"), "Preferred:\ngalaga\n");
    }
}
