// Moves of the selected game between the category lists, and the
// selections each view remembers.
#include <gtest/gtest.h>

#include "catalogue/category_views.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_operations.h"
#include "catalogue_fixture.h"

namespace {

std::unique_ptr<AppContext> games() {
    return contextWith({{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}, {"d", "Delta"}});
}

RomListNode* rowOf(AppContext& context, const RowList& list, const char* name) {
    return findRowByName(context, list, name);
}

} // namespace

TEST(CategoryViews, HideAndUnhideRestoreListsMarksAndSelections) {
    auto context = games();
    selectGame(*context, ViewAvailable, "a");
    preferGame(*context);
    selectGame(*context, ViewAvailable, "b");
    preferGame(*context);
    selectGame(*context, ViewAvailable, "b");
    markGameWorking(*context);
    context->workingSelection = nullptr; // as if nothing was chosen there yet
    const std::string before = summary(*context);
    ASSERT_EQ(before, "A: a[P..] b[PW.] d[...] c[...] | P: a[P..] b[PW.] | W: b[PW.]");

    selectGame(*context, ViewAvailable, "b");
    hideGame(*context);
    EXPECT_EQ(summary(*context), "A: a[P..] d[...] c[...] | HR: b[PW.] | P: a[P..] | "
                                 "HP: b[PW.] | HW: b[PW.] | H: b[PW.]");
    EXPECT_EQ(context->currentList, &context->hiddenList);
    EXPECT_EQ(context->selectedNode, context->hiddenList.first());
    EXPECT_EQ(context->hiddenSelection, context->hiddenList.first());
    EXPECT_EQ(context->availableSelection, rowOf(*context, context->availableList, "a"));
    EXPECT_EQ(context->preferredSelection, rowOf(*context, context->preferredList, "a"));
    EXPECT_EQ(context->workingSelection, nullptr);

    // Un-hide: Delete in view 4.
    deleteGameFromView(*context);
    EXPECT_EQ(summary(*context), before);
    EXPECT_EQ(context->currentList, &context->hiddenList);
    EXPECT_EQ(context->selectedNode, nullptr);
    EXPECT_EQ(context->hiddenSelection, nullptr);
    EXPECT_EQ(context->availableSelection, rowOf(*context, context->availableList, "a"));
    EXPECT_EQ(context->preferredSelection, rowOf(*context, context->preferredList, "a"));
    EXPECT_EQ(context->workingSelection, rowOf(*context, context->workingList, "b"));
}

TEST(CategoryViews, MarkingWorkingMovesAGameOutOfNonWorking) {
    auto context = games();
    for (const char* name : {"b", "c"}) {
        selectGame(*context, ViewAvailable, name);
        markGameNonWorking(*context);
    }
    selectGame(*context, ViewNonWorking, "b");
    int redraws = 0;
    QWidget* someWindow = reinterpret_cast<QWidget*>(&redraws); // never dereferenced
    context->window = someWindow;
    context->ui.rowsChanged = [&redraws] { ++redraws; };

    markGameWorking(*context);
    EXPECT_EQ(summary(*context), "A: a[...] b[.W.] d[...] c[.B.] | W: b[.W.] | N: c[.B.]");
    EXPECT_EQ(context->nonWorkingSelection, rowOf(*context, context->nonWorkingList, "c"));
    EXPECT_EQ(context->currentList, &context->workingList);
    EXPECT_EQ(context->selectedNode, rowOf(*context, context->workingList, "b"));
    EXPECT_EQ(context->workingSelection, context->selectedNode);
    EXPECT_GT(redraws, 0);

    // The last non-working game moved leaves no selection there.
    selectGame(*context, ViewNonWorking, "c");
    markGameWorking(*context);
    EXPECT_EQ(context->nonWorkingSelection, nullptr);
    EXPECT_EQ(summary(*context), "A: a[...] b[.W.] d[...] c[.W.] | W: b[.W.] c[.W.]");
}

TEST(CategoryViews, PreferFromTheWorkingView) {
    auto context = games();
    for (const char* name : {"a", "b"}) {
        selectGame(*context, ViewAvailable, name);
        markGameWorking(*context);
    }
    selectGame(*context, ViewWorking, "b");
    preferGame(*context);
    EXPECT_EQ(summary(*context), "A: a[.W.] b[PW.] d[...] c[...] | P: b[PW.] | W: a[.W.] b[PW.]");
    EXPECT_EQ(context->currentList, &context->preferredList);
    RomListNode* preferred = rowOf(*context, context->preferredList, "b");
    EXPECT_EQ(context->selectedNode, preferred);
    EXPECT_EQ(context->preferredSelection, preferred);

    // Preferring it again adds nothing and opens view 1 on its row.
    selectGame(*context, ViewAvailable, "d");
    preferGame(*context);
    selectGame(*context, ViewWorking, "b");
    preferGame(*context);
    EXPECT_EQ(namesOf(context->preferredList), "b,d");
    EXPECT_EQ(context->selectedNode, preferred);
}

TEST(CategoryViews, DeletingTheLastAndTheOnlyRowOfAView) {
    auto context = games();
    for (const char* name : {"a", "b"}) {
        selectGame(*context, ViewAvailable, name);
        preferGame(*context);
    }
    selectGame(*context, ViewPreferred, "b");
    deleteGameFromView(*context);
    EXPECT_EQ(summary(*context), "A: a[P..] b[...] d[...] c[...] | P: a[P..]");
    EXPECT_EQ(context->currentList, &context->preferredList);
    EXPECT_EQ(context->selectedNode, rowOf(*context, context->preferredList, "a"));
    EXPECT_EQ(context->preferredSelection, context->selectedNode);

    deleteGameFromView(*context);
    EXPECT_EQ(summary(*context), "A: a[...] b[...] d[...] c[...]");
    EXPECT_EQ(context->selectedNode, nullptr);
    EXPECT_EQ(context->preferredSelection, nullptr);
}

TEST(CategoryViews, DeletingARowSelectsTheOneAfterIt) {
    auto context = games();
    for (const char* name : {"a", "b", "c"}) {
        selectGame(*context, ViewAvailable, name);
        markGameNonWorking(*context);
    }
    selectGame(*context, ViewNonWorking, "b");
    deleteGameFromView(*context);
    EXPECT_EQ(namesOf(context->nonWorkingList), "a,c");
    EXPECT_EQ(context->selectedNode, rowOf(*context, context->nonWorkingList, "c"));
    EXPECT_EQ(context->nonWorkingSelection, context->selectedNode);
    EXPECT_EQ(summary(*context), "A: a[.B.] b[...] d[...] c[.B.] | N: a[.B.] c[.B.]");
}

TEST(CategoryViews, TwoRowsOfOneGameChangeOnlyTheFirst) {
    auto context = games();
    parseRomLists(*context, "Preferred:\nb\nb\n");
    selectGame(*context, ViewAvailable, "b");
    markGameWorking(*context);
    EXPECT_EQ(summary(*context), "A: a[...] b[PW.] d[...] c[...] | P: b[PW.] b[P..] | W: b[PW.]");

    selectGame(*context, ViewAvailable, "b");
    hideGame(*context);
    EXPECT_EQ(summary(*context), "A: a[...] d[...] c[...] | HR: b[PW.] | P: b[P..] | "
                                 "HP: b[PW.] | HW: b[PW.] | H: b[PW.]");
    EXPECT_EQ(context->preferredSelection, context->preferredList.first());
}
