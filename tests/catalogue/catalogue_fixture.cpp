// Helpers shared by the catalogue tests.
#include "catalogue_fixture.h"

#include "common/game_rows.h"
#include "common/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "catalogue/category_views.h"
#include "catalogue/row_operations.h"
#include "host/assigns.h"

// Builds small catalogue records, turns their lists into text that tests can compare, and selects
// games in a view as a user would. A new record has rows in the available list only; later calls
// change the shown view and its selection, while the text forms just read the lists. The fixture
// gives each test its own directories, points the MAME and PROGDIR assigns at them and gathers
// feedback in its vectors. The feedback callbacks hold a pointer to the fixture, so the earlier
// sink has to be back before the fixture goes.
std::unique_ptr<CatalogueRecord> contextWith(const std::vector<Set>& sets) {
    auto context = std::make_unique<CatalogueRecord>();
    for (const Set& set : sets)
        addGameRow(context->romSets, context->categories[ListAvailable], set.name, set.description);
    context->categories.view = ViewAvailable;
    context->categories.selections[ViewAvailable] = context->categories[ListAvailable].first();
    context->categories.selected = context->categories.selections[ViewAvailable];
    return context;
}

std::string namesOf(const RowList& list) {
    std::string names;
    for (const auto& row : list.rows) {
        if (!names.empty())
            names += ',';
        names += row->entry->name();
    }
    return names;
}

namespace {

char markLetter(CellImage image) {
    // An unset mark prints as a dot, so each mark keeps its column: PreferSmall, None, None gives
    // "P..".
    switch (image) {
    case CellImage::PreferSmall:
        return 'P';
    case CellImage::WorkingSmall:
        return 'W';
    case CellImage::BrokenSmall:
        return 'B';
    case CellImage::PrefsSmall:
        return 'S';
    case CellImage::None:
        break;
    }
    return '.';
}

} // namespace

std::string summary(const CatalogueRecord& c) {
    // Labels in list order.
    static constexpr const char* labels[CategoryListCount] = {"A",  "HR", "P",  "HP", "W",
                                                              "HW", "N",  "HN", "H"};
    std::string text;
    // One index picks both the label and the list, so the labels must stay in the order of the
    // list constants.
    for (int i = 0; i < CategoryListCount; ++i) {
        const char* label = labels[i];
        const RowList* list = &c.categories.lists[i];
        if (list->empty())
            continue;
        if (!text.empty())
            text += " | ";
        text += label;
        text += ':';
        for (const auto& row : list->rows) {
            text += ' ';
            text += row->entry->name();
            text += '[';
            for (CellImage image : row->marks)
                text += markLetter(image);
            text += ']';
        }
    }
    return text;
}

void selectGame(CatalogueRecord& context, int view, const std::string& name) {
    showView(context.categories, view);
    RomListNode* row = findRowByName(context.romSets, context.categories.shown(), name);
    // A failed ASSERT returns from this helper only: no null row is stored, but the calling test
    // runs on.
    ASSERT_NE(row, nullptr) << name << " is not in view " << view;
    // The current row is held twice, as the selection and as what the view remembers, and the two
    // must agree.
    context.categories.selected = row;
    context.categories.selectionOf(view) = row;
}

void CatalogueTest::SetUp() {
    root = makeTempDir("joylark-catalogue");
    mame = root / "mame";
    progdir = root / "progdir";
    std::filesystem::create_directories(mame);
    std::filesystem::create_directories(progdir);
    setAssign("MAME", mame.string());
    setAssign("PROGDIR", progdir.string());
    FeedbackSink sink;
    sink.showMessage = [this](std::string_view m) { messages.emplace_back(m); };
    sink.openStatus = [this](std::string_view t, CancelFlag*) -> void* {
        statusTexts.emplace_back(t);
        // Any non-null pointer serves as the window's handle here, since closeStatus ignores it.
        return this;
    };
    sink.closeStatus = [](void*) {};
    previousSink = setFeedbackSink(sink);
}

void CatalogueTest::TearDown() {
    setFeedbackSink(previousSink);
    setAssign("MAME", "");
    setAssign("PROGDIR", "");
    // With an error code, remove_all reports a failure without throwing, so leftovers do not fail
    // the test.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
