// The remembered state: a written file gives back what was written, and a
// missing or damaged one gives the defaults.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "catalogue/fact_filter.h"
#include "common/temp_dir.h"
#include "common/test_files.h"
#include "settings/state_file.h"

namespace {

class StateFileTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = makeTempDir("joylark-state");
        for (auto& [name, saved] : variables)
            if (const char* value = std::getenv(name))
                saved = value;
    }
    void TearDown() override {
        for (auto& [name, saved] : variables) {
            if (saved)
                ::setenv(name, saved->c_str(), 1);
            else
                ::unsetenv(name);
        }
        std::filesystem::remove_all(dir);
    }

    std::string dir;
    std::pair<const char*, std::optional<std::string>> variables[2] = {{"XDG_STATE_HOME", {}},
                                                                       {"HOME", {}}};
};

} // namespace

TEST_F(StateFileTest, WhatIsWrittenIsReadBack) {
    ::setenv("XDG_STATE_HOME", (dir + "/new/state").c_str(), 1);
    const std::string path = stateFilePath();
    EXPECT_EQ(path, dir + "/new/state/joylark/state");
    // Nothing there yet: the defaults.
    EXPECT_EQ(readStateFile(path), RememberedState{});

    RememberedState state;
    state.window = WindowPlace{-20, 35, 1024, 700};
    state.view = 3;
    state.game = "sf2ce";
    // Spaces at either end and bytes beyond ASCII are kept.
    state.filter = "  pac  Caf\xe9 \xc3\xa9 ";
    state.shownGames = ShowWorkingOnly | ShowNoMechanical;
    // The directories are made, private to the user.
    ASSERT_TRUE(writeStateFile(path, state));
    EXPECT_EQ(readStateFile(path), state);
    struct stat info {};
    ASSERT_EQ(::stat((dir + "/new/state/joylark").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);

    // Rewritten in place; with nothing remembered but the view.
    ASSERT_TRUE(writeStateFile(path, RememberedState{}));
    EXPECT_EQ(readFile(path), "joylark state 1\nview 0\n");
    EXPECT_EQ(readStateFile(path), RememberedState{});

    // A line break in the filter would cut the file; it becomes a space.
    state.filter = "pac\nman";
    ASSERT_TRUE(writeStateFile(path, state));
    EXPECT_EQ(readStateFile(path).filter, "pac man");
    EXPECT_EQ(readStateFile(path).game, "sf2ce");

    // A directory that cannot be made: false, and nothing thrown.
    writeFile(dir + "/plain", "a file");
    EXPECT_FALSE(writeStateFile(dir + "/plain/joylark/state", state));
}

TEST_F(StateFileTest, PathFollowsTheBaseDirectoryRules) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_STATE_HOME", "/st", 1);
    EXPECT_EQ(stateFilePath(), "/st/joylark/state");
    ::setenv("XDG_STATE_HOME", "relative", 1);
    EXPECT_EQ(stateFilePath(), "/home/player/.local/state/joylark/state");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(stateFilePath(), "/home/player/.local/state/joylark/state");
}

TEST_F(StateFileTest, ADamagedFileGivesTheDefaults) {
    const std::string good = "joylark state 1\nwindow 10 20 640 480\nview 2\ngame pacman\n";
    const std::string path = dir + "/state";
    writeFile(path, good);
    ASSERT_EQ(readStateFile(path).view, 2);
    // A keyword of a later version is passed over, and so is a word of
    // the Show menu's line.
    writeFile(path, good + "zoom 3\nshow nobios 3d parents nobiosx\n");
    EXPECT_EQ(readStateFile(path).game, "pacman");
    EXPECT_EQ(readStateFile(path).shownGames, ShowParentsOnly | ShowNoBios);

    const std::string damaged[] = {
        "",
        "view 2\n",
        "joylark state 2\nview 2\n",
        "JOYLARK STATE 1\nview 2\n",
        "joylark state 1\nview 5\n",
        "joylark state 1\nview -1\n",
        "joylark state 1\nview 2x\n",
        "joylark state 1\nview\n",
        "joylark state 1\nwindow 10 20 640\n",
        "joylark state 1\nwindow 10 20 640 480 5\n",
        "joylark state 1\nwindow 10 20 0 480\n",
        "joylark state 1\nwindow 10  20 640 480\n",
        "joylark state 1\nwindow 10 20 640 99999999999\n",
        "joylark state 1\ngame pacman\nwindow 10 20 6",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        // Good but far too large: a filter of 200 kB (the file is not read).
        good + "filter " + std::string(200000, 'x') + "\n",
    };
    for (const std::string& bytes : damaged) {
        writeFile(path, bytes);
        EXPECT_EQ(readStateFile(path), RememberedState{}) << bytes;
    }
    // A directory where the file should be is no file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(readStateFile(path), RememberedState{});
}
