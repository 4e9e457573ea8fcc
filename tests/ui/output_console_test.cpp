// The output console: its window, that it appears with the first output,
// that it keeps every byte of what it shows, split UTF-8 included, and only
// the latest lines, saying how many it left out.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>

#include "ui/output_console.h"

namespace {

QWidget* consoleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == "xMAME")
            return w;
    }
    return nullptr;
}

class Console : public testing::Test {
  protected:
    void SetUp() override { console_ = createOutputConsole(); }
    void TearDown() override { destroyOutputConsole(console_); }
    QString shown() {
        flushConsoleOutput(console_);
        return consoleText(console_)->toPlainText();
    }
    // The note at the top, or "" while it is hidden.
    QString note() {
        flushConsoleOutput(console_);
        const auto* label = consoleWindow()->findChild<QLabel*>("leftOutNote");
        return label != nullptr && !label->isHidden() ? label->text() : QString();
    }
    // Writes the text as a pipe delivers it: in 64 KB pieces that cut
    // through lines.
    void write(const std::string& text) {
        for (std::size_t at = 0; at < text.size(); at += 65536)
            appendConsoleOutput(console_, std::string_view(text).substr(at, 65536));
    }
    OutputConsole* console_ = nullptr;
};

TEST_F(Console, HiddenUntilTheFirstOutputThenAtItsPlace) {
    const auto shownConsole = [] {
        QWidget* window = consoleWindow();
        return window != nullptr && window->isVisible();
    };
    EXPECT_FALSE(shownConsole());
    appendConsoleOutput(console_, "");
    EXPECT_FALSE(shownConsole());
    // Made for its text, it stays hidden still.
    EXPECT_TRUE(consoleText(console_)->isReadOnly());
    EXPECT_FALSE(shownConsole());

    appendConsoleOutput(console_, "xMAME 0.1 starting\n");
    QWidget* window = consoleWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window->pos(), QPoint(8, 20));
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_EQ(shown(), "xMAME 0.1 starting\n");
    EXPECT_EQ(note(), "");
    EXPECT_EQ(consoleText(console_)->font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

TEST_F(Console, KeepsAllTextAcrossChunks) {
    // "é" split between two reads, and a byte that is no UTF-8.
    appendConsoleOutput(console_, "caf\xc3");
    appendConsoleOutput(console_, "\xa9\n");
    appendConsoleOutput(console_, "bad \xff byte\n");
    std::string line(99, 'x');
    line += '\n';
    for (int i = 0; i < 9000; ++i)
        appendConsoleOutput(console_, line);
    const QString text = shown();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("caf\xc3\xa9\nbad \xef\xbf\xbd byte\n")));
    EXPECT_EQ(text.size(), 5 + 11 + 9000 * 100);
    EXPECT_TRUE(text.endsWith(QString::fromStdString(line)));
    EXPECT_EQ(note(), "");
}

// Output without line ends keeps every character; the shown lines stay
// bounded so that appending does not slow down as the line grows.
TEST_F(Console, ALineWithoutEndKeepsItsTextInBoundedLines) {
    const std::string part(3000, 'a');
    for (int i = 0; i < 4; ++i)
        appendConsoleOutput(console_, part);
    QString text = shown();
    int longest = 0;
    for (const QString& line : text.split(u'\n'))
        longest = std::max<int>(longest, line.size());
    EXPECT_LE(longest, 4096);
    text.remove(u'\n');
    EXPECT_EQ(text, QString(12000, u'a'));
}

// The last 10,000 lines or 4 MB, whichever is less; the note counts the
// lines before them.
TEST_F(Console, KeepsTheLatestLinesAndSaysHowManyWereLeftOut) {
    struct Case {
        const char* what;
        long long lines;
        std::size_t lineLength; // without its end
        const char* note;
    };
    const Case cases[] = {
        {"just the bound", 10'000, 20, ""},
        {"one more", 10'001, 20, "(1 earlier line left out)"},
        {"more lines", 12'345, 20, "(2,345 earlier lines left out)"},
        {"many lines", 1'000'000, 30, "(990,000 earlier lines left out)"},
        // 4 MB hold 4,096 lines of 1,023 characters and their ends.
        {"long lines", 5'000, 1'023, "(904 earlier lines left out)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        destroyOutputConsole(console_);
        console_ = createOutputConsole();
        std::string text;
        for (long long i = 1; i <= c.lines; ++i) {
            std::string line = "line " + std::to_string(i) + " ";
            line.resize(c.lineLength, 'x');
            text += line + '\n';
        }
        write(text);
        const QString screen = shown();
        EXPECT_EQ(note(), c.note);
        const QStringList lines = screen.split(u'\n', Qt::SkipEmptyParts);
        const long long leftOut = c.lines - lines.size();
        EXPECT_LE(lines.size(), 10'000);
        EXPECT_LE(screen.size(), 4 << 20);
        // Whole lines, the latest ones, in order.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("line %1 ").arg(leftOut + 1)));
        EXPECT_TRUE(lines.back().startsWith(QStringLiteral("line %1 ").arg(c.lines)));
        EXPECT_TRUE(screen.endsWith(u'\n'));
    }
}

// Around a game: no focus and beneath the other windows, and afterwards an
// ordinary window again that is still shown.
TEST_F(Console, StaysOutOfTheGamesWayWhileItRuns) {
    consoleGameStarted(console_);
    appendConsoleOutput(console_, "starting\n");
    QWidget* window = consoleWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnBottomHint));

    consoleGameEnded(console_, true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_EQ(shown(), "starting\n");
}

} // namespace
