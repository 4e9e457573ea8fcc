// The main window's layout: menu strip, the options column with the
// screenshot box, the game list column and the main button row. Every
// gadget carries its ID as the property "gadgetId" and the object name
// "gadget<ID>", so that tests and the window's own table can find it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "settings/option_table.h"
#include "ui/game_list_view.h"
#include "ui/main_window.h"
#include "ui/one_line_label.h"
#include "ui/rom_list_model.h"

namespace {

// A number field reports on Return and when focus leaves it, and on each
// step of its arrows, the wheel or the arrow keys too: a stepped value is
// chosen as a ticked checkbox is, and Save Prefs right after it must see it.
//
// A typed number is kept whole and brought within the bounds when it is
// taken: 96000 in a field of 8000 to 48000 becomes 48000, 0 becomes 8000.
// QSpinBox alone would refuse the digit that goes past the maximum (9600
// is what stays of 96000) and fall back to the old value below the minimum.
class IntegerField : public QSpinBox {
  public:
    explicit IntegerField(std::function<void()> stepped) : stepped_(std::move(stepped)) {
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

    QValidator::State validate(QString& input, int& pos) const override {
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state != QValidator::Invalid)
            return state;
        return typedNumber(input) ? QValidator::Intermediate : QValidator::Invalid;
    }

    int valueFromText(const QString& text) const override {
        if (const std::optional<long long> number = typedNumber(text))
            return static_cast<int>(std::clamp<long long>(*number, minimum(), maximum()));
        return QSpinBox::valueFromText(text);
    }

    void fixup(QString& input) const override {
        if (typedNumber(input))
            input = textFromValue(valueFromText(input));
    }

    void stepBy(int steps) override {
        const int before = value();
        QSpinBox::stepBy(steps);
        if (value() != before)
            stepped_();
    }

  private:
    // Digits with an optional sign, of any length: a run of digits too long
    // for a long long is beyond any bound and counts as such.
    static std::optional<long long> typedNumber(const QString& text) {
        const QString trimmed = text.trimmed();
        qsizetype i = 0;
        const bool negative = trimmed.startsWith(u'-');
        if (negative || trimmed.startsWith(u'+'))
            ++i;
        if (i == trimmed.size())
            return std::nullopt;
        long long number = 0;
        for (; i < trimmed.size(); ++i) {
            const QChar c = trimmed[i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            if (number < 1'000'000'000'000LL)
                number = number * 10 + (c.unicode() - u'0');
        }
        return negative ? -number : number;
    }

    std::function<void()> stepped_;
};

void tagGadget(QWidget* gadget, int id) {
    gadget->setObjectName(QStringLiteral("gadget%1").arg(id));
    gadget->setProperty("gadgetId", id);
}

QCheckBox* makeCheckbox(MainWindow* window, int id, bool selected) {
    auto* box = new QCheckBox;
    tagGadget(box, id);
    box->setChecked(selected);
    QObject::connect(box, &QAbstractButton::clicked, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return box;
}

QPushButton* makeButton(MainWindow* window, int id, const QString& text) {
    auto* button = new QPushButton(text);
    tagGadget(button, id);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return button;
}

QPushButton* makeImageButton(MainWindow* window, int id, const QPixmap& image,
                             const QString& toolTip) {
    auto* button = makeButton(window, id, QString());
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    if (!image.isNull()) {
        button->setIcon(QIcon(image));
        button->setIconSize(image.deviceIndependentSize().toSize());
    } else {
        button->setText(toolTip);
    }
    return button;
}

QSpinBox* makeInteger(MainWindow* window, int id, int minimum, int maximum, int value) {
    auto* field = new IntegerField([window, id] { window->deliver(EventClass::GadgetUp, id); });
    tagGadget(field, id);
    field->setRange(minimum, maximum);
    field->setValue(value);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(field, &QAbstractSpinBox::editingFinished, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return field;
}

QLineEdit* makeScaleField(MainWindow* window, int id, const std::string& text) {
    auto* field = new QLineEdit(displayText(text));
    tagGadget(field, id);
    // Room for the longest canonical scale, a digit and eight decimals
    // ("1.19999999"): narrower, the field scrolls to its end and hides
    // the leading digit.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0.00000000")) + 12);
    QObject::connect(field, &QLineEdit::editingFinished, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    QObject::connect(field, &QLineEdit::textEdited, window,
                     [window, id](const QString& typed) { window->deliverTyped(id, typed); });
    return field;
}

QComboBox* makeChooser(MainWindow* window, int id, const QStringList& labels, int selected) {
    auto* chooser = new QComboBox;
    tagGadget(chooser, id);
    chooser->addItems(labels);
    chooser->setCurrentIndex(selected);
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chooser->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(chooser, &QComboBox::activated, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return chooser;
}

QAction* addMenuItem(MainWindow* window, QMenu* menu, const char* text,
                     const QKeySequence& shortcut, int userData) {
    QAction* item = menu->addAction(QString::fromLatin1(text));
    item->setShortcut(shortcut);
    // A held key repeats; a command must not, or Start MAME would run the
    // emulator again as soon as the window came back.
    item->setAutoRepeat(false);
    item->setData(userData);
    QObject::connect(item, &QAction::triggered, window,
                     [window, userData] { window->deliver(EventClass::MenuPick, userData); });
    return item;
}

QFormLayout* makeForm() {
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

QWidget* makeEmptyGroup() {
    auto* group = new QWidget;
    group->setFixedSize(0, 0);
    return group;
}

} // namespace

void MainWindow::keepGadget(int id, QWidget* gadget) {
    gadgets_[static_cast<std::size_t>(id)] = gadget;
}

void MainWindow::buildMenus(bool autoLoad, bool showMenu) {
    QMenuBar* strip = menuBar();
    // Each title and item has a letter for the keyboard (Alt with a title's,
    // then an item's); siblings never share one, so Prefs takes its R from
    // Project's P, and Playable only its Y from Parents only's P.
    QMenu* project = strip->addMenu(QStringLiteral("&Project"));
    addMenuItem(this, project, "&Start MAME", QKeySequence(Qt::CTRL | Qt::Key_M), MenuStart);
    createGameListItem_ = addMenuItem(this, project, "&Create game list file",
                                      QKeySequence(Qt::CTRL | Qt::Key_G), MenuCreateGameList);
    addMenuItem(this, project, "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), MenuQuit);
    QMenu* prefs = strip->addMenu(QStringLiteral("P&refs"));
    autoLoadItem_ = addMenuItem(this, prefs, "&Auto-load game prefs", QKeySequence(), MenuAutoLoad);
    autoLoadItem_->setCheckable(true);
    autoLoadItem_->setChecked(autoLoad);
    addMenuItem(this, prefs, "&Load Prefs", QKeySequence(Qt::CTRL | Qt::Key_L), MenuLoadPrefs);
    addMenuItem(this, prefs, "&Save Prefs", QKeySequence(Qt::CTRL | Qt::Key_S), MenuSavePrefs);
    // What MAME's facts let the list leave out, whatever the filter says.
    QMenu* show = strip->addMenu(QStringLiteral("&Show"));
    // Playable: MAME's audit finds the files good and the driver works.
    const char* labels[] = {"&Parents only", "&Working only", "No &mechanical games", "No &BIOS",
                            "Pla&yable only"};
    for (int i = 0; i < 5; ++i) {
        QAction* item = addMenuItem(this, show, labels[i], QKeySequence(), MenuParentsOnly + i);
        item->setCheckable(true);
        shownGamesItems_[static_cast<std::size_t>(i)] = item;
    }
    // Kept, not shown, where no facts come: the items stay for the state
    // they are told of.
    show->menuAction()->setVisible(showMenu);
}

// The options column: one form of labelled rows, the screenshot box below.
// The gadgets start at the options' defaults; showOptionValues shows the
// record's.
QWidget* MainWindow::buildOptionsColumn(const WindowShape& shape) {
    const EmulatorOptions o;
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("optionsColumn"));
    auto* columnBox = new QVBoxLayout(column);
    columnBox->setContentsMargins(0, 0, 0, 0);
    auto* form = makeForm();
    columnBox->addLayout(form);

    if (shape.executableLabels.size() >= 2) {
        QStringList labels;
        for (const std::string& label : shape.executableLabels)
            labels << displayText(label);
        auto* chooser = makeChooser(this, GidExecutable, labels, 0);
        keepGadget(GidExecutable, chooser);
        form->addRow(QString(), chooser);
    } else {
        auto* placeholder = makeEmptyGroup();
        placeholder->setObjectName(QStringLiteral("executablePlaceholder"));
        placeholder->hide();
        form->addRow(placeholder);
    }

    auto* frameskipGroup = new QWidget;
    frameskipGroup->setObjectName(QStringLiteral("frameskipGroup"));
    auto* frameskipRow = new QHBoxLayout(frameskipGroup);
    frameskipRow->setContentsMargins(0, 0, 0, 0);
    auto* frameskipCheckbox = makeCheckbox(this, GidFrameskip, o.frameskipEnabled != 0);
    const OptionSpec& frameskip = optionOf(SlotFrameskip);
    auto* frameskipInteger =
        makeInteger(this, frameskip.gadget, frameskip.minimum, frameskip.maximum, o.frameskip);
    frameskipRow->addWidget(frameskipCheckbox);
    frameskipRow->addWidget(frameskipInteger);
    frameskipGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Frameskip:"), frameskipGroup);
    frameskipGroup_ = frameskipGroup;
    keepGadget(GidFrameskip, frameskipCheckbox);
    keepGadget(GidFrameskipNumber, frameskipInteger);

    auto* autoFrameskipCheckbox = makeCheckbox(this, GidAutoFrameskip, o.autoFrameskip != 0);
    form->addRow(QStringLiteral("Auto frameskip:"), autoFrameskipCheckbox);
    keepGadget(GidAutoFrameskip, autoFrameskipCheckbox);
    auto* fullscreenCheckbox = makeCheckbox(this, GidFullscreen, o.fullscreen != 0);
    form->addRow(QStringLiteral("Fullscreen:"), fullscreenCheckbox);
    keepGadget(GidFullscreen, fullscreenCheckbox);
    auto* scaleXField = makeScaleField(this, GidScaleX, o.scaleXText);
    form->addRow(QStringLiteral("Scale X:"), scaleXField);
    keepGadget(GidScaleX, scaleXField);
    auto* scaleYField = makeScaleField(this, GidScaleY, o.scaleYText);
    form->addRow(QStringLiteral("Scale Y:"), scaleYField);
    keepGadget(GidScaleY, scaleYField);
    QStringList effects;
    for (const char* label : effectLabels)
        effects << QString::fromLatin1(label);
    auto* effectChooser = makeChooser(this, GidEffect, effects, o.effect);
    form->addRow(QStringLiteral("Scale effect:"), effectChooser);
    keepGadget(GidEffect, effectChooser);

    auto* artworkGroup = new QWidget;
    artworkGroup->setObjectName(QStringLiteral("artworkGroup"));
    auto* artworkRow = new QHBoxLayout(artworkGroup);
    artworkRow->setContentsMargins(0, 0, 0, 0);
    auto* artworkCheckbox = makeCheckbox(this, GidArtwork, o.artwork != 0);
    artworkRow->addWidget(artworkCheckbox, 0, Qt::AlignVCenter);
    auto* artworkForm = makeForm();
    auto* backdropCheckbox = makeCheckbox(this, GidBackdrop, o.backdrop != 0);
    auto* overlayCheckbox = makeCheckbox(this, GidOverlay, o.overlay != 0);
    auto* bezelCheckbox = makeCheckbox(this, GidBezel, o.bezel != 0);
    artworkForm->addRow(QStringLiteral("Backdrop Artwork:"), backdropCheckbox);
    artworkForm->addRow(QStringLiteral("Overlay Artwork:"), overlayCheckbox);
    artworkForm->addRow(QStringLiteral("Bezel Artwork:"), bezelCheckbox);
    artworkRow->addSpacing(12);
    artworkRow->addLayout(artworkForm);
    artworkGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Artwork:"), artworkGroup);
    keepGadget(GidArtwork, artworkCheckbox);
    keepGadget(GidBackdrop, backdropCheckbox);
    keepGadget(GidOverlay, overlayCheckbox);
    keepGadget(GidBezel, bezelCheckbox);

    const OptionSpec& sampleFreq = optionOf(SlotSampleFreq);
    auto* sampleFreqInteger =
        makeInteger(this, sampleFreq.gadget, sampleFreq.minimum, sampleFreq.maximum, o.sampleFreq);
    form->addRow(QStringLiteral("Sample freq.:"), sampleFreqInteger);
    keepGadget(GidSampleFreq, sampleFreqInteger);

    // The box a screenshot is fitted into is kept free from the start, so
    // that a picture coming or going does not shift the columns.
    auto* screenshotGroup = new QWidget;
    screenshotGroup->setObjectName(QStringLiteral("screenshotGroup"));
    auto* screenshotBox = new QVBoxLayout(screenshotGroup);
    screenshotBox->setContentsMargins(0, 0, 0, 0);
    QWidget* holder = nullptr;
    if (shape.screenshotBoxGrows) {
        // A box that grows: the holder fills the group and draws the
        // picture centred in it, at the size the group's room allows. Its
        // own size asks nothing of the layout, so the window shrinks too.
        auto* label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        holder = label;
        screenshotBox->addWidget(holder);
        screenshotGroup->installEventFilter(this);
    } else {
        holder = makeEmptyGroup();
        screenshotBox->addWidget(holder, 0, Qt::AlignCenter);
    }
    holder->setObjectName(QStringLiteral("screenshotHolder"));
    screenshotGroup->setMinimumSize(std::max(0, shape.screenshotMaxWidth),
                                    std::max(0, shape.screenshotMaxHeight));
    columnBox->addWidget(screenshotGroup, 1);
    screenshotGroup_ = screenshotGroup;
    screenshotHolder_ = holder;

    column->setSizePolicy(shape.screenshotBoxGrows ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                          QSizePolicy::Preferred);
    return column;
}

void MainWindow::showOptionValues(const EmulatorOptions& o) {
    for (const auto& [id, on] : {std::pair{GidFrameskip, o.frameskipEnabled},
                                 {GidAutoFrameskip, o.autoFrameskip},
                                 {GidFullscreen, o.fullscreen},
                                 {GidArtwork, o.artwork},
                                 {GidBackdrop, o.backdrop},
                                 {GidOverlay, o.overlay},
                                 {GidBezel, o.bezel}})
        static_cast<QCheckBox*>(gadget(id))->setChecked(on != 0);
    static_cast<QSpinBox*>(gadget(GidFrameskipNumber))->setValue(o.frameskip);
    static_cast<QSpinBox*>(gadget(GidSampleFreq))->setValue(o.sampleFreq);
    // As a field made with its text: the cursor at the end.
    static_cast<QLineEdit*>(gadget(GidScaleX))->setText(displayText(o.scaleXText));
    static_cast<QLineEdit*>(gadget(GidScaleY))->setText(displayText(o.scaleYText));
    static_cast<QComboBox*>(gadget(GidEffect))->setCurrentIndex(o.effect);
}

QTreeView* MainWindow::buildGameList() {
    auto* view = new GameListView(this);
    tagGadget(view, GidRomList);
    auto* model = new RomListModel(images_, view);
    view->setModel(model);
    // Everything that would cost per row on a reset stays off: row heights
    // are uniform and the sections have fixed sizes.
    view->setUniformRowHeights(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setIndentation(0);
    view->setHeaderHidden(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideRight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = view->header();
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(1);
    int markWidth = 11;
    for (const QPixmap* image :
         {&images_.preferSmall, &images_.workingSmall, &images_.brokenSmall, &images_.prefsSmall}) {
        if (!image->isNull())
            markWidth = std::max(markWidth, image->deviceIndependentSize().toSize().width());
    }
    for (int column = RomListModel::PreferredColumn; column <= RomListModel::OwnSettingsColumn;
         ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, markWidth);
    }
    auto* marks = new MarkDelegate(view);
    for (int column = RomListModel::PreferredColumn; column <= RomListModel::OwnSettingsColumn;
         ++column)
        view->setItemDelegateForColumn(column, marks);
    view->setItemDelegateForColumn(RomListModel::DescriptionColumn, new DescriptionDelegate(view));
    firstPaintWatched_ = view->viewport();
    firstPaintWatched_->installEventFilter(this);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!settingList_)
            deliver(EventClass::GadgetUp, GidRomList);
    });
    listView_ = view;
    listModel_ = model;
    keepGadget(GidRomList, view);
    return view;
}

QWidget* MainWindow::buildListColumn() {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("listColumn"));
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);

    QStringList categories;
    for (const char* label : categoryLabels)
        categories << QString::fromLatin1(label);
    auto* categoryChooser = makeChooser(this, GidCategory, categories, 0);
    box->addWidget(categoryChooser, 0, Qt::AlignLeft);
    keepGadget(GidCategory, categoryChooser);

    // The filter and the count of games shown, between the chooser and
    // the list they act on.
    auto* filterRow = new QHBoxLayout;
    auto* filter = new FilterField(this);
    filter->setObjectName(QStringLiteral("filterField"));
    filter->setPlaceholderText(QStringLiteral("Filter by title or set name (Ctrl+F)"));
    filter->setAccessibleName(QStringLiteral("Filter"));
    // The clear button shows only over text. Its icon is looked up in the
    // icon theme's directories, which takes longer than the rest of the
    // window's making: an empty field takes it after the window's first
    // frame (eventFilter), a field given text at once.
    QObject::connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            addClearButton();
    });
    auto* count = new QLabel;
    count->setObjectName(QStringLiteral("gameCount"));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The count carries what was wrong with a word typed ("unknown key
    // <b>"): shown as typed, never read as markup. Nor is each count
    // searched for markup.
    count->setTextFormat(Qt::PlainText);
    filterRow->addWidget(filter, 1);
    filterRow->addWidget(count);
    box->addLayout(filterRow);
    auto* findShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    QObject::connect(findShortcut, &QShortcut::activated, filter, [filter] {
        filter->setFocus(Qt::ShortcutFocusReason);
        filter->selectAll();
    });
    filterField_ = filter;
    gameCount_ = count;

    box->addWidget(buildGameList(), 1);

    auto* description = new QLineEdit;
    description->setObjectName(QStringLiteral("descriptionField"));
    description->setReadOnly(true);
    description->setFocusPolicy(Qt::ClickFocus);
    box->addWidget(description);
    description_ = description;

    // The facts of the selected game, and below them, while they are read,
    // how far MAME's listing has come.
    auto* factsLine = new OneLineLabel;
    factsLine->setObjectName(QStringLiteral("factsLine"));
    factsLine->setTextFormat(Qt::PlainText);
    factsLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(factsLine);
    factsLine_ = factsLine;
    // What MAME's audit finds wrong with its files, the files in the
    // tooltip; hidden while nothing is.
    auto* auditLine = new QLabel;
    auditLine->setObjectName(QStringLiteral("auditLine"));
    auditLine->setTextFormat(Qt::PlainText);
    QPalette auditColours = auditLine->palette();
    auditColours.setColor(QPalette::WindowText, QColor(0xb0, 0x20, 0x20));
    auditLine->setPalette(auditColours);
    auditLine->hide();
    box->addWidget(auditLine);
    auditLine_ = auditLine;
    auto* progress = new QWidget;
    progress->setObjectName(QStringLiteral("factsProgress"));
    auto* progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    factsProgressText_ = new QLabel;
    factsProgressText_->setObjectName(QStringLiteral("factsProgressText"));
    factsProgressText_->setTextFormat(Qt::PlainText);
    factsProgressBar_ = new QProgressBar;
    factsProgressBar_->setObjectName(QStringLiteral("factsProgressBar"));
    factsProgressBar_->setTextVisible(false);
    factsProgressBar_->setMaximumHeight(factsProgressText_->sizeHint().height());
    progressRow->addWidget(factsProgressText_);
    progressRow->addWidget(factsProgressBar_, 1);
    progress->hide();
    box->addWidget(progress);
    factsProgress_ = progress;

    auto* imageRow = new QHBoxLayout;
    auto* preferButton = makeImageButton(this, GidPrefer, images_.prefer, "Prefer");
    auto* workingButton = makeImageButton(this, GidWorking, images_.working, "Mark as working");
    auto* brokenButton = makeImageButton(this, GidBroken, images_.broken, "Mark as not working");
    auto* hideButton = makeImageButton(this, GidHide, images_.hide, "Hide");
    auto* deleteButton = makeImageButton(this, GidDelete, images_.remove, "Remove from this list");
    for (QPushButton* button :
         {preferButton, workingButton, brokenButton, hideButton, deleteButton})
        imageRow->addWidget(button);
    imageRow->addStretch(100);
    deleteButton->setEnabled(false);
    box->addLayout(imageRow);
    keepGadget(GidPrefer, preferButton);
    keepGadget(GidWorking, workingButton);
    keepGadget(GidBroken, brokenButton);
    keepGadget(GidHide, hideButton);
    keepGadget(GidDelete, deleteButton);

    auto* gamePrefs = new QWidget;
    gamePrefs->setObjectName(QStringLiteral("gamePrefsGroup"));
    auto* gamePrefsBox = new QVBoxLayout(gamePrefs);
    gamePrefsBox->setContentsMargins(0, 0, 0, 0);
    auto* gamePrefsRow = new QHBoxLayout;
    auto* loadGamePrefs = makeButton(this, GidLoadGamePrefs, QStringLiteral("Load Game Prefs"));
    auto* saveGamePrefs = makeButton(this, GidSaveGamePrefs, QStringLiteral("Save Game Prefs"));
    auto* deleteGamePrefs =
        makeButton(this, GidDeleteGamePrefs, QStringLiteral("Delete Game Prefs"));
    const int width =
        std::max({loadGamePrefs->sizeHint().width(), saveGamePrefs->sizeHint().width(),
                  deleteGamePrefs->sizeHint().width()});
    for (QPushButton* button : {loadGamePrefs, saveGamePrefs, deleteGamePrefs})
        button->setFixedWidth(width);
    gamePrefsRow->addStretch();
    gamePrefsRow->addWidget(loadGamePrefs);
    gamePrefsRow->addWidget(saveGamePrefs);
    gamePrefsRow->addStretch();
    gamePrefsBox->addLayout(gamePrefsRow);
    gamePrefsBox->addWidget(deleteGamePrefs, 0, Qt::AlignHCenter);
    box->addWidget(gamePrefs);
    keepGadget(GidLoadGamePrefs, loadGamePrefs);
    keepGadget(GidSaveGamePrefs, saveGamePrefs);
    keepGadget(GidDeleteGamePrefs, deleteGamePrefs);
    return column;
}

QLayout* MainWindow::buildMainButtonRow() {
    auto* row = new QHBoxLayout;
    QPushButton* buttons[] = {makeButton(this, GidStart, QStringLiteral("Start MAME")),
                              makeButton(this, GidLoadPrefs, QStringLiteral("Load Prefs")),
                              makeButton(this, GidSavePrefs, QStringLiteral("Save Prefs")),
                              makeButton(this, GidQuit, QStringLiteral("Quit"))};
    keepGadget(GidStart, buttons[0]);
    keepGadget(GidLoadPrefs, buttons[1]);
    keepGadget(GidSavePrefs, buttons[2]);
    keepGadget(GidQuit, buttons[3]);
    int width = 0;
    for (QPushButton* button : buttons)
        width = std::max(width, button->sizeHint().width());
    row->addStretch();
    for (QPushButton* button : buttons) {
        button->setFixedWidth(width + 16);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}
