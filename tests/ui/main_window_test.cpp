// The main window built from the record: every gadget's ID, label, start
// value, range and state for several settings, the menu strip, the events
// that user actions produce, and the game list over a row list.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

#include "ui_fixture.h"

namespace {

// The row label of a gadget: the form label of the gadget or of the group
// it sits in; for a button its text.
QString rowLabel(QWidget* gadget) {
    if (auto* button = qobject_cast<QAbstractButton*>(gadget);
        button && !qobject_cast<QCheckBox*>(gadget))
        return button->text();
    QWidget* top = gadget->window();
    const QList<QFormLayout*> forms = top->findChildren<QFormLayout*>();
    for (QWidget* w = gadget; w != nullptr && w != top; w = w->parentWidget()) {
        for (QFormLayout* form : forms) {
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(w)))
                return label->text();
        }
    }
    return {};
}

struct GadgetState {
    QString label;
    long value = 0; // checked, number or chooser index; unused for buttons
    bool disabled = false;
    int minimum = 0, maximum = 0; // integer fields only
};

// The window with the start values of a fresh record.
std::map<int, GadgetState> defaultGadgets() {
    return {
        {GidStart, {"Start MAME"}},
        {GidLoadPrefs, {"Load Prefs"}},
        {GidSavePrefs, {"Save Prefs"}},
        {GidQuit, {"Quit"}},
        {GidRomList, {""}},
        {GidAutoFrameskip, {"Auto frameskip:", 0, false}},
        {GidFrameskipNumber, {"Frameskip:", 1, true, 1, 11}},
        {GidFrameskip, {"Frameskip:", 0, false}},
        {GidFullscreen, {"Fullscreen:", 1, false}},
        {GidSampleFreq, {"Sample freq.:", 44100, false, 8000, 48000}},
        {GidLoadGamePrefs, {"Load Game Prefs"}},
        {GidSaveGamePrefs, {"Save Game Prefs"}},
        {GidCategory, {"", 0, false}},
        {GidBroken, {"Mark as not working"}},
        {GidDelete, {"Remove from this list", 0, true}},
        {GidHide, {"Hide"}},
        {GidPrefer, {"Prefer"}},
        {GidWorking, {"Mark as working"}},
        {GidScaleX, {"Scale X:"}},
        {GidScaleY, {"Scale Y:"}},
        {GidEffect, {"Scale effect:", 0, false}},
        {GidDeleteGamePrefs, {"Delete Game Prefs"}},
        {GidArtwork, {"Artwork:", 0, false}},
        {GidBackdrop, {"Backdrop Artwork:", 1, true}},
        {GidOverlay, {"Overlay Artwork:", 1, true}},
        {GidBezel, {"Bezel Artwork:", 1, true}},
    };
}

QWidget* recordField(const AppContext& c, int id) {
    switch (id) {
    case GidExecutable:
        return c.executableChooser;
    case GidRomList:
        return c.romListBrowser;
    case GidAutoFrameskip:
        return c.autoFrameskipCheckbox;
    case GidFrameskipNumber:
        return c.frameskipInteger;
    case GidFrameskip:
        return c.frameskipCheckbox;
    case GidFullscreen:
        return c.fullscreenCheckbox;
    case GidSampleFreq:
        return c.sampleFreqInteger;
    case GidCategory:
        return c.categoryChooser;
    case GidBroken:
        return c.brokenButton;
    case GidDelete:
        return c.deleteButton;
    case GidHide:
        return c.hideButton;
    case GidPrefer:
        return c.preferButton;
    case GidWorking:
        return c.workingButton;
    case GidScaleX:
        return c.scaleXField;
    case GidScaleY:
        return c.scaleYField;
    case GidEffect:
        return c.effectChooser;
    case GidArtwork:
        return c.artworkCheckbox;
    case GidBackdrop:
        return c.backdropCheckbox;
    case GidOverlay:
        return c.overlayCheckbox;
    case GidBezel:
        return c.bezelCheckbox;
    default:
        return nullptr; // the plain buttons have no field
    }
}

long valueOf(QWidget* gadget) {
    if (qobject_cast<QCheckBox*>(gadget))
        return getGadgetAttr(gadget, GadgetAttr::Selected);
    if (qobject_cast<QSpinBox*>(gadget))
        return getGadgetAttr(gadget, GadgetAttr::Number);
    if (qobject_cast<QComboBox*>(gadget))
        return getGadgetAttr(gadget, GadgetAttr::ChooserSelected);
    return 0;
}

struct SettingsCase {
    const char* name;
    std::function<void(AppContext&)> configure;
    std::map<int, std::optional<GadgetState>> changes; // nullopt: gadget absent
    bool logo = false;
    bool frameskipGroupDisabled = false;
};

const SettingsCase settingsCases[] = {
    {"OneExecutable", [](AppContext&) {}, {{GidExecutable, std::nullopt}}},
    {"TwoExecutables",
     [](AppContext& c) {
         c.executableLabels = {"MAME", "CpMAME"};
     },
     {{GidExecutable, GadgetState{"", 0, false}}}},
    {"Logo",
     [](AppContext& c) {
         c.haveLogo = 1;
         c.logoImage = new QPixmap(64, 32);
         c.logoImage->fill(Qt::darkBlue);
     },
     {},
     true},
    {"AutoFrameskipOn",
     [](AppContext& c) { c.options.autoFrameskip = 1; },
     {{GidAutoFrameskip, GadgetState{"Auto frameskip:", 1, false}},
      {GidFrameskip, GadgetState{"Frameskip:", 0, true}},
      {GidFrameskipNumber, GadgetState{"Frameskip:", 1, true, 1, 11}}},
     false,
     true},
    {"FixedFrameskipOn",
     [](AppContext& c) {
         c.options.frameskipEnabled = 1;
         c.options.frameskip = 5;
     },
     {{GidAutoFrameskip, GadgetState{"Auto frameskip:", 0, true}},
      {GidFrameskip, GadgetState{"Frameskip:", 1, false}},
      {GidFrameskipNumber, GadgetState{"Frameskip:", 5, false, 1, 11}}}},
    {"ArtworkOffKeepsValues",
     [](AppContext& c) {
         c.options.backdrop = 0;
         c.options.bezel = 0;
     },
     {{GidBackdrop, GadgetState{"Backdrop Artwork:", 0, true}},
      {GidOverlay, GadgetState{"Overlay Artwork:", 1, true}},
      {GidBezel, GadgetState{"Bezel Artwork:", 0, true}}}},
    {"ArtworkOnAndOtherValues",
     [](AppContext& c) {
         c.options.artwork = 1;
         c.options.overlay = 0;
         c.options.fullscreen = 0;
         c.options.sampleFreq = 22050;
         c.options.effect = 3;
     },
     {{GidArtwork, GadgetState{"Artwork:", 1, false}},
      {GidBackdrop, GadgetState{"Backdrop Artwork:", 1, false}},
      {GidOverlay, GadgetState{"Overlay Artwork:", 0, false}},
      {GidBezel, GadgetState{"Bezel Artwork:", 1, false}},
      {GidFullscreen, GadgetState{"Fullscreen:", 0, false}},
      {GidSampleFreq, GadgetState{"Sample freq.:", 22050, false, 8000, 48000}},
      {GidEffect, GadgetState{"Scale effect:", 3, false}}}},
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class GadgetTable : public testing::TestWithParam<SettingsCase> {};

TEST_P(GadgetTable, EveryGadgetAsTheSettingsSay) {
    const SettingsCase& settings = GetParam();
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 3);
    settings.configure(*f.context);
    ASSERT_NE(f.build(), nullptr);
    AppContext& c = *f.context;

    std::map<int, std::optional<GadgetState>> expected;
    for (const auto& [id, state] : defaultGadgets())
        expected[id] = state;
    for (const auto& [id, state] : settings.changes)
        expected[id] = state;

    for (int id = 1; id <= 27; ++id) {
        SCOPED_TRACE(testing::Message() << "gadget " << id);
        QWidget* gadget = f.gadget(id);
        if (!expected.count(id) || !expected[id]) {
            EXPECT_EQ(gadget, nullptr);
            EXPECT_EQ(recordField(c, id), nullptr);
            continue;
        }
        ASSERT_NE(gadget, nullptr);
        const GadgetState& want = *expected[id];
        EXPECT_EQ(gadget->property("gadgetId").toInt(), id);
        if (recordField(c, id) != nullptr || id == GidExecutable || id == GidRomList) {
            EXPECT_EQ(recordField(c, id), gadget);
        }
        EXPECT_EQ(rowLabel(gadget), want.label);
        EXPECT_EQ(getGadgetAttr(gadget, GadgetAttr::Disabled), want.disabled ? 1 : 0);
        EXPECT_EQ(valueOf(gadget), want.value);
        if (auto* field = qobject_cast<QSpinBox*>(gadget)) {
            EXPECT_EQ(field->minimum(), want.minimum);
            EXPECT_EQ(field->maximum(), want.maximum);
        }
        if (auto* box = qobject_cast<QCheckBox*>(gadget)) {
            EXPECT_TRUE(box->text().isEmpty());
        }
    }
    EXPECT_EQ(getGadgetText(c.scaleXField), "1");
    EXPECT_EQ(getGadgetText(c.scaleYField), "1");
    EXPECT_EQ(c.frameskipGroup->isEnabled(), !settings.frameskipGroupDisabled);
    EXPECT_EQ(c.frameskipCheckbox->parentWidget(), c.frameskipGroup);
    EXPECT_EQ(c.frameskipInteger->parentWidget(), c.frameskipGroup);

    auto* categories = qobject_cast<QComboBox*>(c.categoryChooser);
    ASSERT_EQ(categories->count(), 5);
    EXPECT_EQ(categories->itemText(3), "Non-Working ROM's");
    auto* effects = qobject_cast<QComboBox*>(c.effectChooser);
    ASSERT_EQ(effects->count(), 8);
    EXPECT_EQ(effects->itemText(7), "2x high quality filter");
    if (auto* executables = qobject_cast<QComboBox*>(c.executableChooser)) {
        ASSERT_EQ(executables->count(), 2);
        EXPECT_EQ(executables->itemText(0), "MAME");
        EXPECT_EQ(executables->itemText(1), "CpMAME");
    }

    auto* logo = c.rootLayout->findChild<QLabel*>("logo");
    EXPECT_EQ(logo != nullptr, settings.logo);
    if (logo) {
        EXPECT_EQ(logo->pixmap().size(), QSize(64, 32));
    }
    auto* description = qobject_cast<QLineEdit*>(c.descriptionField);
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->isReadOnly());
    EXPECT_TRUE(description->text().isEmpty());
    EXPECT_NE(c.screenshotGroup, nullptr);
    EXPECT_EQ(c.screenshotHolder->parentWidget(), c.screenshotGroup);
    EXPECT_EQ(c.windowObject->centralWidget(), c.rootLayout);
    EXPECT_EQ(c.window, nullptr); // built, not yet open
    EXPECT_EQ(listSelectedNode(c), c.categories[ListAvailable].first());
    EXPECT_TRUE(f.events.empty());
    delete c.logoImage;
    c.logoImage = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Settings, GadgetTable, testing::ValuesIn(settingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowMenus, ItemsTextsShortcutsAndUserData) {
    for (bool autoLoad : {false, true}) {
        WindowFixture f;
        f.build(autoLoad);
        QMenuBar* strip = f.context->menuStrip;
        ASSERT_NE(strip, nullptr);
        const QList<QAction*> menus = strip->actions();
        ASSERT_EQ(menus.size(), 2);
        EXPECT_EQ(menus[0]->text(), "Project");
        EXPECT_EQ(menus[1]->text(), "Prefs");
        struct Item {
            int menu;
            const char* text;
            const char* shortcut;
            int data;
        };
        const Item items[] = {
            {0, "Start MAME", "Ctrl+M", 1}, {0, "Create game list file", "Ctrl+G", 2},
            {0, "Quit", "Ctrl+Q", 3},       {1, "Auto-load game prefs", "", 4},
            {1, "Load Prefs", "Ctrl+L", 5}, {1, "Save Prefs", "Ctrl+S", 6}};
        int index[2] = {0, 0};
        for (const Item& item : items) {
            const QList<QAction*> entries = menus[item.menu]->menu()->actions();
            ASSERT_LT(index[item.menu], entries.size());
            QAction* action = entries[index[item.menu]++];
            EXPECT_EQ(action->text(), item.text);
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), item.shortcut);
            EXPECT_EQ(action->data().toInt(), item.data);
        }
        EXPECT_TRUE(f.context->autoLoadItem->isCheckable());
        EXPECT_EQ(autoLoadChecked(*f.context), autoLoad);
        EXPECT_EQ(f.context->createGameListItem->text(), "Create game list file");
        setCreateGameListEnabled(*f.context, false);
        EXPECT_FALSE(f.context->createGameListItem->isEnabled());
    }
}

// One user action and the one event it must produce.
struct ActionCase {
    const char* name;
    std::function<void(WindowFixture&)> act;
    EventClass eventClass;
    int number;
};

void clickRow(WindowFixture& f, int row) {
    auto* view = qobject_cast<QTreeView*>(f.context->romListBrowser);
    const QModelIndex index = view->model()->index(row, 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

const ActionCase actionCases[] = {
    {"StartButton", [](WindowFixture& f) { QTest::mouseClick(f.gadget(GidStart), Qt::LeftButton); },
     EventClass::GadgetUp, GidStart},
    {"HideImageButton",
     [](WindowFixture& f) { QTest::mouseClick(f.gadget(GidHide), Qt::LeftButton); },
     EventClass::GadgetUp, GidHide},
    {"DeleteGamePrefs",
     [](WindowFixture& f) { QTest::mouseClick(f.gadget(GidDeleteGamePrefs), Qt::LeftButton); },
     EventClass::GadgetUp, GidDeleteGamePrefs},
    {"ArtworkCheckbox",
     [](WindowFixture& f) { QTest::mouseClick(f.gadget(GidArtwork), Qt::LeftButton); },
     EventClass::GadgetUp, GidArtwork},
    {"ReturnInScaleX",
     [](WindowFixture& f) {
         QTest::keyClicks(f.gadget(GidScaleX), "2");
         QTest::keyClick(f.gadget(GidScaleX), Qt::Key_Return);
     },
     EventClass::GadgetUp, GidScaleX},
    {"ReturnInSampleFreq",
     [](WindowFixture& f) { QTest::keyClick(f.gadget(GidSampleFreq), Qt::Key_Return); },
     EventClass::GadgetUp, GidSampleFreq},
    // A step by the arrows, the wheel or the arrow keys changes the value
    // as a click does, without waiting for Return.
    {"StepUpInSampleFreq",
     [](WindowFixture& f) { QTest::keyClick(f.gadget(GidSampleFreq), Qt::Key_Up); },
     EventClass::GadgetUp, GidSampleFreq},
    {"ChooseCategory",
     [](WindowFixture& f) { QTest::keyClick(f.gadget(GidCategory), Qt::Key_Down); },
     EventClass::GadgetUp, GidCategory},
    {"ClickGameRow", [](WindowFixture& f) { clickRow(f, 2); }, EventClass::GadgetUp, GidRomList},
    {"KeyDownInGameList",
     [](WindowFixture& f) { QTest::keyClick(f.context->romListBrowser, Qt::Key_Down); },
     EventClass::GadgetUp, GidRomList},
    {"MenuSavePrefs",
     [](WindowFixture& f) {
         f.context->menuStrip->findChildren<QMenu*>()[1]->actions()[2]->trigger();
     },
     EventClass::MenuPick, MenuSavePrefs},
    {"MenuAutoLoadToggles", [](WindowFixture& f) { f.context->autoLoadItem->trigger(); },
     EventClass::MenuPick, MenuAutoLoad},
    {"CloseGadget", [](WindowFixture& f) { f.context->windowObject->close(); },
     EventClass::CloseWindow, 0},
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class UserActions : public testing::TestWithParam<ActionCase> {};

TEST_P(UserActions, ProduceExactlyOneEvent) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 5);
    f.build();
    ASSERT_TRUE(openMainWindow(*f.context));
    setListLabels(*f.context, &f.context->categories[ListAvailable],
                  f.context->categories[ListAvailable].first());
    f.events.clear();

    GetParam().act(f);

    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].eventClass, GetParam().eventClass);
    EXPECT_EQ(f.events[0].number, GetParam().number);
    // The close gadget only asks; the window stays open.
    EXPECT_TRUE(f.context->windowObject->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Window, UserActions, testing::ValuesIn(actionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserActions, ClickedRowAndToggledStatesAreReadBack) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 5);
    f.build(true);
    openMainWindow(*f.context);
    setListLabels(*f.context, &f.context->categories[ListAvailable],
                  f.context->categories[ListAvailable].first());
    clickRow(f, 3);
    EXPECT_EQ(listSelectedNode(*f.context), f.context->categories[ListAvailable].rows[3].get());
    QTest::mouseClick(f.context->artworkCheckbox, Qt::LeftButton);
    EXPECT_EQ(getGadgetAttr(f.context->artworkCheckbox, GadgetAttr::Selected), 1);
    f.context->autoLoadItem->trigger();
    EXPECT_FALSE(autoLoadChecked(*f.context));
    QTest::keyClick(f.context->categoryChooser, Qt::Key_Down);
    EXPECT_EQ(getGadgetAttr(f.context->categoryChooser, GadgetAttr::ChooserSelected), 1);
}

TEST(ProgramChanges, SendNoEvents) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 50);
    addGames(*f.context, f.context->categories[ListPreferred], 3, 100);
    f.build();
    openMainWindow(*f.context);
    AppContext& c = *f.context;
    f.events.clear();

    setListLabels(c, &c.categories[ListAvailable], c.categories[ListAvailable].rows[40].get());
    setListLabels(c, nullptr, nullptr);
    setListLabels(c, &c.categories[ListPreferred], c.categories[ListPreferred].rows[1].get());
    setListLabels(c, &c.categories[ListPreferred], nullptr);
    c.ui.setGadgetAttr(c.artworkCheckbox, GadgetAttr::Selected, 1);
    c.ui.setGadgetAttr(c.categoryChooser, GadgetAttr::ChooserSelected, 2);
    c.ui.setGadgetAttr(c.frameskipInteger, GadgetAttr::Number, 7);
    c.ui.setGadgetText(c.scaleXField, "2.5");
    c.ui.setGadgetText(c.descriptionField, "Caf\xc3\xa9");
    c.ui.setGadgetAttr(c.frameskipGroup, GadgetAttr::Disabled, 1);
    c.ui.rowsChanged();
    EXPECT_TRUE(f.events.empty());

    EXPECT_EQ(getGadgetAttr(c.artworkCheckbox, GadgetAttr::Selected), 1);
    EXPECT_EQ(getGadgetAttr(c.categoryChooser, GadgetAttr::ChooserSelected), 2);
    EXPECT_EQ(getGadgetAttr(c.frameskipInteger, GadgetAttr::Number), 7);
    EXPECT_EQ(getGadgetText(c.scaleXField), "2.5");
    EXPECT_EQ(getGadgetText(c.descriptionField), "Caf\xc3\xa9");
}

// The frameskip row is one switch: enabling the group again enables the
// gadgets in it, after which each can be set on its own.
TEST(GadgetStates, FrameskipGroupPassesItsStateOn) {
    WindowFixture f;
    f.context->options.autoFrameskip = 1;
    f.build();
    AppContext& c = *f.context;
    ASSERT_EQ(getGadgetAttr(c.frameskipCheckbox, GadgetAttr::Disabled), 1);
    setGadgetAttr(c.frameskipGroup, GadgetAttr::Disabled, 0);
    setGadgetAttr(c.frameskipInteger, GadgetAttr::Disabled, 1);
    EXPECT_EQ(getGadgetAttr(c.frameskipCheckbox, GadgetAttr::Disabled), 0);
    EXPECT_EQ(getGadgetAttr(c.frameskipInteger, GadgetAttr::Disabled), 1);
    setGadgetAttr(c.frameskipGroup, GadgetAttr::Disabled, 1);
    EXPECT_EQ(getGadgetAttr(c.frameskipCheckbox, GadgetAttr::Disabled), 1);
    EXPECT_EQ(getGadgetAttr(c.frameskipInteger, GadgetAttr::Disabled), 1);
}

TEST(GameList, ShowsRowsWithMarksThroughTheModel) {
    WindowFixture f;
    AppContext& c = *f.context;
    c.preferSmallImage = new QPixmap(11, 11);
    c.workingSmallImage = new QPixmap(11, 11);
    c.prefsSmallImage = new QPixmap(11, 11);
    for (QPixmap* p : {c.preferSmallImage, c.workingSmallImage, c.prefsSmallImage})
        p->fill(Qt::red);
    addGames(c, c.categories[ListAvailable], 3);
    c.categories[ListAvailable].rows[0]->marks = {CellImage::PreferSmall, CellImage::WorkingSmall,
                                                  CellImage::PrefsSmall};
    // A mark whose image is missing shows nothing rather than failing.
    c.categories[ListAvailable].rows[1]->marks[1] = CellImage::BrokenSmall;
    // Latin-1 bytes in a description (not UTF-8) still show.
    const GameEntry& odd = appendGameEntry(c.romSets, "odd", "Gr\xfcn", "MAME:roms");
    auto row = std::make_unique<RomListNode>();
    row->sortKey = odd.description;
    row->entry = &odd;
    insertSorted(c.categories[ListAvailable], std::move(row));
    f.build();
    setListLabels(c, &c.categories[ListAvailable], c.categories[ListAvailable].first());

    auto* view = qobject_cast<QTreeView*>(c.romListBrowser);
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 4);
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_TRUE(view->isHeaderHidden());
    EXPECT_TRUE(view->uniformRowHeights());
    EXPECT_FALSE(view->rootIsDecorated());
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(view->columnWidth(column), 11);

    auto pixmapAt = [&](int r, int col) {
        return qvariant_cast<QPixmap>(model->index(r, col).data(Qt::DecorationRole));
    };
    EXPECT_EQ(pixmapAt(0, 0).cacheKey(), c.preferSmallImage->cacheKey());
    EXPECT_EQ(pixmapAt(0, 1).cacheKey(), c.workingSmallImage->cacheKey());
    EXPECT_EQ(pixmapAt(0, 2).cacheKey(), c.prefsSmallImage->cacheKey());
    EXPECT_TRUE(pixmapAt(1, 1).isNull());
    EXPECT_TRUE(pixmapAt(2, 0).isNull());
    EXPECT_EQ(model->index(0, 3).data().toString(), "Game 0");
    EXPECT_EQ(model->index(3, 3).data().toString(), QString::fromUtf8("Gr\xc3\xbcn"));

    // A mark set while the list is shown reaches the view.
    int changes = 0;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    c.categories[ListAvailable].rows[2]->marks[0] = CellImage::PreferSmall;
    openMainWindow(c);
    uiRowsChanged(c);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pixmapAt(2, 0).cacheKey(), c.preferSmallImage->cacheKey());

    setListLabels(c, nullptr, nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(listSelectedNode(c), nullptr);
    destroyMainWindow(c);
    for (QPixmap** p : {&c.preferSmallImage, &c.workingSmallImage, &c.prefsSmallImage}) {
        delete *p;
        *p = nullptr;
    }
}

TEST(GameList, SelectsTheGivenRowAmongEqualKeysAndScrollsToIt) {
    WindowFixture f;
    AppContext& c = *f.context;
    addGames(c, c.categories[ListAvailable], 400);
    const GameEntry& twin = appendGameEntry(c.romSets, "twin", "Game 300", "MAME:roms");
    auto row = std::make_unique<RomListNode>();
    row->sortKey = twin.description;
    row->entry = &twin;
    RomListNode* second = row.get();
    insertSorted(c.categories[ListAvailable], std::move(row));
    f.build();
    openMainWindow(c);

    setListLabels(c, &c.categories[ListAvailable], second);
    EXPECT_EQ(listSelectedNode(c), second);
    auto* view = qobject_cast<QTreeView*>(c.romListBrowser);
    const QModelIndex shown = view->currentIndex();
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(shown)));

    setListLabels(c, &c.categories[ListAvailable], nullptr);
    EXPECT_EQ(listSelectedNode(c), nullptr);
}

// A key held down repeats; a command such as Start MAME must not, or the
// emulator would be started again as soon as the window comes back.
TEST(MainWindowMenus, AShortcutKeyThatRepeatsGivesOneCommand) {
    WindowFixture f;
    f.build();
    ASSERT_TRUE(openMainWindow(*f.context));
    QWidget* window = f.context->windowObject;
    QApplication::setActiveWindow(window);
    QTest::simulateEvent(window, true, Qt::Key_M, Qt::ControlModifier, QString(), false);
    for (int i = 0; i < 3; ++i)
        QTest::simulateEvent(window, true, Qt::Key_M, Qt::ControlModifier, QString(), true);
    QTest::simulateEvent(window, false, Qt::Key_M, Qt::ControlModifier, QString(), false);
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].eventClass, EventClass::MenuPick);
    EXPECT_EQ(f.events[0].number, MenuStart);
}

// The list as a user meets it: it has the keyboard when the window opens,
// typing finds a game by its description, and no click leaves the list
// without a selected row while the program still has a game selected.
TEST(GameList, KeyboardFocusTypeAheadAndASelectionThatStays) {
    WindowFixture f;
    AppContext& c = *f.context;
    for (const char* name : {"Alpine Ski", "Bosconian", "Centipede", "Dig Dug"}) {
        const GameEntry& entry = appendGameEntry(c.romSets, name, name, "MAME:roms");
        auto row = std::make_unique<RomListNode>();
        row->sortKey = entry.description;
        row->entry = &entry;
        insertSorted(c.categories[ListAvailable], std::move(row));
    }
    f.build();
    ASSERT_TRUE(openMainWindow(c));
    auto* view = qobject_cast<QTreeView*>(c.romListBrowser);
    EXPECT_EQ(QApplication::focusWidget(), view);

    // Selected by the program, as after a change of category.
    setListLabels(c, &c.categories[ListAvailable], c.categories[ListAvailable].rows[1].get());
    f.events.clear();
    QTest::keyClicks(view, "c");
    EXPECT_EQ(listSelectedNode(c), c.categories[ListAvailable].rows[2].get());
    EXPECT_EQ(f.events.size(), 1u);

    f.events.clear();
    const QRect last = view->visualRect(view->model()->index(3, 3));
    ASSERT_LT(last.bottom() + 10, view->viewport()->height());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(last.center().x(), last.bottom() + 10));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(2, 3)).center());
    QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(listSelectedNode(c), c.categories[ListAvailable].rows[2].get());
    EXPECT_TRUE(f.events.empty());
}

TEST(WindowLifecycle, OpenCloseAndDestroyKeepTheRecordInStep) {
    WindowFixture f;
    f.build();
    AppContext& c = *f.context;
    EXPECT_TRUE(openMainWindow(c));
    EXPECT_EQ(c.window, c.windowObject);
    EXPECT_TRUE(c.windowObject->isVisible());
    EXPECT_GE(c.windowObject->width(), 500);
    c.ui.closeWindow();
    EXPECT_EQ(c.window, nullptr);
    EXPECT_FALSE(c.windowObject->isVisible());
    EXPECT_TRUE(c.ui.openWindow());
    setBusyPointer(c, true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    setBusyPointer(c, false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    destroyMainWindow(c);
    EXPECT_EQ(c.windowObject, nullptr);
    EXPECT_EQ(c.window, nullptr);
    EXPECT_EQ(c.menuStrip, nullptr);
    EXPECT_EQ(c.romListBrowser, nullptr);
    EXPECT_EQ(c.bezelCheckbox, nullptr);
    EXPECT_FALSE(openMainWindow(c));
}

TEST(DisplayText, Utf8WhenValidOtherwiseLatin1) {
    struct Case {
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"Pac-Man", "Pac-Man"},
        {"Caf\xc3\xa9", QString::fromUtf8("Caf\xc3\xa9")},
        {"Caf\xe9", QString::fromLatin1("Caf\xe9")},
        {"\xc3", QString::fromLatin1("\xc3")}, // cut sequence
        {"", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(displayText(k.bytes), k.shown) << k.bytes;
}

} // namespace
