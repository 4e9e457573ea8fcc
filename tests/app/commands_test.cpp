// The command loop without a window: events as the window would send them,
// a screen that keeps what it was told to show, and running out of memory
// part-way through a command.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/run_end.h"
#include "common/alloc_faults.h"
#include "common/game_rows.h"
#include "settings/settings_fixture.h"

namespace {

class CommandLoopTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        makeRecord();
    }
    // Five games, two of them preferred; the first of each view selected.
    void makeRecord() {
        context = std::make_unique<AppContext>();
        context->options = startOptions();
        context->selectedExecutable = ExecutableMame;
        addGames({"alpha", "bravo", "charlie", "delta", "echo"});
        addRowTo(context->categories[ListPreferred], "charlie");
        addRowTo(context->categories[ListPreferred], "echo");
        context->categories.selections[ViewPreferred] = context->categories[ListPreferred].first();
        context->screen = &screen;
        loop = CommandLoop{};
        loop.autoLoadGamePrefs = false;
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        SettingsTest::TearDown();
    }
    // The loop takes the fixture's record for the test and gives it back.
    // With failAt, the allocation after that many more fails, once.
    void run(const std::vector<UiEvent>& events, std::optional<std::size_t> failAt = {}) {
        loop.context = std::move(context);
        for (const UiEvent& event : events)
            postEvent(loop, event);
        if (failAt)
            failAllocationAfter(*failAt);
        ended = drainEvents(loop);
        context = std::move(loop.context);
    }
    UiEvent click(int row) const {
        const RowList& shown = context->categories.shown();
        UiEvent event{EventClass::GadgetUp, GidRomList};
        event.value = row;
        event.setName = shown.rows[static_cast<std::size_t>(row)]->entry->name();
        return event;
    }
    static UiEvent chooseView(int view) {
        UiEvent event{EventClass::GadgetUp, GidCategory};
        event.value = view;
        return event;
    }
    std::string described() const { return screen.description; }

    CommandLoop loop;
    ScreenState screen;
    bool ended = false;
};

// Each view remembers the row last picked in it: away to another view and
// back, the list shows that row selected again.
TEST_F(CommandLoopTest, EachViewRemembersTheRowPickedInIt) {
    const RowList& available = context->categories[ListAvailable];
    const RowList& preferred = context->categories[ListPreferred];
    run({click(3)});
    EXPECT_EQ(described(), "The game delta");
    run({chooseView(ViewPreferred)});
    run({click(1)});
    EXPECT_EQ(described(), "The game echo");
    run({chooseView(ViewAvailable)});
    EXPECT_EQ(screen.list, &available);
    EXPECT_EQ(screen.listSelected, available.rows[3].get());
    EXPECT_EQ(described(), "The game delta");
    run({chooseView(ViewPreferred)});
    EXPECT_EQ(screen.list, &preferred);
    EXPECT_EQ(screen.listSelected, preferred.rows[1].get());
    EXPECT_EQ(described(), "The game echo");
    EXPECT_FALSE(ended);
}

// A click sent before the list changed: its game is picked where it now
// stands, and a click on a game the list no longer holds picks nothing,
// though a new row has taken the old one's memory and place.
TEST_F(CommandLoopTest, AClickFromBeforeTheListChangedPicksItsGameOrNothing) {
    RowList& available = context->categories[ListAvailable];
    const UiEvent onDelta = click(3);
    const UiEvent onEcho = click(4);
    run({click(1)});
    RomListNode* delta = available.rows[3].get();
    removeRow(available, delta);
    // Rows are carved from blocks that hand out the last one freed first, so
    // the new row normally has delta's memory as well as its place (a
    // sanitizer's allocator holds freed memory back; the place is enough).
    RomListNode* dingo = addGameRow(context->romSets, available, "dingo", "The game dingo");
    ASSERT_EQ(available.rows[3].get(), dingo);
    run({onDelta});
    EXPECT_EQ(context->categories.selected, available.rows[1].get());
    EXPECT_EQ(described(), "The game bravo");

    removeRow(available, available.rows[3].get());
    run({onEcho});
    EXPECT_EQ(context->categories.selected, available.rows[3].get());
    EXPECT_EQ(described(), "The game echo");
}

// Quit is decided only once nothing is pending: input queued behind it is
// still handled.
TEST_F(CommandLoopTest, InputQueuedBehindAQuitIsHandledFirst) {
    run({click(1), UiEvent{EventClass::MenuPick, MenuQuit},
         UiEvent{EventClass::GadgetUp, GidPrefer}});
    EXPECT_TRUE(ended);
    EXPECT_EQ(context->categories.view, ViewPreferred);
    EXPECT_NE(findRowOfEntry(context->categories[ListPreferred],
                             context->categories[ListAvailable].rows[1]->entry),
              nullptr);
}

// Out of memory at any allocation of a move: the move either completes, or
// it says so ("Error: Not enough memory" from the move itself, "Error: Out
// of memory!" from the loop around it) and ends the program, which then
// writes no categories over the file it had.
TEST_F(CommandLoopTest, AMoveThatRunsOutOfMemoryEndsTheRunWithoutWritingTheCategories) {
    writeFile(mame / "romlists", "Preferred:\ncharlie\n");
    const std::string before = readFile(mame / "romlists");
    bool failedOnce = false;
    bool inTheMove = false;
    for (std::size_t at = 0;; ++at) {
        SCOPED_TRACE(at);
        makeRecord();
        messages.clear();
        run({click(2)});
        run({UiEvent{EventClass::GadgetUp, GidHide}}, at);
        const bool failed = clearAllocationFault();
        if (!failed) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(context->categories.view, ViewHidden);
            break;
        }
        failedOnce = true;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0] == "Error: Not enough memory" ||
                    messages[0] == "Error: Out of memory!")
            << messages[0];
        inTheMove |= messages[0] == "Error: Not enough memory";
        EXPECT_TRUE(loop.aborted);
        EXPECT_TRUE(ended);
        loop.context = std::move(context);
        finishRun(loop);
        context = std::move(loop.context);
        EXPECT_EQ(readFile(mame / "romlists"), before);
    }
    EXPECT_TRUE(failedOnce);
    EXPECT_TRUE(inTheMove);
}

// A run that ends normally writes the categories it has.
TEST_F(CommandLoopTest, ARunThatEndsNormallyWritesTheCategories) {
    run({click(2), UiEvent{EventClass::GadgetUp, GidHide},
         UiEvent{EventClass::MenuPick, MenuQuit}});
    ASSERT_TRUE(ended);
    loop.context = std::move(context);
    finishRun(loop);
    context = std::move(loop.context);
    EXPECT_NE(readFile(mame / "romlists").find("Hidden:\ncharlie\n"), std::string::npos);
}

} // namespace
