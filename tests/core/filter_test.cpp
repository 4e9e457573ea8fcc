// The filter of the game list and what the program remembers between runs,
// end to end: the whole program in this process on the offscreen platform,
// driven by typing, clicks and key presses.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

#include "app/commands.h"
#include "core/main_loop.h"
#include "program_fixture.h"
#include "settings/window_sizes.h"

namespace {

void type(const QString& text) {
    auto* field = child<QLineEdit>("filterField");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, text);
    QTest::qWait(10);
}

// What the list side shows: the view, the rows shown (set names), the
// selected row's set name, the description field, the count and the
// screenshot's size (0x0: none).
struct Shown {
    int view;
    QString rows;
    QString selected;
    QString description;
    QString count;
    QSize screenshot;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
    *os << "view " << s.view << " rows [" << s.rows.toStdString() << "] selected \""
        << s.selected.toStdString() << "\" description \"" << s.description.toStdString()
        << "\" count \"" << s.count.toStdString() << "\" screenshot " << s.screenshot.width() << "x"
        << s.screenshot.height();
}

// The set name of a model row, as the description column carries it.
QString setName(const QModelIndex& row) {
    return row.siblingAtColumn(3).data(Qt::UserRole + 1).toString();
}

Shown shown() {
    Shown s;
    s.view = gadget<QComboBox>(14)->currentIndex();
    auto* list = gadget<QTreeView>(6);
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        rows << setName(list->model()->index(r, 3));
    s.rows = rows.join(',');
    const QModelIndexList selected = list->selectionModel()->selectedRows(3);
    if (!selected.isEmpty())
        s.selected = setName(selected.front());
    s.description = child<QLineEdit>("descriptionField")->text();
    s.count = child<QLabel>("gameCount")->text();
    if (QWidget* holder = child("screenshotHolder"))
        s.screenshot = holder->size();
    return s;
}

// Seven sets, five of them preferred; four with a screenshot, each of a
// shape of its own so that its size in the 200x100 box tells which.
void sevenSets(ProgramFixture& f) {
    for (const auto& [set, width, height] :
         {std::tuple("dkong", 320, 240), std::tuple("pacland", 240, 320),
          std::tuple("mspacman", 400, 100), std::tuple("pacman", 200, 200)}) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(QString::fromStdString(f.path(std::string(set) + ".png"))));
    }
    f.write("gamelist", "Name:             Description:\n"
                        "dkong            \"Donkey Kong (US set 1)\"\n"
                        "galaga           \"Galaga (Namco rev. B)\"\n"
                        "mspacman         \"Ms. Pac-Man\"\n"
                        "nibbler          \"Nibbler (rev. 9)\"\n"
                        "pacland          \"Pac-Land (World)\"\n"
                        "pacman           \"Pac-Man (Midway)\"\n"
                        "puckman          \"Puck Man (Japan set 1)\"\n");
    for (const char* set : {"mspacman", "nibbler", "pacland", "puckman"})
        f.write(std::string("roms/") + set + ".zip", "");
    f.write("romlists", "HiddenRoms:\nPreferred:\ndkong\nmspacman\nnibbler\npacland\npacman\n"
                        "HiddenPreferred:\nWorking:\nHiddenWorking:\nNonWorking:\n"
                        "HiddenNonWorking:\nHidden:\n");
}

const QString noSelection;

} // namespace

// Typing narrows the view, best match first; the filter stays across
// views and moves; a game taken out of the filtered view hands the
// selection on to a game shown; Esc brings every row back. The screenshot
// follows the selection: a game the filter hides takes it away.
TEST(Filter, MovesWorkOnTheFilteredList) {
    ProgramFixture f;
    sevenSets(f);
    std::vector<Shown> seen;
    runProgram([&] {
        type("pac");
        seen.push_back(shown());
        // The first row shown is Pac-Land: a click on it selects that game.
        auto* list = gadget<QTreeView>(6);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 3)).center());
        QTest::qWait(10);
        seen.push_back(shown());
        choose(GidCategory, 1);
        seen.push_back(shown());
        key(child("filterField"), Qt::Key_Return);
        seen.push_back(shown());
        key(gadget(6), Qt::Key_Down);
        key(gadget(6), Qt::Key_Down);
        seen.push_back(shown());
        click(16); // Ms. Pac-Man out of Preferred
        seen.push_back(shown());
        click(19); // Pac-Man working
        seen.push_back(shown());
        // The field's clear button, then a text that shows nothing, then Esc.
        auto* field = child<QLineEdit>("filterField");
        const QList<QToolButton*> buttons = field->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 1);
        QTest::mouseClick(buttons.front(), Qt::LeftButton);
        QTest::qWait(10);
        seen.push_back(shown());
        type("zzz");
        seen.push_back(shown());
        key(field, Qt::Key_Escape);
        seen.push_back(shown());
        key(mainWindow(), Qt::Key_Q, Qt::ControlModifier);
    });
    const QString land = "Pac-Land (World)";
    const QString man = "Pac-Man (Midway)";
    const QSize none(0, 0), landShot(75, 100), msShot(200, 50), manShot(100, 100);
    const std::vector<Shown> expected = {
        // Donkey Kong, selected at start, is not shown: nothing is selected.
        // "Puck Man" holds no "pac". The titles that start with "pac" come
        // before the one with a word that does.
        {0, "pacland,pacman,mspacman", noSelection, "", "3 of 7", none},
        {0, "pacland,pacman,mspacman", "pacland", land, "3 of 7", landShot},
        // Preferred remembers Donkey Kong, which the filter leaves out.
        {1, "pacland,pacman,mspacman", noSelection, "", "3 of 5", none},
        // Return selects the best match.
        {1, "pacland,pacman,mspacman", "pacland", land, "3 of 5", landShot},
        {1, "pacland,pacman,mspacman", "mspacman", "Ms. Pac-Man", "3 of 5", msShot},
        // Nibbler, the next row of the whole list, is not shown; the last
        // game shown hands on to the one shown before it.
        {1, "pacland,pacman", "pacman", man, "2 of 4", manShot},
        {2, "pacman", "pacman", man, "1 of 1", manShot},
        {2, "pacman", "pacman", man, "1", manShot},
        {2, "", noSelection, "", "0 of 1", none},
        // The view's remembered game comes back with its row and picture.
        {2, "pacman", "pacman", man, "1", manShot},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(f.read("romlists"), "HiddenRoms:\nPreferred:\ndkong\nnibbler\npacland\npacman\n"
                                  "HiddenPreferred:\nWorking:\npacman\nHiddenWorking:\n"
                                  "NonWorking:\nHiddenNonWorking:\nHidden:\n");
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
}

// Return or the keypad's Enter on a row, and a double-click on one, start
// it as Start MAME does.
TEST(Filter, EnterOrADoubleClickStartsTheGame) {
    ProgramFixture f;
    sevenSets(f);
    std::string firstStarted;
    std::string keypadStarted;
    runProgram([&] {
        type("land");
        key(child("filterField"), Qt::Key_Down);
        key(gadget(6), Qt::Key_Return);
        std::vector<std::string> arguments = f.recordedArguments();
        if (!arguments.empty())
            firstStarted = arguments.front();
        key(child("filterField"), Qt::Key_Escape);
        type("nibbler");
        key(child("filterField"), Qt::Key_Enter, Qt::KeypadModifier);
        key(gadget(6), Qt::Key_Enter, Qt::KeypadModifier);
        arguments = f.recordedArguments();
        if (!arguments.empty())
            keypadStarted = arguments.front();
        key(child("filterField"), Qt::Key_Escape);
        // Galaga, the second row of all seven.
        auto* list = gadget<QTreeView>(6);
        const QPoint galaga = list->visualRect(list->model()->index(1, 3)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, galaga);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, galaga);
        QTest::qWait(10);
        key(mainWindow(), Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(firstStarted, "pacland");
    EXPECT_EQ(keypadStarted, "nibbler");
    const std::vector<std::string> arguments = f.recordedArguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments.front(), "galaga");
}

// The window, the view, the game and the filter come back at the next
// start; a damaged state file, like none, gives a first start.
TEST(RememberedState, TheNextStartComesBackAsTheUserLeftIt) {
    ProgramFixture f;
    sevenSets(f);
    // The first start, with no size given, is made for the screen.
    QSize first;
    QSize wanted;
    runProgram([&] {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        const PixelSize fitted = firstWindowSize({free.width(), free.height()});
        wanted = QSize(fitted.width, fitted.height).expandedTo(mainWindow()->minimumSizeHint());
        first = mainWindow()->size();
        mainWindow()->resize(720, 560);
        choose(GidCategory, 1);
        type("pac");
        key(child("filterField"), Qt::Key_Return);
        key(gadget(6), Qt::Key_Down); // Pac-Man, after Pac-Land
        key(mainWindow(), Qt::Key_Q, Qt::ControlModifier);
    });
    Shown again;
    QSize size;
    runProgram([&] {
        again = shown();
        size = mainWindow()->size();
        key(mainWindow(), Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(again, (Shown{1, "pacland,pacman,mspacman", "pacman", "Pac-Man (Midway)", "3 of 5",
                            QSize(100, 100)}));
    EXPECT_EQ(first, wanted);
    EXPECT_NE(first, QSize(500, 400));
    EXPECT_EQ(size, QSize(720, 560));
    EXPECT_EQ(child<QLineEdit>("filterField"), nullptr); // the window is gone

    // WIDTH and HEIGHT given win over the size remembered.
    StartArguments sized;
    sized.width = 640;
    sized.height = 520;
    sized.sizeGiven = true;
    runProgram(
        [&] {
            size = mainWindow()->size();
            key(mainWindow(), Qt::Key_Q, Qt::ControlModifier);
        },
        sized);
    EXPECT_EQ(size.width(), 640);

    f.write("../" + std::filesystem::path(f.stateHome).filename().string() + "/joylark/state",
            "joylark state 1\nview 9\ngame pacland\n");
    runProgram([&] {
        again = shown();
        key(mainWindow(), Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(again, (Shown{0, "dkong,galaga,mspacman,nibbler,pacland,pacman,puckman", "dkong",
                            "Donkey Kong (US set 1)", "7", QSize(133, 100)}));
}

TEST(Filter, CountsAreGroupedByThousands) {
    const struct {
        std::size_t shown, total;
        bool filtered;
        const char* text;
    } cases[] = {
        {0, 0, false, "0"},
        {999, 999, false, "999"},
        {1000, 1000, false, "1,000"},
        {8021, 8021, false, "8,021"},
        {312, 8021, true, "312 of 8,021"},
        {45000, 45000, true, "45,000 of 45,000"},
        {0, 1234567, true, "0 of 1,234,567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameCountText(c.shown, c.total, c.filtered), c.text);
}
