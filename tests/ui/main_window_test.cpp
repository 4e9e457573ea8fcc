// The main window built from the record: every gadget's ID, label, start
// value, range and state for several settings, the menu strip, the events
// that user actions produce, and the game list over a row list.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

#include "catalogue/set_audit.h"
#include "settings/emulator.h"
#include "settings/option_rules.h"
#include "ui/game_list_view.h"
#include "ui/rom_list_model.h"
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
    std::function<void(WindowFixture&)> configure;
    std::map<int, std::optional<GadgetState>> changes; // nullopt: gadget absent
    bool logo = false;
    bool frameskipGroupDisabled = false;
};

const SettingsCase settingsCases[] = {
    {"OneExecutable", [](WindowFixture&) {}, {{GidExecutable, std::nullopt}}},
    {"TwoExecutables",
     [](WindowFixture& f) {
         f.context->executableLabels = {"MAME", "CpMAME"};
     },
     {{GidExecutable, GadgetState{"", 0, false}}}},
    {"Logo",
     [](WindowFixture& f) {
         f.context->haveLogo = 1;
         f.images.logo = QPixmap(64, 32);
         f.images.logo.fill(Qt::darkBlue);
     },
     {},
     true},
    {"AutoFrameskipOn",
     [](WindowFixture& f) { f.context->options.autoFrameskip = 1; },
     {{GidAutoFrameskip, GadgetState{"Auto frameskip:", 1, false}},
      {GidFrameskip, GadgetState{"Frameskip:", 0, true}},
      {GidFrameskipNumber, GadgetState{"Frameskip:", 1, true, 1, 11}}},
     false,
     true},
    {"FixedFrameskipOn",
     [](WindowFixture& f) {
         AppContext& c = *f.context;
         c.options.frameskipEnabled = 1;
         c.options.frameskip = 5;
     },
     {{GidAutoFrameskip, GadgetState{"Auto frameskip:", 0, true}},
      {GidFrameskip, GadgetState{"Frameskip:", 1, false}},
      {GidFrameskipNumber, GadgetState{"Frameskip:", 5, false, 1, 11}}}},
    {"ArtworkOffKeepsValues",
     [](WindowFixture& f) {
         AppContext& c = *f.context;
         c.options.backdrop = 0;
         c.options.bezel = 0;
     },
     {{GidBackdrop, GadgetState{"Backdrop Artwork:", 0, true}},
      {GidOverlay, GadgetState{"Overlay Artwork:", 1, true}},
      {GidBezel, GadgetState{"Bezel Artwork:", 0, true}}}},
    {"ArtworkOnAndOtherValues",
     [](WindowFixture& f) {
         AppContext& c = *f.context;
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
    settings.configure(f);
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
            EXPECT_EQ(f.window->gadget(id), nullptr);
            continue;
        }
        ASSERT_NE(gadget, nullptr);
        const GadgetState& want = *expected[id];
        EXPECT_EQ(gadget->property("gadgetId").toInt(), id);
        EXPECT_EQ(f.window->gadget(id), gadget);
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
    EXPECT_EQ(getGadgetText(f.gadget(GidScaleX)), "1");
    EXPECT_EQ(getGadgetText(f.gadget(GidScaleY)), "1");
    EXPECT_EQ(f.window->gadget(GidFrameskipGroup)->isEnabled(), !settings.frameskipGroupDisabled);
    EXPECT_EQ(f.gadget(GidFrameskip)->parentWidget(), f.window->gadget(GidFrameskipGroup));
    EXPECT_EQ(f.gadget(GidFrameskipNumber)->parentWidget(), f.window->gadget(GidFrameskipGroup));

    auto* categories = qobject_cast<QComboBox*>(f.gadget(GidCategory));
    ASSERT_EQ(categories->count(), 5);
    EXPECT_EQ(categories->itemText(3), "Non-Working ROM's");
    auto* effects = qobject_cast<QComboBox*>(f.gadget(GidEffect));
    ASSERT_EQ(effects->count(), 8);
    EXPECT_EQ(effects->itemText(7), "2x high quality filter");
    if (auto* executables = qobject_cast<QComboBox*>(f.gadget(GidExecutable))) {
        ASSERT_EQ(executables->count(), 2);
        EXPECT_EQ(executables->itemText(0), "MAME");
        EXPECT_EQ(executables->itemText(1), "CpMAME");
    }

    auto* logo = f.window->findChild<QLabel*>("logo");
    EXPECT_EQ(logo != nullptr, settings.logo);
    if (logo) {
        EXPECT_EQ(logo->pixmap().size(), QSize(64, 32));
    }
    auto* description = qobject_cast<QLineEdit*>(f.window->gadget(GidDescription));
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->isReadOnly());
    EXPECT_TRUE(description->text().isEmpty());
    auto* screenshotGroup = f.window->findChild<QWidget*>("screenshotGroup");
    ASSERT_NE(screenshotGroup, nullptr);
    EXPECT_EQ(f.window->findChild<QWidget*>("screenshotHolder")->parentWidget(), screenshotGroup);
    EXPECT_FALSE(f.window->isOpen()); // built, not yet open
    EXPECT_EQ(f.window->selectedRow(), c.categories[ListAvailable].first());
    EXPECT_TRUE(f.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, GadgetTable, testing::ValuesIn(settingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A menu title's or item's text as the menu shows it: without the &
// that marks its letter for the keyboard.
QString shownText(const QAction* action) {
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

TEST(MainWindowMenus, ItemsTextsShortcutsAndUserData) {
    for (bool autoLoad : {false, true}) {
        WindowFixture f;
        f.build(autoLoad);
        QMenuBar* strip = f.window->menuBar();
        ASSERT_NE(strip, nullptr);
        const QList<QAction*> menus = strip->actions();
        ASSERT_EQ(menus.size(), 3);
        EXPECT_EQ(shownText(menus[0]), "Project");
        EXPECT_EQ(shownText(menus[1]), "Prefs");
        EXPECT_EQ(shownText(menus[2]), "Show");
        struct Item {
            int menu;
            const char* text;
            const char* shortcut;
            int data;
        };
        const Item items[] = {
            {0, "Start MAME", "Ctrl+M", 1},    {0, "Create game list file", "Ctrl+G", 2},
            {0, "Quit", "Ctrl+Q", 3},          {1, "Auto-load game prefs", "", 4},
            {1, "Load Prefs", "Ctrl+L", 5},    {1, "Save Prefs", "Ctrl+S", 6},
            {2, "Parents only", "", 7},        {2, "Working only", "", 8},
            {2, "No mechanical games", "", 9}, {2, "No BIOS", "", 10},
            {2, "Playable only", "", 11}};
        int index[3] = {0, 0, 0};
        for (const Item& item : items) {
            const QList<QAction*> entries = menus[item.menu]->menu()->actions();
            ASSERT_LT(index[item.menu], entries.size());
            QAction* action = entries[index[item.menu]++];
            EXPECT_EQ(shownText(action), item.text);
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), item.shortcut);
            EXPECT_EQ(action->data().toInt(), item.data);
        }
        EXPECT_TRUE(f.menuItem(MenuAutoLoad)->isCheckable());
        for (int item = MenuParentsOnly; item <= MenuPlayableOnly; ++item)
            EXPECT_TRUE(f.menuItem(item)->isCheckable()) << item;
        EXPECT_EQ(f.menuItem(MenuAutoLoad)->isChecked(), autoLoad);
        EXPECT_EQ(shownText(f.menuItem(MenuCreateGameList)), "Create game list file");
        f.window->setMenuItemEnabled(MenuCreateGameList, false);
        EXPECT_FALSE(f.menuItem(MenuCreateGameList)->isEnabled());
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
    auto* view = f.window->listView();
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
     [](WindowFixture& f) { QTest::keyClick(f.gadget(GidRomList), Qt::Key_Down); },
     EventClass::GadgetUp, GidRomList},
    {"MenuSavePrefs",
     [](WindowFixture& f) {
         f.window->menuBar()->findChildren<QMenu*>()[1]->actions()[2]->trigger();
     },
     EventClass::MenuPick, MenuSavePrefs},
    {"MenuAutoLoadToggles", [](WindowFixture& f) { f.menuItem(MenuAutoLoad)->trigger(); },
     EventClass::MenuPick, MenuAutoLoad},
    {"CloseGadget", [](WindowFixture& f) { f.window->close(); }, EventClass::CloseWindow, 0},
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class UserActions : public testing::TestWithParam<ActionCase> {};

TEST_P(UserActions, ProduceExactlyOneEvent) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 5);
    f.build();
    ASSERT_TRUE(f.window->openWindow());
    f.window->showList(&f.context->categories[ListAvailable],
                       f.context->categories[ListAvailable].first());
    f.events.clear();

    GetParam().act(f);

    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].eventClass, GetParam().eventClass);
    EXPECT_EQ(f.events[0].number, GetParam().number);
    // The close gadget only asks; the window stays open.
    EXPECT_TRUE(f.window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Window, UserActions, testing::ValuesIn(actionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each event carries what its gadget showed when it was sent: the core
// never reads a widget back.
TEST(UserActions, EventsCarryTheSendersValue) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 5);
    f.context->options.frameskip = 4;
    f.build(true);
    f.window->openWindow();
    const RowList& list = f.context->categories[ListAvailable];
    f.window->showList(&list, list.first());
    f.events.clear();

    clickRow(f, 3);
    QTest::mouseClick(f.gadget(GidArtwork), Qt::LeftButton);
    f.menuItem(MenuAutoLoad)->trigger();
    QTest::keyClick(f.gadget(GidCategory), Qt::Key_Down);
    QTest::keyClick(f.gadget(GidSampleFreq), Qt::Key_Up);
    QTest::mouseClick(f.gadget(GidFrameskip), Qt::LeftButton);

    ASSERT_EQ(f.events.size(), 6u);
    EXPECT_EQ(f.events[0].number, GidRomList);
    EXPECT_EQ(f.events[0].value, 3);
    EXPECT_EQ(f.events[0].setName, list.rows[3]->entry->name());
    EXPECT_EQ(f.window->selectedRow(), list.rows[3].get());
    EXPECT_EQ(f.events[1].value, 1); // artwork ticked
    EXPECT_EQ(f.events[2].value, 0); // auto-load unticked
    EXPECT_EQ(f.events[3].value, 1); // the second category
    EXPECT_EQ(f.events[4].value, 44101);
    EXPECT_EQ(f.events[5].value, 1);       // fixed frameskip ticked
    EXPECT_EQ(f.events[5].fieldNumber, 4); // with the number its field shows
}

// Typing into a scale field is handed on as it is typed, as no command.
TEST(UserActions, TextTypedIntoAScaleFieldIsHandedOn) {
    WindowFixture f;
    std::vector<UiEvent> typed;
    f.build();
    f.window = std::make_unique<MainWindow>(*f.context, f.images, 500, 400, false,
                                            [&typed](const UiEvent& e) { typed.push_back(e); });
    f.window->openWindow();
    QTest::keyClicks(f.gadget(GidScaleY), "3");
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].eventClass, EventClass::TextTyped);
    EXPECT_EQ(typed[0].number, GidScaleY);
    EXPECT_EQ(typed[0].text, "13");
    // The program's own changes are not typing.
    f.window->setGadgetText(GidScaleY, "2");
    EXPECT_EQ(typed.size(), 1u);
}

// A scale text of full length fits its field whole, at the start as after
// a change.
TEST(ScaleFields, ShowTheWholeCanonicalText) {
    WindowFixture f;
    f.context->options.scaleYText = "1.19999999";
    f.build();
    f.window->openWindow();
    auto* field = f.gadget<QLineEdit>(GidScaleY);
    ASSERT_NE(field, nullptr);
    // With the cursor at the end, as after typing, the field scrolls when
    // the text does not fit: its first character then starts left of the
    // field's edge.
    auto firstCharacterShown = [field] {
        field->setCursorPosition(static_cast<int>(field->text().size()));
        field->repaint();
        const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        return end - field->fontMetrics().horizontalAdvance(field->text()) > 0;
    };
    EXPECT_TRUE(firstCharacterShown());
    f.window->setGadgetText(GidScaleY, "0.89999999");
    EXPECT_TRUE(firstCharacterShown());
}

// What is typed into a number field is kept whole and brought within the
// field's bounds, whether Return takes it or focus leaves the field.
TEST(IntegerFields, ATypedValueIsClampedNeverCut) {
    struct Case {
        int id;
        const char* typed;
        int value;
    };
    const Case cases[] = {
        {GidSampleFreq, "96000", 48000},
        {GidSampleFreq, "99999", 48000},
        {GidSampleFreq, "123456789012345678901", 48000},
        {GidSampleFreq, "48001", 48000},
        {GidSampleFreq, "48000", 48000},
        {GidSampleFreq, "22050", 22050},
        {GidSampleFreq, "8000", 8000},
        {GidSampleFreq, "7999", 8000},
        {GidSampleFreq, "100", 8000},
        {GidSampleFreq, "0", 8000},
        {GidSampleFreq, "-5", 8000},
        {GidFrameskipNumber, "99999", 11},
        {GidFrameskipNumber, "12", 11},
        {GidFrameskipNumber, "7", 7},
        {GidFrameskipNumber, "0", 1},
    };
    for (const bool byReturn : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.typed) + (byReturn ? " and Return" : " and focus out"));
            WindowFixture f;
            f.build();
            ASSERT_TRUE(f.window->openWindow());
            auto* field = f.gadget<QSpinBox>(k.id);
            ASSERT_NE(field, nullptr);
            field->setEnabled(true);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, k.typed);
            f.events.clear();
            if (byReturn) {
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(field, &out);
            }
            EXPECT_EQ(field->value(), k.value);
            EXPECT_EQ(field->text(), QString::number(k.value));
            // The command takes the value the event carries.
            ASSERT_FALSE(f.events.empty());
            EXPECT_EQ(f.events.back().number, k.id);
            EXPECT_EQ(f.events.back().value, k.value);
        }
    }
}

TEST(ProgramChanges, SendNoEvents) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 50);
    addGames(*f.context, f.context->categories[ListPreferred], 3, 100);
    f.build();
    f.window->openWindow();
    AppContext& c = *f.context;
    f.events.clear();

    f.window->showList(&c.categories[ListAvailable], c.categories[ListAvailable].rows[40].get());
    f.window->showList(nullptr, nullptr);
    f.window->showList(&c.categories[ListPreferred], c.categories[ListPreferred].rows[1].get());
    f.window->showList(&c.categories[ListPreferred], nullptr);
    EmulatorOptions o = c.options;
    o.artwork = 1, o.frameskipEnabled = 1, o.frameskip = 7, o.sampleFreq = 11025, o.effect = 1;
    o.scaleXText = "2.5";
    f.window->showOptions(o, optionRules(o, FrameskipModes::OneOrTheOther));
    f.window->showView(2, ViewButtons{});
    f.window->showScaleTexts("2.5", "3");
    f.window->showDescription("Caf\xc3\xa9");
    f.window->showGameCount("12");
    f.window->marksChanged();
    EXPECT_TRUE(f.events.empty());

    EXPECT_EQ(getGadgetAttr(f.gadget(GidArtwork), GadgetAttr::Selected), 1);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidCategory), GadgetAttr::ChooserSelected), 2);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidFrameskipNumber), GadgetAttr::Number), 7);
    EXPECT_EQ(getGadgetText(f.gadget(GidScaleX)), "2.5");
    EXPECT_EQ(getGadgetText(f.window->gadget(GidDescription)), "Caf\xc3\xa9");
}

// The options on their gadgets, the rules on their states. A number field
// keeps its number while its switch is off, and what is typed into one
// when told the number it holds; a scale field keeps its text when the
// option has none.
TEST(ShowOptions, ValuesOnTheGadgetsAndRulesOnTheirStates) {
    WindowFixture f;
    f.build();
    EmulatorOptions o = f.context->options;
    o.frameskipEnabled = 1, o.frameskip = 7, o.autoFrameskip = 0, o.fullscreen = 0;
    o.artwork = 1, o.backdrop = 0, o.overlay = 1, o.bezel = 0;
    o.sampleFreq = 22050, o.effect = 2, o.scaleXText = "1.5", o.scaleYText = "0.5";
    f.window->showOptions(o, optionRules(o, FrameskipModes::OneOrTheOther));
    const auto selected = [&f](int id) {
        return getGadgetAttr(f.gadget(id), GadgetAttr::Selected);
    };
    const auto disabled = [&f](int id) {
        return getGadgetAttr(f.gadget(id), GadgetAttr::Disabled);
    };
    EXPECT_EQ(selected(GidFrameskip), 1);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidFrameskipNumber), GadgetAttr::Number), 7);
    EXPECT_EQ(selected(GidAutoFrameskip), 0);
    EXPECT_EQ(selected(GidFullscreen), 0);
    EXPECT_EQ(selected(GidArtwork), 1);
    EXPECT_EQ(selected(GidBackdrop), 0);
    EXPECT_EQ(selected(GidOverlay), 1);
    EXPECT_EQ(selected(GidBezel), 0);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidSampleFreq), GadgetAttr::Number), 22050);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidEffect), GadgetAttr::ChooserSelected), 2);
    EXPECT_EQ(getGadgetText(f.gadget(GidScaleX)), "1.5");
    EXPECT_EQ(getGadgetText(f.gadget(GidScaleY)), "0.5");
    EXPECT_EQ(disabled(GidFrameskip), 0);
    EXPECT_EQ(disabled(GidFrameskipNumber), 0);
    EXPECT_EQ(disabled(GidAutoFrameskip), 1);
    EXPECT_EQ(disabled(GidBackdrop), 0);

    o.frameskipEnabled = 0, o.frameskip = 0, o.autoFrameskip = 1, o.artwork = 0;
    o.scaleXText.clear();
    auto* sampleFreq = f.gadget<QSpinBox>(GidSampleFreq);
    ASSERT_NE(sampleFreq, nullptr);
    QLineEdit* typed = sampleFreq->findChild<QLineEdit*>();
    ASSERT_NE(typed, nullptr);
    typed->setText("3000");
    f.window->showOptions(o, optionRules(o, FrameskipModes::OneOrTheOther));
    EXPECT_EQ(selected(GidFrameskip), 0);
    EXPECT_EQ(f.gadget<QSpinBox>(GidFrameskipNumber)->value(), 7);
    EXPECT_EQ(typed->text(), QStringLiteral("3000"));
    EXPECT_EQ(getGadgetText(f.gadget(GidScaleX)), "1.5");
    EXPECT_EQ(disabled(GidFrameskip), 1);
    EXPECT_EQ(disabled(GidFrameskipNumber), 1);
    EXPECT_EQ(disabled(GidAutoFrameskip), 0);
    for (int kind : {GidBackdrop, GidOverlay, GidBezel})
        EXPECT_EQ(disabled(kind), 1) << kind;
    EXPECT_TRUE(f.events.empty());
}

// The view in the chooser with its buttons; the texts around the list.
TEST(ShowView, ChooserButtonsAndTexts) {
    WindowFixture f;
    f.build();
    f.window->showView(ViewHidden, ViewButtons{true, false, false, false, false});
    EXPECT_EQ(getGadgetAttr(f.gadget(GidCategory), GadgetAttr::ChooserSelected), ViewHidden);
    for (const auto& [id, off] :
         {std::pair{GidDelete, 0}, {GidPrefer, 1}, {GidWorking, 1}, {GidBroken, 1}, {GidHide, 1}})
        EXPECT_EQ(getGadgetAttr(f.gadget(id), GadgetAttr::Disabled), off) << id;
    f.window->showDescription("Caf\xe9");
    f.window->showGameCount("2 of 9");
    f.window->showFilterText("pac man");
    EXPECT_EQ(getGadgetText(f.window->gadget(GidDescription)), "Caf\xc3\xa9");
    auto* count = qobject_cast<QLabel*>(f.window->gadget(GidGameCount));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("2 of 9"));
    // A word typed is shown as typed, markup and all.
    f.window->showGameCount("0 of 9 \xc2\xb7 unknown key <u>x<img src=y>");
    EXPECT_GE(count->sizeHint().width(), count->fontMetrics().horizontalAdvance(count->text()));
    EXPECT_EQ(getGadgetText(f.window->gadget(GidFilterField)), "pac man");
}

// The frameskip row is one switch: enabling the group again enables the
// gadgets in it, after which each can be set on its own.
TEST(GadgetStates, FrameskipGroupPassesItsStateOn) {
    WindowFixture f;
    f.context->options.autoFrameskip = 1;
    f.build();
    ASSERT_EQ(getGadgetAttr(f.gadget(GidFrameskip), GadgetAttr::Disabled), 1);
    f.window->setGadgetAttr(GidFrameskipGroup, GadgetAttr::Disabled, 0);
    f.window->setGadgetAttr(GidFrameskipNumber, GadgetAttr::Disabled, 1);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidFrameskip), GadgetAttr::Disabled), 0);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidFrameskipNumber), GadgetAttr::Disabled), 1);
    f.window->setGadgetAttr(GidFrameskipGroup, GadgetAttr::Disabled, 1);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidFrameskip), GadgetAttr::Disabled), 1);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidFrameskipNumber), GadgetAttr::Disabled), 1);
}

TEST(GameList, ShowsRowsWithMarksThroughTheModel) {
    WindowFixture f;
    AppContext& c = *f.context;
    for (QPixmap* p : {&f.images.preferSmall, &f.images.workingSmall, &f.images.prefsSmall}) {
        *p = QPixmap(11, 11);
        p->fill(Qt::red);
    }
    addGames(c, c.categories[ListAvailable], 3);
    c.categories[ListAvailable].rows[0]->marks = {CellImage::PreferSmall, CellImage::WorkingSmall,
                                                  CellImage::PrefsSmall};
    // A mark whose image is missing shows nothing rather than failing.
    c.categories[ListAvailable].rows[1]->marks[1] = CellImage::BrokenSmall;
    // Latin-1 bytes in a description (not UTF-8) still show.
    addGameRow(c.romSets, c.categories[ListAvailable], "odd", "Gr\xfcn");
    f.build();
    f.window->showList(&c.categories[ListAvailable], c.categories[ListAvailable].first());

    auto* view = f.window->listView();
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
    EXPECT_EQ(pixmapAt(0, 0).cacheKey(), f.images.preferSmall.cacheKey());
    EXPECT_EQ(pixmapAt(0, 1).cacheKey(), f.images.workingSmall.cacheKey());
    EXPECT_EQ(pixmapAt(0, 2).cacheKey(), f.images.prefsSmall.cacheKey());
    EXPECT_TRUE(pixmapAt(1, 1).isNull());
    EXPECT_TRUE(pixmapAt(2, 0).isNull());
    EXPECT_EQ(model->index(0, 3).data().toString(), "Game 0");
    EXPECT_EQ(model->index(3, 3).data().toString(), QString::fromUtf8("Gr\xc3\xbcn"));

    // A mark set while the list is shown reaches the view.
    int changes = 0;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    c.categories[ListAvailable].rows[2]->marks[0] = CellImage::PreferSmall;
    f.window->openWindow();
    f.window->marksChanged();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pixmapAt(2, 0).cacheKey(), f.images.preferSmall.cacheKey());

    f.window->showList(nullptr, nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(f.window->selectedRow(), nullptr);
}

TEST(GameList, SelectsTheGivenRowAmongEqualKeysAndScrollsToIt) {
    WindowFixture f;
    AppContext& c = *f.context;
    addGames(c, c.categories[ListAvailable], 400);
    RomListNode* second = addGameRow(c.romSets, c.categories[ListAvailable], "twin", "Game 300");
    f.build();
    f.window->openWindow();

    f.window->showList(&c.categories[ListAvailable], second);
    EXPECT_EQ(f.window->selectedRow(), second);
    auto* view = f.window->listView();
    const QModelIndex shown = view->currentIndex();
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(shown)));

    f.window->showList(&c.categories[ListAvailable], nullptr);
    EXPECT_EQ(f.window->selectedRow(), nullptr);
}

// Every title and item has one letter for the keyboard, which no sibling
// shares; Alt with a title's letter opens its menu and an item's letter
// then picks the item.
TEST(MainWindowMenus, EachTitleAndItemHasItsOwnLetter) {
    WindowFixture f;
    // The Show menu is there for an emulator that lists its games' facts
    // (a MAME directory lists none).
    f.build();
    ASSERT_EQ(f.window->menuBar()->actions().size(), 3);
    EXPECT_FALSE(f.window->menuBar()->actions()[2]->isVisible());
    f.destroy();
    f.context->emulator = &installedMameEmulator();
    f.build();
    EXPECT_TRUE(f.window->menuBar()->actions()[2]->isVisible());
    const auto letterOf = [](const QAction* action) {
        return QKeySequence::mnemonic(action->text()).toString(QKeySequence::PortableText);
    };
    const auto expectOwnLetters = [&](const QList<QAction*>& siblings) {
        std::set<QString> letters;
        for (const QAction* action : siblings) {
            const QString letter = letterOf(action);
            EXPECT_EQ(action->text().count(QLatin1Char('&')), 1) << action->text().toStdString();
            EXPECT_FALSE(letter.isEmpty()) << action->text().toStdString();
            EXPECT_TRUE(letters.insert(letter).second) << action->text().toStdString();
        }
    };
    const QList<QAction*> titles = f.window->menuBar()->actions();
    expectOwnLetters(titles);
    for (const QAction* title : titles)
        expectOwnLetters(title->menu()->actions());

    ASSERT_TRUE(f.window->openWindow());
    QWidget* window = f.window.get();
    QApplication::setActiveWindow(window);
    struct Pick {
        int menu;
        Qt::Key title, item;
        int data;
    };
    for (const Pick& pick :
         {Pick{0, Qt::Key_P, Qt::Key_S, MenuStart}, Pick{1, Qt::Key_R, Qt::Key_L, MenuLoadPrefs},
          Pick{2, Qt::Key_S, Qt::Key_Y, MenuPlayableOnly}}) {
        f.events.clear();
        QTest::keyClick(window, pick.title, Qt::AltModifier);
        QWidget* open = QApplication::activePopupWidget();
        ASSERT_EQ(open, titles[pick.menu]->menu()) << pick.menu;
        QTest::keyClick(open, pick.item);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_EQ(f.events.size(), 1u) << pick.menu;
        EXPECT_EQ(f.events[0].eventClass, EventClass::MenuPick);
        EXPECT_EQ(f.events[0].number, pick.data);
    }
}

// A key held down repeats; a command such as Start MAME must not, or the
// emulator would be started again as soon as the window comes back.
TEST(MainWindowMenus, AShortcutKeyThatRepeatsGivesOneCommand) {
    WindowFixture f;
    f.build();
    ASSERT_TRUE(f.window->openWindow());
    QWidget* window = f.window.get();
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
    for (const char* name : {"Alpine Ski", "Bosconian", "Centipede", "Dig Dug"})
        addGameRow(c.romSets, c.categories[ListAvailable], name, name);
    f.build();
    ASSERT_TRUE(f.window->openWindow());
    auto* view = f.window->listView();
    EXPECT_EQ(QApplication::focusWidget(), view);

    // Selected by the program, as after a change of category.
    f.window->showList(&c.categories[ListAvailable], c.categories[ListAvailable].rows[1].get());
    f.events.clear();
    QTest::keyClicks(view, "c");
    EXPECT_EQ(f.window->selectedRow(), c.categories[ListAvailable].rows[2].get());
    EXPECT_EQ(f.events.size(), 1u);

    f.events.clear();
    const QRect last = view->visualRect(view->model()->index(3, 3));
    ASSERT_LT(last.bottom() + 10, view->viewport()->height());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(last.center().x(), last.bottom() + 10));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(2, 3)).center());
    QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(f.window->selectedRow(), c.categories[ListAvailable].rows[2].get());
    EXPECT_TRUE(f.events.empty());
}

// The window as the user meets it while the emulator runs: it goes and
// comes back, the busy pointer shows and goes, and deleting the window
// takes every gadget with it.
TEST(WindowLifecycle, CloseOpenBusyAndDelete) {
    WindowFixture f;
    f.build();
    MainWindow& w = *f.window;
    EXPECT_TRUE(w.openWindow());
    EXPECT_TRUE(w.isOpen());
    EXPECT_TRUE(w.isVisible());
    EXPECT_GE(w.width(), 500);
    w.closeWindow();
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.openWindow());
    EXPECT_TRUE(w.isVisible());
    w.setBusy(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    w.setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    w.setBusy(true);

    const QPointer<QWidget> list = f.gadget(GidRomList);
    const QPointer<QWidget> bezel = f.gadget(GidBezel);
    f.destroy();
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(bezel.isNull());
    // A window that goes while busy leaves no busy pointer behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Start-up builds the window from its shape while the games are still
// read, paints it hidden into an image, and fills it in afterwards: it
// must come out as the window built from the whole record at once.
TEST(WindowLifecycle, BuiltAheadAndFilledInLaterLooksTheSame) {
    WindowFixture f;
    AppContext& c = *f.context;
    addGames(c, c.categories[ListAvailable], 40);
    c.executableLabels = {"MAME", "NeoMAME", "CpMAME"};
    c.haveLogo = 1;
    f.images.logo = QPixmap(120, 40);
    f.images.logo.fill(Qt::darkBlue);
    c.options.frameskipEnabled = 1;
    c.options.frameskip = 7;
    c.options.fullscreen = 0;
    c.options.artwork = 1;
    c.options.overlay = 0;
    c.options.sampleFreq = 22050;
    c.options.effect = 5;
    c.options.scaleXText = "1.5";
    c.options.scaleYText = "0.19999999";
    f.build();
    f.window->setGadgetText(GidGameCount, "40");

    // Made from the shape alone, as while the worker still writes the
    // record; the record given once it is done, as start-up does.
    MainWindow ahead(windowShapeOf(c), f.images, false, {});
    ahead.prepareFirstPaint();
    ahead.showRecord(c, 500, 400);
    const RowList& shown = c.categories.shown();
    ahead.showList(&shown, shown.first());
    ahead.setGadgetText(GidGameCount, "40");

    // What the windows put off (their scroll bars follow the list in a
    // turn of the event loop) is done before they are painted.
    QCoreApplication::processEvents();
    EXPECT_EQ(ahead.geometry(), f.window->geometry());
    EXPECT_EQ(getGadgetText(ahead.gadget(GidScaleY)), "0.19999999");
    EXPECT_EQ(getGadgetAttr(ahead.gadget(GidFrameskipNumber), GadgetAttr::Number), 7);
    const QImage want = f.window->grab().toImage();
    EXPECT_FALSE(want.isNull());
    EXPECT_TRUE(ahead.grab().toImage() == want);
}

// The filter field's clear button comes once the window has painted its
// first frame, or at once with a text; an empty field looks the same
// without it and with it.
TEST(WindowLifecycle, TheClearButtonComesAfterTheFirstFrameOrWithText) {
    WindowFixture f;
    f.build();
    auto* field = qobject_cast<QLineEdit*>(f.window->gadget(GidFilterField));
    ASSERT_NE(field, nullptr);
    f.window->prepareFirstPaint(); // a paint of the hidden window
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->isClearButtonEnabled());
    const QImage empty = field->grab().toImage();
    ASSERT_TRUE(f.window->openWindow());
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->isClearButtonEnabled(); }, 2000));
    EXPECT_TRUE(field->grab().toImage() == empty);

    WindowFixture given;
    given.build();
    auto* filter = qobject_cast<QLineEdit*>(given.window->gadget(GidFilterField));
    ASSERT_NE(filter, nullptr);
    given.window->showFilterText("pac");
    EXPECT_TRUE(filter->isClearButtonEnabled());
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

namespace {

// The three gadget changes the installed MAME asks of the window: a
// tooltip, a chooser's labels, a number field's range; none of them is a
// user's action, so none sends an event.
TEST(MainWindowPort, ToolTipChooserLabelsAndNumberRange) {
    WindowFixture f;
    f.build();
    MainWindow& w = *f.window;
    w.setGadgetToolTip(GidScaleX, "no option for this");
    EXPECT_EQ(f.gadget(GidScaleX)->toolTip(), QStringLiteral("no option for this"));

    w.setGadgetAttr(GidEffect, GadgetAttr::ChooserSelected, 2);
    w.setChooserLabels(GidEffect, {"none", "aperture", "scanlines", "slot-mask"});
    auto* chooser = f.gadget<QComboBox>(GidEffect);
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->count(), 4);
    EXPECT_EQ(chooser->itemText(3), QStringLiteral("slot-mask"));
    EXPECT_EQ(chooser->currentIndex(), 2);
    w.setChooserLabels(GidEffect, {"none"});
    EXPECT_EQ(chooser->currentIndex(), 0);

    auto* frameskip = f.gadget<QSpinBox>(GidFrameskipNumber);
    ASSERT_NE(frameskip, nullptr);
    w.setNumberRange(GidFrameskipNumber, 1, 10);
    EXPECT_EQ(frameskip->maximum(), 10);
    frameskip->setValue(11);
    EXPECT_EQ(frameskip->value(), 10);
    EXPECT_TRUE(f.events.empty());
}

// The emulator's offer through the port: the gadgets without an option
// off with the reason, a switch among them never ticked by a value it
// does not use, its effects with the values' one selected, its frameskip
// range.
TEST(MainWindowPort, EmulatorOffer) {
    WindowFixture f;
    f.build();
    EmulatorGadgets gadgets;
    gadgets.effectLabels = std::vector<std::string>{"none", "aperture", "scanlines"};
    gadgets.frameskipMaximum = 10;
    gadgets.unserved = {GidScaleX, GidBezel};
    gadgets.unservedReason = "no option for this";
    EmulatorOptions values = f.context->options;
    values.effect = 2;
    f.window->showEmulatorOffer(gadgets, values);
    for (int id : {GidScaleX, GidBezel}) {
        EXPECT_EQ(getGadgetAttr(f.gadget(id), GadgetAttr::Disabled), 1) << id;
        EXPECT_EQ(f.gadget(id)->toolTip(), QStringLiteral("no option for this")) << id;
    }
    EXPECT_EQ(getGadgetAttr(f.gadget(GidFullscreen), GadgetAttr::Disabled), 0);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidBezel), GadgetAttr::Selected), 0);
    // Values that would tick and free the artwork kinds, shown after the
    // offer: the switch without an option stays off and clear.
    values.artwork = values.backdrop = values.overlay = values.bezel = 1;
    f.window->showOptions(values, optionRules(values, FrameskipModes::AutoUpToFixed));
    EXPECT_EQ(getGadgetAttr(f.gadget(GidBezel), GadgetAttr::Selected), 0);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidBezel), GadgetAttr::Disabled), 1);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidOverlay), GadgetAttr::Selected), 1);
    EXPECT_EQ(getGadgetAttr(f.gadget(GidOverlay), GadgetAttr::Disabled), 0);
    auto* chooser = f.gadget<QComboBox>(GidEffect);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->currentIndex(), 2);
    EXPECT_EQ(f.gadget<QSpinBox>(GidFrameskipNumber)->maximum(), 10);
    EXPECT_TRUE(f.events.empty());
}

} // namespace

// A row's set name is never cut; the title gives way, in its middle where
// the clones of one game would look alike cut at the end. The real listing
// has dozens of such rows ("10 X 10 (Barcrest) (MPU4) (set N)").
TEST(GameListRows, TheSetNameStaysWholeAndNoTwoRowsLookAlike) {
    WindowFixture f;
    RowList& list = f.context->categories[ListAvailable];
    const std::string title = "10 X 10 (Barcrest) (MPU4) (set ";
    for (int i = 1; i <= 12; ++i)
        addGameRow(f.context->romSets, list, "m4tenten__" + std::string(1, char('a' + i)),
                   title + std::to_string(i) + ")");
    addGameRow(f.context->romSets, list, "pacman", "Pac-Man (Midway)");
    MainWindow* w = f.build();
    w->resize(560, 400);
    w->show();
    QApplication::processEvents();
    QTreeView* view = w->listView();
    auto* delegate = dynamic_cast<DescriptionDelegate*>(
        view->itemDelegateForColumn(RomListModel::DescriptionColumn));
    ASSERT_NE(delegate, nullptr);

    for (const int columnWidth : {260, 180, 120}) {
        SCOPED_TRACE(columnWidth);
        std::set<QString> seen;
        std::set<QString> titles;
        int cut = 0;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, RomListModel::DescriptionColumn);
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.widget = view;
            option.rect = QRect(0, 0, columnWidth, view->visualRect(index).height());
            const auto [description, name] = delegate->shownTexts(option, index);
            EXPECT_EQ(name, index.data(RomListModel::SetNameRole).toString());
            const QString whole = index.data().toString();
            if (description != whole) {
                ++cut;
                EXPECT_TRUE(description.contains(QChar(0x2026))) << description.toStdString();
            }
            // The row as seen: no two alike, and at widths with room for a
            // few words, not even their titles.
            EXPECT_TRUE(seen.insert(description + u'|' + name).second);
            if (columnWidth >= 180) {
                EXPECT_TRUE(titles.insert(description).second)
                    << "two titles show " << description.toStdString();
            }
        }
        EXPECT_GT(cut, 0);
    }
}

namespace {

// The window over the fixture's games, shown at 560 by 400, with an audit
// that finds every set bad (kept here, as the record keeps its own).
struct BadAuditWindow {
    GameAudit audit;
    MainWindow* window;
    explicit BadAuditWindow(WindowFixture& f) : window(f.build()) {
        auto table = std::make_shared<AuditTable>();
        for (const GameEntry& entry : f.context->romSets.entries) {
            SetAudit set;
            set.name = std::string(entry.name());
            set.status = AuditStatus::Bad;
            set.missing = 1;
            table->sets.push_back(std::move(set));
        }
        attachAudit(audit, std::move(table), f.context->romSets);
        window->auditChanged(audit);
        window->resize(560, 400);
        window->show();
        QApplication::processEvents();
    }
};

} // namespace

// The cross of a set MAME will not start stands apart from the title, a
// space between them, instead of reading as its first letter.
TEST(GameListRows, TheAuditCrossStandsApartFromTheTitle) {
    WindowFixture f;
    addGameRow(f.context->romSets, f.context->categories[ListAvailable], "dkong",
               "Donkey Kong (US set 1)");
    const BadAuditWindow shown(f);
    QTreeView* view = shown.window->listView();
    const QModelIndex index = view->model()->index(0, RomListModel::DescriptionColumn);
    const QRect cell = view->visualRect(index);
    view->selectionModel()->clear(); // the title dark on the plain ground
    const QImage row = view->viewport()->grab(cell).toImage();
    // The cross is red; the title's letters are grey, and dark.
    int crossRight = -1;
    int titleLeft = -1;
    for (int x = 0; x < row.width(); ++x) {
        for (int y = 0; y < row.height(); ++y) {
            const QColor c = row.pixelColor(x, y);
            if (c.red() > c.green() + 60)
                crossRight = x;
            else if (titleLeft < 0 && crossRight >= 0 && c.value() < 140)
                titleLeft = x;
        }
    }
    ASSERT_GE(crossRight, 0) << "no cross drawn";
    ASSERT_GT(titleLeft, crossRight) << "no title after the cross";
    const int space = view->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    EXPECT_GE(titleLeft - crossRight, space);
}

// The line of what the audit finds wrong keeps its room while the selected
// game has nothing wrong: the list above does not jump with each selection.
TEST(GameListRows, TheListKeepsItsHeightAsTheAuditLineComesAndGoes) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 3);
    const BadAuditWindow shown(f);
    MainWindow* w = shown.window;
    std::vector<int> heights;
    for (const char* line : {"", "1 file missing", "", "no files found"}) {
        w->showAuditLine(line, "");
        QApplication::processEvents();
        heights.push_back(w->listView()->height());
    }
    EXPECT_EQ(heights, std::vector<int>(4, heights.front()));
}

// A list shown without its selected row, as when a filter hides the game,
// starts at its first row, the best match; it used to stay scrolled where
// the selected game had been, far down, and showed the last matches.
TEST(GameListRows, AListWithoutItsSelectedRowStartsAtTheTop) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 300);
    MainWindow* w = f.build();
    w->resize(560, 400);
    w->show();
    QApplication::processEvents();
    const RowList& list = f.context->categories[ListAvailable];
    QTreeView* view = w->listView();
    const auto firstShown = [view] { return view->indexAt(QPoint(4, 2)).row(); };
    w->showList(&list, list.rows[250].get());
    QApplication::processEvents();
    ASSERT_GT(firstShown(), 200);
    w->showList(&list, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(firstShown(), 0);
}

// A game whose facts run past the column leaves the window as wide as it
// was; the line is cut with an ellipsis and shown whole as its tool tip.
TEST(GameListRows, ALongFactsLineLeavesTheWindowItsWidth) {
    WindowFixture f;
    addGames(*f.context, f.context->categories[ListAvailable], 3);
    MainWindow* w = f.build();
    w->resize(w->minimumSizeHint());
    w->show();
    QApplication::processEvents();
    const int width = w->width();
    const std::string line = "1993 \xc2\xb7 Welback Holdings (Timlex International) / Creatronic / "
                             "Videojet / Cougar USA \xc2\xb7 imperfect \xc2\xb7 clone of megaduck";
    w->showFactsLine(line);
    QApplication::processEvents();
    EXPECT_EQ(w->width(), width);
    EXPECT_LE(w->minimumSizeHint().width(), width);
    auto* label = w->findChild<QLabel*>(QStringLiteral("factsLine"));
    ASSERT_NE(label, nullptr);
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(label, &hover);
    EXPECT_EQ(QToolTip::text().toStdString(), line);
    QToolTip::hideText();
}
