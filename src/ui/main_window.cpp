// The main window: menu strip, the options column with the screenshot box,
// the game list column and the main button row, built from the record.
// Every gadget carries its ID as the property "gadgetId" and the object
// name "gadget<ID>", so that the core's table of IDs and tests can find it.
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStringDecoder>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/main_window_object.h"
#include "ui/output_console.h"
#include "ui/rom_list_model.h"

MainWindow::MainWindow(std::function<void(const UiEvent&)> onEvent)
    : onEvent_(std::move(onEvent)) {}

void MainWindow::deliver(EventClass eventClass, int number) {
    if (delivering && onEvent_)
        onEvent_(UiEvent{eventClass, number});
}

// The close gadget only asks: the core decides whether and when to quit.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    deliver(EventClass::CloseWindow, 0);
}

// A mark column is narrower than the style's item margins, so its image is
// drawn centred over the plain cell instead of as an item decoration.
class MarkDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QPixmap image = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        cell.icon = QIcon();
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        if (image.isNull())
            return;
        const QSize size = image.deviceIndependentSize().toSize();
        QRect target(QPoint(0, 0), size);
        target.moveCenter(option.rect.center());
        painter->save();
        painter->setClipRect(option.rect);
        painter->drawPixmap(target, image);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const QPixmap image = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
        return image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
    }
};

// The description column: the description on the left, cut with an
// ellipsis where it meets the set name, which stands right-aligned and
// dimmed. Many titles share their first forty characters, so the set name
// tells apart rows that would otherwise look the same.
class DescriptionDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString description = cell.text;
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

        const Layout layout = layOut(cell, index);
        const bool selected = cell.state.testFlag(QStyle::State_Selected);
        const QPalette::ColorGroup group =
            cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        QColor text =
            cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(text);
        painter->drawText(
            layout.description, Qt::AlignLeft | Qt::AlignVCenter,
            cell.fontMetrics.elidedText(description, Qt::ElideRight, layout.description.width()));
        text.setAlphaF(0.55f);
        painter->setPen(text);
        painter->drawText(layout.name, Qt::AlignRight | Qt::AlignVCenter, layout.nameText);
        painter->restore();
    }

    // The tool tip shows the whole description, and only when it is cut.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const Layout layout = layOut(cell, index);
        if (cell.fontMetrics.horizontalAdvance(cell.text) <= layout.description.width()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), cell.text, view, option.rect);
        return true;
    }

  private:
    struct Layout {
        QRect description;
        QRect name;
        QString nameText;
    };

    static Layout layOut(const QStyleOptionViewItem& cell, const QModelIndex& index) {
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
        const QRect inner = cell.rect.adjusted(margin, 0, -margin, 0);
        Layout layout;
        layout.nameText = index.data(RomListModel::SetNameRole).toString();
        // The set name keeps its room unless the column is too narrow for
        // a word of the description beside it. Advances are rounded to
        // whole pixels, so a name is given two more than its own: at its
        // exact width, elidedText may find it a fraction too wide.
        const int nameAdvance = cell.fontMetrics.horizontalAdvance(layout.nameText) + 2;
        const int nameWidth = std::min(nameAdvance, std::max(0, inner.width() / 3));
        const int gap = layout.nameText.isEmpty() ? 0 : cell.fontMetrics.averageCharWidth() * 2;
        layout.name = QRect(inner.right() - nameWidth + 1, inner.top(), nameWidth, inner.height());
        layout.description = QRect(inner.left(), inner.top(),
                                   std::max(0, inner.width() - nameWidth - gap), inner.height());
        if (nameWidth < nameAdvance)
            layout.nameText =
                cell.fontMetrics.elidedText(layout.nameText, Qt::ElideRight, nameWidth);
        return layout;
    }
};

// The game list keeps its one selected row: a click beside the rows or a
// Ctrl+click on the row would leave it showing none while the program
// still has that game selected, and Start would run a game that is not
// shown. Typing finds a game by its description whichever cell is current.
// Return, Enter and a double-click start the selected game, as Start MAME
// does.
class GameListView : public QTreeView {
  public:
    explicit GameListView(MainWindow* window) : window_(window) {}

    void keyboardSearch(const QString& search) override {
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.column() != RomListModel::DescriptionColumn)
            selectionModel()->setCurrentIndex(
                current.siblingAtColumn(RomListModel::DescriptionColumn),
                QItemSelectionModel::NoUpdate);
        QTreeView::keyboardSearch(search);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            // A held key repeats; the game must start once.
            if (!event->isAutoRepeat())
                window_->deliver(EventClass::GadgetUp, GidStart);
            event->accept();
            return;
        }
        QTreeView::keyPressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const bool onRow = indexAt(event->position().toPoint()).isValid();
        QTreeView::mouseDoubleClickEvent(event);
        if (onRow && event->button() == Qt::LeftButton)
            window_->deliver(EventClass::GadgetUp, GidStart);
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags command =
            QTreeView::selectionCommand(index, event);
        if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return command;
    }

  private:
    MainWindow* window_;
};

// The filter field: each change of its text is reported at once. Esc
// empties it and gives the keyboard back to the list; Return and Down hand
// it on to the first game shown.
class FilterField : public QLineEdit {
  public:
    explicit FilterField(MainWindow* window) : window_(window) {
        // Any change of the text: the clear button empties the field
        // without reporting an edit.
        connect(this, &QLineEdit::textChanged, window,
                [window] { window->deliver(EventClass::Filter, FilterTyped); });
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Escape:
            clear();
            window_->listView->setFocus();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
                if (!event->isAutoRepeat())
                    window_->deliver(EventClass::Filter, FilterAccepted);
                window_->listView->setFocus();
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    MainWindow* window_;
};

// A number field reports on Return and when focus leaves it, and on each
// step of its arrows, the wheel or the arrow keys too: a stepped value is
// chosen as a ticked checkbox is, and Save Prefs right after it must see it.
class IntegerField : public QSpinBox {
  public:
    explicit IntegerField(std::function<void()> stepped) : stepped_(std::move(stepped)) {}

    void stepBy(int steps) override {
        const int before = value();
        QSpinBox::stepBy(steps);
        if (value() != before)
            stepped_();
    }

  private:
    std::function<void()> stepped_;
};

static void tagGadget(QWidget* gadget, int id) {
    gadget->setObjectName(QStringLiteral("gadget%1").arg(id));
    gadget->setProperty("gadgetId", id);
}

static QCheckBox* makeCheckbox(MainWindow* window, int id, bool selected) {
    auto* box = new QCheckBox;
    tagGadget(box, id);
    box->setChecked(selected);
    QObject::connect(box, &QAbstractButton::clicked, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return box;
}

static QPushButton* makeButton(MainWindow* window, int id, const QString& text) {
    auto* button = new QPushButton(text);
    tagGadget(button, id);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return button;
}

static QPushButton* makeImageButton(MainWindow* window, int id, const QPixmap* image,
                                    const QString& toolTip) {
    auto* button = makeButton(window, id, QString());
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    if (image != nullptr && !image->isNull()) {
        button->setIcon(QIcon(*image));
        button->setIconSize(image->deviceIndependentSize().toSize());
    } else {
        button->setText(toolTip);
    }
    return button;
}

static QSpinBox* makeInteger(MainWindow* window, int id, int minimum, int maximum, int value) {
    auto* field = new IntegerField([window, id] { window->deliver(EventClass::GadgetUp, id); });
    tagGadget(field, id);
    field->setRange(minimum, maximum);
    field->setValue(value);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(field, &QAbstractSpinBox::editingFinished, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return field;
}

static QLineEdit* makeScaleField(MainWindow* window, int id, const std::string& text) {
    auto* field = new QLineEdit(displayText(text));
    tagGadget(field, id);
    // Room for a scale such as "0.125" and a little more.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    QObject::connect(field, &QLineEdit::editingFinished, window,
                     [window, id] { window->deliver(EventClass::GadgetUp, id); });
    return field;
}

static QComboBox* makeChooser(MainWindow* window, int id, const QStringList& labels, int selected) {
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

static QAction* addMenuItem(MainWindow* window, QMenu* menu, const char* text,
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

static QFormLayout* makeForm() {
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

static QWidget* makeEmptyGroup() {
    auto* group = new QWidget;
    group->setFixedSize(0, 0);
    return group;
}

static void buildMenus(AppContext& context, MainWindow* window, bool autoLoad) {
    QMenuBar* strip = window->menuBar();
    QMenu* project = strip->addMenu(QStringLiteral("Project"));
    addMenuItem(window, project, "Start MAME", QKeySequence(Qt::CTRL | Qt::Key_M), MenuStart);
    context.createGameListItem =
        addMenuItem(window, project, "Create game list file", QKeySequence(Qt::CTRL | Qt::Key_G),
                    MenuCreateGameList);
    addMenuItem(window, project, "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), MenuQuit);
    QMenu* prefs = strip->addMenu(QStringLiteral("Prefs"));
    context.autoLoadItem =
        addMenuItem(window, prefs, "Auto-load game prefs", QKeySequence(), MenuAutoLoad);
    context.autoLoadItem->setCheckable(true);
    context.autoLoadItem->setChecked(autoLoad);
    addMenuItem(window, prefs, "Load Prefs", QKeySequence(Qt::CTRL | Qt::Key_L), MenuLoadPrefs);
    addMenuItem(window, prefs, "Save Prefs", QKeySequence(Qt::CTRL | Qt::Key_S), MenuSavePrefs);
    context.menuStrip = strip;
}

// The options column: one form of labelled rows, the screenshot box below.
static QWidget* buildOptionsColumn(AppContext& context, MainWindow* window) {
    const EmulatorOptions& o = context.options;
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("optionsColumn"));
    auto* columnBox = new QVBoxLayout(column);
    columnBox->setContentsMargins(0, 0, 0, 0);
    auto* form = makeForm();
    columnBox->addLayout(form);

    if (context.executableLabels.size() >= 2) {
        QStringList labels;
        for (const std::string& label : context.executableLabels)
            labels << displayText(label);
        auto* chooser = makeChooser(window, GidExecutable, labels, 0);
        context.executableChooser = chooser;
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
    auto* frameskipCheckbox = makeCheckbox(window, GidFrameskip, o.frameskipEnabled != 0);
    auto* frameskipInteger = makeInteger(window, GidFrameskipNumber, 1, 11, o.frameskip);
    frameskipRow->addWidget(frameskipCheckbox);
    frameskipRow->addWidget(frameskipInteger);
    frameskipGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Frameskip:"), frameskipGroup);

    auto* autoFrameskipCheckbox = makeCheckbox(window, GidAutoFrameskip, o.autoFrameskip != 0);
    form->addRow(QStringLiteral("Auto frameskip:"), autoFrameskipCheckbox);
    auto* fullscreenCheckbox = makeCheckbox(window, GidFullscreen, o.fullscreen != 0);
    form->addRow(QStringLiteral("Fullscreen:"), fullscreenCheckbox);
    auto* scaleXField = makeScaleField(window, GidScaleX, o.scaleXText);
    form->addRow(QStringLiteral("Scale X:"), scaleXField);
    auto* scaleYField = makeScaleField(window, GidScaleY, o.scaleYText);
    form->addRow(QStringLiteral("Scale Y:"), scaleYField);
    QStringList effects;
    for (const char* label : effectLabels)
        effects << QString::fromLatin1(label);
    auto* effectChooser = makeChooser(window, GidEffect, effects, o.effect);
    form->addRow(QStringLiteral("Scale effect:"), effectChooser);

    auto* artworkGroup = new QWidget;
    artworkGroup->setObjectName(QStringLiteral("artworkGroup"));
    auto* artworkRow = new QHBoxLayout(artworkGroup);
    artworkRow->setContentsMargins(0, 0, 0, 0);
    auto* artworkCheckbox = makeCheckbox(window, GidArtwork, o.artwork != 0);
    artworkRow->addWidget(artworkCheckbox, 0, Qt::AlignVCenter);
    auto* artworkForm = makeForm();
    auto* backdropCheckbox = makeCheckbox(window, GidBackdrop, o.backdrop != 0);
    auto* overlayCheckbox = makeCheckbox(window, GidOverlay, o.overlay != 0);
    auto* bezelCheckbox = makeCheckbox(window, GidBezel, o.bezel != 0);
    artworkForm->addRow(QStringLiteral("Backdrop Artwork:"), backdropCheckbox);
    artworkForm->addRow(QStringLiteral("Overlay Artwork:"), overlayCheckbox);
    artworkForm->addRow(QStringLiteral("Bezel Artwork:"), bezelCheckbox);
    artworkRow->addSpacing(12);
    artworkRow->addLayout(artworkForm);
    artworkGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Artwork:"), artworkGroup);

    auto* sampleFreqInteger = makeInteger(window, GidSampleFreq, 8000, 48000, o.sampleFreq);
    form->addRow(QStringLiteral("Sample freq.:"), sampleFreqInteger);

    // The box a screenshot is fitted into is kept free from the start, so
    // that a picture coming or going does not shift the columns.
    auto* screenshotGroup = new QWidget;
    screenshotGroup->setObjectName(QStringLiteral("screenshotGroup"));
    auto* screenshotBox = new QVBoxLayout(screenshotGroup);
    screenshotBox->setContentsMargins(0, 0, 0, 0);
    QWidget* holder = makeEmptyGroup();
    holder->setObjectName(QStringLiteral("screenshotHolder"));
    screenshotBox->addWidget(holder, 0, Qt::AlignCenter);
    screenshotGroup->setMinimumSize(std::max(0, context.screenshotMaxWidth),
                                    std::max(0, context.screenshotMaxHeight));
    columnBox->addWidget(screenshotGroup, 1);

    // Start states: the two frame skipping modes exclude each other, and
    // the artwork kinds wait for artwork.
    const bool autoOn = o.autoFrameskip != 0;
    const bool fixedOn = o.frameskipEnabled != 0;
    frameskipGroup->setEnabled(!autoOn);
    autoFrameskipCheckbox->setEnabled(!fixedOn);
    frameskipCheckbox->setEnabled(!autoOn);
    frameskipInteger->setEnabled(fixedOn && !autoOn);
    for (QCheckBox* box : {backdropCheckbox, overlayCheckbox, bezelCheckbox})
        box->setEnabled(o.artwork != 0);

    context.frameskipGroup = frameskipGroup;
    context.autoFrameskipCheckbox = autoFrameskipCheckbox;
    context.frameskipInteger = frameskipInteger;
    context.frameskipCheckbox = frameskipCheckbox;
    context.fullscreenCheckbox = fullscreenCheckbox;
    context.sampleFreqInteger = sampleFreqInteger;
    context.scaleXField = scaleXField;
    context.scaleYField = scaleYField;
    context.effectChooser = effectChooser;
    context.artworkCheckbox = artworkCheckbox;
    context.backdropCheckbox = backdropCheckbox;
    context.overlayCheckbox = overlayCheckbox;
    context.bezelCheckbox = bezelCheckbox;
    context.screenshotGroup = screenshotGroup;
    context.screenshotHolder = holder;
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return column;
}

static int markColumnWidth(const AppContext& context) {
    int width = 11;
    for (const QPixmap* image : {context.preferSmallImage, context.workingSmallImage,
                                 context.brokenSmallImage, context.prefsSmallImage}) {
        if (image != nullptr && !image->isNull())
            width = std::max(width, image->deviceIndependentSize().toSize().width());
    }
    return width;
}

static QTreeView* buildGameList(AppContext& context, MainWindow* window) {
    auto* view = new GameListView(window);
    tagGadget(view, GidRomList);
    auto* model = new RomListModel(context, view);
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
    const int markWidth = markColumnWidth(context);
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
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, window,
                     [window] {
                         if (!window->settingList)
                             window->deliver(EventClass::GadgetUp, GidRomList);
                     });
    window->listView = view;
    window->listModel = model;
    return view;
}

static QWidget* buildListColumn(AppContext& context, MainWindow* window) {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("listColumn"));
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);

    QStringList categories;
    for (const char* label : categoryLabels)
        categories << QString::fromLatin1(label);
    auto* categoryChooser = makeChooser(window, GidCategory, categories, 0);
    box->addWidget(categoryChooser, 0, Qt::AlignLeft);

    // The filter and the count of games shown, between the chooser and
    // the list they act on.
    auto* filterRow = new QHBoxLayout;
    auto* filter = new FilterField(window);
    filter->setObjectName(QStringLiteral("filterField"));
    filter->setPlaceholderText(QStringLiteral("Filter by title or set name (Ctrl+F)"));
    filter->setClearButtonEnabled(true);
    filter->setAccessibleName(QStringLiteral("Filter"));
    auto* count = new QLabel;
    count->setObjectName(QStringLiteral("gameCount"));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filterRow->addWidget(filter, 1);
    filterRow->addWidget(count);
    box->addLayout(filterRow);
    auto* findShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
    QObject::connect(findShortcut, &QShortcut::activated, filter, [filter] {
        filter->setFocus(Qt::ShortcutFocusReason);
        filter->selectAll();
    });

    QTreeView* list = buildGameList(context, window);
    box->addWidget(list, 1);

    auto* description = new QLineEdit;
    description->setObjectName(QStringLiteral("descriptionField"));
    description->setReadOnly(true);
    description->setFocusPolicy(Qt::ClickFocus);
    box->addWidget(description);

    auto* imageRow = new QHBoxLayout;
    auto* preferButton = makeImageButton(window, GidPrefer, context.preferImage, "Prefer");
    auto* workingButton =
        makeImageButton(window, GidWorking, context.workingImage, "Mark as working");
    auto* brokenButton =
        makeImageButton(window, GidBroken, context.brokenImage, "Mark as not working");
    auto* hideButton = makeImageButton(window, GidHide, context.hideImage, "Hide");
    auto* deleteButton =
        makeImageButton(window, GidDelete, context.deleteImage, "Remove from this list");
    for (QPushButton* button :
         {preferButton, workingButton, brokenButton, hideButton, deleteButton})
        imageRow->addWidget(button);
    imageRow->addStretch(100);
    deleteButton->setEnabled(false);
    box->addLayout(imageRow);

    auto* gamePrefs = new QWidget;
    gamePrefs->setObjectName(QStringLiteral("gamePrefsGroup"));
    auto* gamePrefsBox = new QVBoxLayout(gamePrefs);
    gamePrefsBox->setContentsMargins(0, 0, 0, 0);
    auto* gamePrefsRow = new QHBoxLayout;
    auto* loadGamePrefs = makeButton(window, GidLoadGamePrefs, QStringLiteral("Load Game Prefs"));
    auto* saveGamePrefs = makeButton(window, GidSaveGamePrefs, QStringLiteral("Save Game Prefs"));
    auto* deleteGamePrefs =
        makeButton(window, GidDeleteGamePrefs, QStringLiteral("Delete Game Prefs"));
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

    context.romListBrowser = list;
    context.filterField = filter;
    context.gameCount = count;
    context.descriptionField = description;
    context.categoryChooser = categoryChooser;
    context.preferButton = preferButton;
    context.workingButton = workingButton;
    context.brokenButton = brokenButton;
    context.hideButton = hideButton;
    context.deleteButton = deleteButton;
    return column;
}

static QLayout* buildMainButtonRow(MainWindow* window) {
    auto* row = new QHBoxLayout;
    QPushButton* buttons[] = {makeButton(window, GidStart, QStringLiteral("Start MAME")),
                              makeButton(window, GidLoadPrefs, QStringLiteral("Load Prefs")),
                              makeButton(window, GidSavePrefs, QStringLiteral("Save Prefs")),
                              makeButton(window, GidQuit, QStringLiteral("Quit"))};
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

MainWindow* buildMainWindow(AppContext& context, int width, int height, bool autoLoad,
                            std::function<void(const UiEvent&)> onEvent) {
    auto* window = new MainWindow(std::move(onEvent));
    window->setWindowTitle(QStringLiteral("Joylark"));
    buildMenus(context, window, autoLoad);

    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("rootLayout"));
    auto* rootBox = new QVBoxLayout(root);

    if (context.haveLogo && context.logoImage != nullptr && !context.logoImage->isNull()) {
        auto* logo = new QLabel;
        logo->setObjectName(QStringLiteral("logo"));
        logo->setPixmap(*context.logoImage);
        logo->setFrameShape(QFrame::NoFrame);
        logo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        rootBox->addWidget(logo, 0, Qt::AlignHCenter);
    } else {
        auto* placeholder = makeEmptyGroup();
        placeholder->setObjectName(QStringLiteral("logoPlaceholder"));
        placeholder->hide();
        rootBox->addWidget(placeholder, 0, Qt::AlignHCenter);
    }

    auto* mainGroup = new QFrame;
    mainGroup->setObjectName(QStringLiteral("mainGroup"));
    mainGroup->setFrameShape(QFrame::StyledPanel);
    mainGroup->setFrameShadow(QFrame::Plain);
    auto* columns = new QHBoxLayout(mainGroup);
    columns->setSpacing(16);
    columns->addWidget(buildOptionsColumn(context, window));
    columns->addWidget(buildListColumn(context, window), 1);
    rootBox->addWidget(mainGroup, 1);
    rootBox->addLayout(buildMainButtonRow(window));

    window->setCentralWidget(root);
    context.rootLayout = root;
    context.windowObject = window;

    // The list browser starts with the list shown and its first row
    // selected, which start-up then reads as the first selection.
    RowList* shown = &context.categories.shown();
    setListLabels(context, shown, shown->first());
    // The keyboard goes to the list first: picking a game is what the
    // window is for.
    window->listView->setFocus();

    const QSize least = window->minimumSizeHint();
    window->resize(std::max(width, least.width()), std::max(height, least.height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

void destroyMainWindow(AppContext& context) {
    MainWindow* window = context.windowObject;
    if (window == nullptr)
        return;
    // Focus leaving a field as the window goes must not reach the core.
    window->delivering = false;
    if (window->busyPointer)
        QApplication::restoreOverrideCursor();
    delete window;
    context.windowObject = nullptr;
    context.window = nullptr;
    context.menuStrip = nullptr;
    context.createGameListItem = nullptr;
    context.autoLoadItem = nullptr;
    for (QWidget** gadget :
         {&context.executableChooser,     &context.romListBrowser,    &context.descriptionField,
          &context.frameskipGroup,        &context.categoryChooser,   &context.brokenButton,
          &context.deleteButton,          &context.hideButton,        &context.preferButton,
          &context.workingButton,         &context.rootLayout,        &context.screenshotGroup,
          &context.autoFrameskipCheckbox, &context.frameskipInteger,  &context.frameskipCheckbox,
          &context.fullscreenCheckbox,    &context.sampleFreqInteger, &context.screenshotHolder,
          &context.scaleXField,           &context.scaleYField,       &context.effectChooser,
          &context.artworkCheckbox,       &context.backdropCheckbox,  &context.overlayCheckbox,
          &context.bezelCheckbox,         &context.filterField,       &context.gameCount}) {
        *gadget = nullptr;
    }
}

bool openMainWindow(AppContext& context) {
    MainWindow* window = context.windowObject;
    if (window == nullptr)
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    context.window = window;
    // The core may go on with a long step at once; let the window appear.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The list was set before the window had its size; show its selected
    // row now that the view has its height.
    const QModelIndex selected = window->listView->currentIndex();
    if (selected.isValid())
        window->listView->scrollTo(selected, QAbstractItemView::PositionAtCenter);
    return true;
}

void closeMainWindow(AppContext& context) {
    if (context.windowObject != nullptr)
        context.windowObject->hide();
    context.window = nullptr;
}

void installUiHooks(AppContext& context) {
    AppContext* c = &context;
    context.ui.setGadgetAttr = [](QWidget* gadget, GadgetAttr attr, long value) {
        setGadgetAttr(gadget, attr, value);
    };
    context.ui.setGadgetText = [](QWidget* gadget, const std::string& text) {
        setGadgetText(gadget, text);
    };
    context.ui.refreshGadget = [](QWidget* gadget) {
        if (gadget != nullptr)
            gadget->update();
    };
    context.ui.rowsChanged = [c] {
        if (c->windowObject != nullptr && c->windowObject->listModel != nullptr)
            c->windowObject->listModel->marksChanged();
    };
    context.ui.closeWindow = [c] { closeMainWindow(*c); };
    context.ui.openWindow = [c] { return openMainWindow(*c); };
    context.ui.consoleOutput = [c](std::string_view bytes) {
        appendConsoleOutput(c->consoleHandle, bytes);
    };
}

long getGadgetAttr(QWidget* gadget, GadgetAttr attr) {
    if (gadget == nullptr)
        return 0;
    switch (attr) {
    case GadgetAttr::Selected:
        if (auto* box = qobject_cast<QAbstractButton*>(gadget))
            return box->isChecked() ? 1 : 0;
        return 0;
    case GadgetAttr::Disabled:
        return gadget->isEnabled() ? 0 : 1;
    case GadgetAttr::Number:
        if (auto* field = qobject_cast<QSpinBox*>(gadget)) {
            // A number typed but not yet confirmed counts, as on Return.
            field->interpretText();
            return field->value();
        }
        return 0;
    case GadgetAttr::ChooserSelected:
        if (auto* chooser = qobject_cast<QComboBox*>(gadget))
            return chooser->currentIndex();
        return 0;
    }
    return 0;
}

void setGadgetAttr(QWidget* gadget, GadgetAttr attr, long value) {
    if (gadget == nullptr)
        return;
    switch (attr) {
    case GadgetAttr::Selected:
        if (auto* box = qobject_cast<QAbstractButton*>(gadget))
            box->setChecked(value != 0);
        break;
    case GadgetAttr::Disabled: {
        // A group passes its state on to the gadgets in it, so that
        // enabling the group again enables them all, as the row's state
        // is meant to be one switch.
        gadget->setEnabled(value == 0);
        for (QWidget* child : gadget->findChildren<QWidget*>()) {
            if (child->property("gadgetId").isValid())
                child->setEnabled(value == 0);
        }
        break;
    }
    case GadgetAttr::Number:
        if (auto* field = qobject_cast<QSpinBox*>(gadget))
            field->setValue(static_cast<int>(value));
        break;
    case GadgetAttr::ChooserSelected:
        if (auto* chooser = qobject_cast<QComboBox*>(gadget))
            chooser->setCurrentIndex(static_cast<int>(value));
        break;
    }
}

std::string getGadgetText(QWidget* gadget) {
    if (auto* field = qobject_cast<QLineEdit*>(gadget))
        return field->text().toStdString();
    return {};
}

void setGadgetText(QWidget* gadget, const std::string& text) {
    if (auto* field = qobject_cast<QLineEdit*>(gadget)) {
        field->setText(displayText(text));
        field->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(gadget)) {
        label->setText(displayText(text));
    }
}

static void showList(AppContext& context, const RowList* list, RomListNode* selected) {
    MainWindow* window = context.windowObject;
    if (window == nullptr || window->listModel == nullptr)
        return;
    window->settingList = true;
    window->listModel->setList(list);
    const int row = window->listModel->modelRowOf(selected);
    if (row >= 0 && window->listModel->rowAt(row) == selected) {
        const QModelIndex index = window->listModel->index(row, 0);
        window->listView->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window->listView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    window->settingList = false;
}

void setListLabels(AppContext& context, RowList* list, RomListNode* selected) {
    if (list != nullptr)
        applyFilter(context.filter, *list);
    showList(context, list, selected);
}

void showFilteredList(AppContext& context, RomListNode* selected) {
    showList(context, &context.categories.shown(), selected);
}

void focusGameList(AppContext& context) {
    if (context.windowObject != nullptr && context.windowObject->listView != nullptr)
        context.windowObject->listView->setFocus();
}

std::optional<WindowPlace> mainWindowPlace(const AppContext& context) {
    const MainWindow* window = context.windowObject;
    if (window == nullptr)
        return std::nullopt;
    // A maximised or full-screen window is remembered at the size it
    // comes back to.
    const QRect frame = window->isMaximized() || window->isFullScreen()
                            ? window->normalGeometry()
                            : QRect(window->pos(), window->size());
    if (frame.width() < 1 || frame.height() < 1)
        return std::nullopt;
    return WindowPlace{frame.x(), frame.y(), frame.width(), frame.height()};
}

void placeMainWindow(AppContext& context, const WindowPlace& place) {
    MainWindow* window = context.windowObject;
    if (window == nullptr)
        return;
    const QSize least = window->minimumSizeHint();
    const QSize size(std::max(place.width, least.width()), std::max(place.height, least.height()));
    window->resize(size);
    // A screen that is gone (a monitor unplugged since) would leave the
    // window out of sight: then it stays where it is, centred.
    const QRect wanted(QPoint(place.x, place.y), size);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = screen->availableGeometry().intersected(wanted);
        if (seen.width() >= 64 && seen.height() >= 32) {
            window->move(wanted.topLeft());
            return;
        }
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

RomListNode* listSelectedNode(const AppContext& context) {
    const MainWindow* window = context.windowObject;
    if (window == nullptr || window->listModel == nullptr)
        return nullptr;
    const QModelIndexList rows = window->listView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    return window->listModel->rowAt(rows.front().row());
}

void setBusyPointer(AppContext& context, bool busy) {
    MainWindow* window = context.windowObject;
    if (window == nullptr || window->busyPointer == busy)
        return;
    window->busyPointer = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void setCreateGameListEnabled(AppContext& context, bool enabled) {
    if (context.createGameListItem != nullptr)
        context.createGameListItem->setEnabled(enabled);
}

bool autoLoadChecked(const AppContext& context) {
    return context.autoLoadItem != nullptr && context.autoLoadItem->isChecked();
}

// Valid UTF-8 decodes as such; anything else is taken byte for byte as
// Latin-1, which cannot fail. Pure ASCII, the common case, skips the decoder.
QString displayText(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text;
}
