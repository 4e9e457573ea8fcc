// Moves of the selected game between the category lists, and the
// selections each view remembers.
#include <gtest/gtest.h>

#include "catalogue/category_views.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_operations.h"
#include "catalogue_fixture.h"

namespace {

// Moves games between the category lists and checks the rows, the marks on them and the selection
// each view is left with. Each test starts from four games in the available list, picks one
// through selectGame, applies a move and compares the whole record as text. The pick comes before
// the move because a move acts on the current selection and can leave another view shown. Rows
// stand in order of description, not of set name, so Delta comes before Gamma and the lists read
// a, b, d, c.
std::unique_ptr<CatalogueRecord> games() {
    return contextWith({{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}, {"d", "Delta"}});
}

// Looks the row up afresh in one list. A game has a separate row in each list it is in, so the
// expected pointer depends on the list as well as on the name.
RomListNode* rowOf(CatalogueRecord& context, const RowList& list, const char* name) {
    return findRowByName(context.romSets, list, name);
}

} // namespace

// Hiding and un-hiding must be exact opposites for lists and marks, which the text taken
// beforehand proves. The selections are not restored in the same way, so they are checked one by
// one after each step.
TEST(CategoryViews, HideAndUnhideRestoreListsMarksAndSelections) {
    auto context = games();
    selectGame(*context, ViewAvailable, "a");
    preferGame(context->categories);
    selectGame(*context, ViewAvailable, "b");
    preferGame(context->categories);
    selectGame(*context, ViewAvailable, "b");
    markGameWorking(context->categories);
    context->categories.selections[ViewWorking] = nullptr; // as if nothing was chosen there yet
    const std::string before = summary(*context);
    ASSERT_EQ(before, "A: a[P..] b[PW.] d[...] c[...] | P: a[P..] b[PW.] | W: b[PW.]");

    selectGame(*context, ViewAvailable, "b");
    hideGame(context->categories);
    // Each row of b goes to the hidden twin of its list, A to HR, P to HP and W to HW, with its
    // marks intact, and one more row appears in H.
    EXPECT_EQ(summary(*context), "A: a[P..] d[...] c[...] | HR: b[PW.] | P: a[P..] | "
                                 "HP: b[PW.] | HW: b[PW.] | H: b[PW.]");
    EXPECT_EQ(context->categories.view, ViewHidden);
    EXPECT_EQ(context->categories.selected, context->categories[ListHidden].first());
    EXPECT_EQ(context->categories.selections[ViewHidden], context->categories[ListHidden].first());
    // The available view had b selected. With b gone it falls back to a, not to d, the row that
    // followed.
    EXPECT_EQ(context->categories.selections[ViewAvailable],
              rowOf(*context, context->categories[ListAvailable], "a"));
    EXPECT_EQ(context->categories.selections[ViewPreferred],
              rowOf(*context, context->categories[ListPreferred], "a"));
    // A view that remembered nothing still remembers nothing after the hide, although its only row
    // has left.
    EXPECT_EQ(context->categories.selections[ViewWorking], nullptr);

    // Un-hide: Delete in view 4.
    deleteGameFromView(context->categories);
    EXPECT_EQ(summary(*context), before);
    EXPECT_EQ(context->categories.view, ViewHidden);
    // The hidden view stays open when its last row leaves, so its selection has to become null.
    EXPECT_EQ(context->categories.selected, nullptr);
    EXPECT_EQ(context->categories.selections[ViewHidden], nullptr);
    EXPECT_EQ(context->categories.selections[ViewAvailable],
              rowOf(*context, context->categories[ListAvailable], "a"));
    EXPECT_EQ(context->categories.selections[ViewPreferred],
              rowOf(*context, context->categories[ListPreferred], "a"));
    // Un-hiding fills a selection only where there was none: the available and preferred views
    // keep a, while the working view, which had null, gets the row of b.
    EXPECT_EQ(context->categories.selections[ViewWorking],
              rowOf(*context, context->categories[ListWorking], "b"));
}

TEST(CategoryViews, MarkingWorkingMovesAGameOutOfNonWorking) {
    auto context = games();
    for (const char* name : {"b", "c"}) {
        selectGame(*context, ViewAvailable, name);
        markGameNonWorking(context->categories);
    }
    selectGame(*context, ViewNonWorking, "b");

    markGameWorking(context->categories);
    // The two states exclude each other: b leaves N for W, and its mark changes from B to W in the
    // available list too.
    EXPECT_EQ(summary(*context), "A: a[...] b[.W.] d[...] c[.B.] | W: b[.W.] | N: c[.B.]");
    // The view that was left remembers the row still in it, so going back there does not meet the
    // row that moved.
    EXPECT_EQ(context->categories.selections[ViewNonWorking],
              rowOf(*context, context->categories[ListNonWorking], "c"));
    EXPECT_EQ(context->categories.view, ViewWorking);
    EXPECT_EQ(context->categories.selected, rowOf(*context, context->categories[ListWorking], "b"));
    EXPECT_EQ(context->categories.selections[ViewWorking], context->categories.selected);

    // The last non-working game moved leaves no selection there.
    selectGame(*context, ViewNonWorking, "c");
    markGameWorking(context->categories);
    EXPECT_EQ(context->categories.selections[ViewNonWorking], nullptr);
    EXPECT_EQ(summary(*context), "A: a[...] b[.W.] d[...] c[.W.] | W: b[.W.] c[.W.]");
}

TEST(CategoryViews, PreferFromTheWorkingView) {
    auto context = games();
    for (const char* name : {"a", "b"}) {
        selectGame(*context, ViewAvailable, name);
        markGameWorking(context->categories);
    }
    selectGame(*context, ViewWorking, "b");
    preferGame(context->categories);
    // The new P mark shows on every row of b, in the available and working lists as well as the
    // preferred one.
    EXPECT_EQ(summary(*context), "A: a[.W.] b[PW.] d[...] c[...] | P: b[PW.] | W: a[.W.] b[PW.]");
    EXPECT_EQ(context->categories.view, ViewPreferred);
    RomListNode* preferred = rowOf(*context, context->categories[ListPreferred], "b");
    EXPECT_EQ(context->categories.selected, preferred);
    EXPECT_EQ(context->categories.selections[ViewPreferred], preferred);

    // Preferring it again adds nothing and opens view 1 on its row.
    selectGame(*context, ViewAvailable, "d");
    preferGame(context->categories);
    selectGame(*context, ViewWorking, "b");
    preferGame(context->categories);
    // Preferring b twice leaves one row, and d comes after it by description.
    EXPECT_EQ(namesOf(context->categories[ListPreferred]), "b,d");
    // This is the very row from the first time, not an equal one made anew, even though d was
    // preferred in between.
    EXPECT_EQ(context->categories.selected, preferred);
}

TEST(CategoryViews, DeletingTheLastAndTheOnlyRowOfAView) {
    auto context = games();
    for (const char* name : {"a", "b"}) {
        selectGame(*context, ViewAvailable, name);
        preferGame(context->categories);
    }
    selectGame(*context, ViewPreferred, "b");
    deleteGameFromView(context->categories);
    // Deleting from the preferred view takes away the row there and the P mark of b, but the game
    // stays in the available list.
    EXPECT_EQ(summary(*context), "A: a[P..] b[...] d[...] c[...] | P: a[P..]");
    EXPECT_EQ(context->categories.view, ViewPreferred);
    // No row followed b, so the selection goes to the one before it.
    EXPECT_EQ(context->categories.selected,
              rowOf(*context, context->categories[ListPreferred], "a"));
    EXPECT_EQ(context->categories.selections[ViewPreferred], context->categories.selected);

    // No new pick is needed: the view is still shown with a selected, and a is now its only row.
    deleteGameFromView(context->categories);
    EXPECT_EQ(summary(*context), "A: a[...] b[...] d[...] c[...]");
    EXPECT_EQ(context->categories.selected, nullptr);
    EXPECT_EQ(context->categories.selections[ViewPreferred], nullptr);
}

// The row just after the deleted one, with more rows behind it.
TEST(CategoryViews, DeletingARowSelectsTheOneAfterIt) {
    auto context = games();
    for (const char* name : {"a", "b", "c", "d"}) {
        selectGame(*context, ViewAvailable, name);
        markGameNonWorking(context->categories);
    }
    selectGame(*context, ViewNonWorking, "b");
    deleteGameFromView(context->categories);
    EXPECT_EQ(namesOf(context->categories[ListNonWorking]), "a,d,c");
    // The list was a, b, d, c. Both neighbours of b remain, so this tells a step forward to d from
    // a step back to a.
    EXPECT_EQ(context->categories.selected,
              rowOf(*context, context->categories[ListNonWorking], "d"));
    EXPECT_EQ(context->categories.selections[ViewNonWorking], context->categories.selected);
    EXPECT_EQ(summary(*context), "A: a[.B.] b[...] d[.B.] c[.B.] | N: a[.B.] d[.B.] c[.B.]");
}

TEST(CategoryViews, TwoRowsOfOneGameChangeOnlyTheFirst) {
    auto context = games();
    // The parsed text names b twice, which gives two preferred rows for one game; the view
    // commands do not add such a duplicate.
    parseRomLists(context->categories, context->romSets, "Preferred:\nb\nb\n");
    selectGame(*context, ViewAvailable, "b");
    markGameWorking(context->categories);
    // Marking reaches the available row and the first preferred row; the second keeps "P..".
    EXPECT_EQ(summary(*context), "A: a[...] b[PW.] d[...] c[...] | P: b[PW.] b[P..] | W: b[PW.]");

    selectGame(*context, ViewAvailable, "b");
    hideGame(context->categories);
    // Only the first preferred row moves to HP. The second stays in P although its game is now
    // hidden.
    EXPECT_EQ(summary(*context), "A: a[...] d[...] c[...] | HR: b[PW.] | P: b[P..] | "
                                 "HP: b[PW.] | HW: b[PW.] | H: b[PW.]");
    // The first row here is the second of the two, the only one left in the list.
    EXPECT_EQ(context->categories.selections[ViewPreferred],
              context->categories[ListPreferred].first());
}
