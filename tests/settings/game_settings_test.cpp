// Per-game settings: one line list for all games, the directory MAME:rc
// made when missing, and the own-settings mark of the game's rows.
#include "settings/game_settings.h"

#include "settings/rc_file.h"
#include "settings_fixture.h"

namespace {

class GameSettingsTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        addGames({"pacman", "galaga", "dkong"});
        std::filesystem::create_directory(mame / "rc");
    }
    // The own-settings column of the game's row in each list that has one.
    std::string marksOf(std::string_view name) {
        std::string marks;
        for (const RowList* list :
             {&context->categories[ListAvailable], &context->categories[ListPreferred],
              &context->categories[ListHiddenWorking]}) {
            for (const auto& row : list->rows)
                if (row->entry->name() == name)
                    marks += row->marks[2] == CellImage::PrefsSmall ? 'S' : '.';
        }
        return marks;
    }
};

TEST_F(GameSettingsTest, FileNameOfAGame) {
    EXPECT_EQ(gameSettingsPath("pacman"), "MAME:rc/pacmanrc");
}

TEST_F(GameSettingsTest, LoadWithoutFileChangesNothing) {
    writeFile(mame / "rc/pacmanrc", "fs 3\n");
    loadGameSettings(*context, "pacman");
    context->options.fullscreen = 0;
    const std::string before = describe(context->options);
    loadGameSettings(*context, "galaga");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(describe(context->options), before);
    EXPECT_EQ(lineCount(context->gameRc.lines), 0);
    EXPECT_EQ(describe(context->gameRc.keys), "0,0,0,0,0,0,0,0,0,0,0");
}

// A game's file overlays its keys onto the values current, so a game
// without a file keeps those of the game loaded before.
TEST_F(GameSettingsTest, LoadOverlaysTheGameOntoCurrentValues) {
    writeFile(mame / "rc/pacmanrc", "ws 2\nart 1\n");
    loadGameSettings(*context, "pacman");
    loadGameSettings(*context, "galaga");
    EXPECT_EQ(context->options.scaleX, 2.0);
    EXPECT_EQ(context->options.scaleXText, "2");
    EXPECT_EQ(context->options.artwork, 1);
    EXPECT_EQ(context->options.fullscreen, 1);
}

// Without auto-load the lines stay those of the game loaded last: a save
// for another game writes them, with the current option values.
TEST_F(GameSettingsTest, SaveWritesTheLinesOfTheGameLoadedLast) {
    writeFile(mame / "rc/pacmanrc", "# pacman\nvideomode 3\nws 2\n");
    loadGameSettings(*context, "pacman");
    context->options.scaleX = 1.5;
    saveGameSettings(*context, "galaga");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(mame / "rc/galagarc"),
              "# pacman\nvideomode 3\nwidthscale\t1.5\nautoframeskip\t0\nframeskip\t0\n"
              "fullscreen\t1\nsamplefreq\t44100\nheightscale\t1\neffect\t0\nartwork\t0\n"
              "use_backdrops\t1\nuse_overlays\t1\nuse_bezels\t1\n");
    EXPECT_EQ(readFile(mame / "rc/pacmanrc"), "# pacman\nvideomode 3\nws 2\n");
}

// The game's own file is read again at the save: a line added since it was
// loaded (by the emulator while the game ran, or by hand) stays, and only
// the option lines change.
TEST_F(GameSettingsTest, SaveKeepsLinesAddedToTheFileSinceItWasRead) {
    writeFile(mame / "rc/pacmanrc", "# pacman\nws 2\n");
    loadGameSettings(*context, "pacman");
    writeFile(mame / "rc/pacmanrc", "# pacman\nws 2\nvideomode 3\n");
    context->options.scaleX = 1.5;
    saveGameSettings(*context, "pacman");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(mame / "rc/pacmanrc"),
              "# pacman\nwidthscale\t1.5\nvideomode 3\nautoframeskip\t0\nframeskip\t0\n"
              "fullscreen\t1\nsamplefreq\t44100\nheightscale\t1\neffect\t0\nartwork\t0\n"
              "use_backdrops\t1\nuse_overlays\t1\nuse_bezels\t1\n");
}

TEST_F(GameSettingsTest, SaveMakesTheDirectoryAndMarksEveryRowOfTheGame) {
    std::filesystem::remove(mame / "rc");
    addRowTo(context->categories[ListPreferred], "galaga");
    addRowTo(context->categories[ListHiddenWorking], "galaga");
    addRowTo(context->categories[ListPreferred], "dkong");
    ScreenState screen;
    context->screen = &screen;
    context->categories.selected = findRowOfEntry(context->categories[ListAvailable],
                                                  findGameByName(context->romSets, "galaga"));

    saveGameSettings(*context, "galaga");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(mame / "rc/galagarc"));
    EXPECT_EQ(marksOf("galaga"), "SSS");
    EXPECT_EQ(marksOf("dkong"), "..");
    EXPECT_EQ(marksOf("pacman"), ".");
    EXPECT_EQ(screen.marksChanges, 1);
}

TEST_F(GameSettingsTest, SaveWithoutMameIsRefusedAndMarksNothing) {
    setAssign("MAME", "");
    saveGameSettings(*context, "pacman");
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not write prefs file"});
    EXPECT_EQ(marksOf("pacman"), ".");
}

// Only after the file has gone does the mark go; the directory is made
// when missing, as the save makes it.
TEST_F(GameSettingsTest, DeleteRemovesTheFileAndItsMark) {
    saveGameSettings(*context, "pacman");
    ASSERT_EQ(marksOf("pacman"), "S");
    deleteGameSettings(*context, "pacman");
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(mame / "rc/pacmanrc"));
    EXPECT_EQ(marksOf("pacman"), ".");
    EXPECT_EQ(describe(context->gameRc.keys), "1,2,3,4,5,6,7,8,9,10,11");

    std::filesystem::remove(mame / "rc");
    deleteGameSettings(*context, "galaga");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::is_directory(mame / "rc"));
    EXPECT_TRUE(std::filesystem::is_empty(mame / "rc"));
}

TEST_F(GameSettingsTest, DeleteWithoutMameIsReported) {
    setAssign("MAME", "");
    deleteGameSettings(*context, "pacman");
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not delete prefs file"});
}

} // namespace
