// The output console: its window, that it appears with the first output,
// and that it keeps every byte, split UTF-8 included.
#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <string>

#include "ui/output_console.h"

namespace {

QPlainTextEdit* consoleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == "xMAME")
            return qobject_cast<QPlainTextEdit*>(w);
    }
    return nullptr;
}

class Console : public testing::Test {
  protected:
    void SetUp() override { console_ = createOutputConsole(); }
    void TearDown() override { destroyOutputConsole(console_); }
    OutputConsole* console_ = nullptr;
};

TEST_F(Console, HiddenUntilTheFirstOutputThenAtItsPlace) {
    QPlainTextEdit* window = consoleWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isReadOnly());
    appendConsoleOutput(console_, "");
    EXPECT_FALSE(window->isVisible());

    appendConsoleOutput(console_, "xMAME 0.1 starting\n");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(8, 20));
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_EQ(window->toPlainText(), "xMAME 0.1 starting\n");
    EXPECT_EQ(window->font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

TEST_F(Console, KeepsAllTextAcrossChunks) {
    // "é" split between two reads, and a byte that is no UTF-8.
    appendConsoleOutput(console_, "caf\xc3");
    appendConsoleOutput(console_, "\xa9\n");
    appendConsoleOutput(console_, "bad \xff byte\n");
    std::string line(99, 'x');
    line += '\n';
    for (int i = 0; i < 20000; ++i)
        appendConsoleOutput(console_, line); // 2 MB
    const QString text = consoleWindow()->toPlainText();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("caf\xc3\xa9\nbad \xef\xbf\xbd byte\n")));
    EXPECT_EQ(text.size(), 5 + 11 + 20000 * 100);
    EXPECT_TRUE(text.endsWith(QString::fromStdString(line)));
}

// Output without line ends keeps every character; the shown lines stay
// bounded so that appending does not slow down as the line grows.
TEST_F(Console, ALineWithoutEndKeepsItsTextInBoundedLines) {
    const std::string part(3000, 'a');
    for (int i = 0; i < 4; ++i)
        appendConsoleOutput(console_, part);
    QString text = consoleWindow()->toPlainText();
    int longest = 0;
    for (const QString& line : text.split(u'\n'))
        longest = std::max<int>(longest, line.size());
    EXPECT_LE(longest, 4096);
    text.remove(u'\n');
    EXPECT_EQ(text, QString(12000, u'a'));
}

} // namespace
