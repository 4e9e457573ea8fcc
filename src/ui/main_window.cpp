// The main window as the program's screen port: gadgets by ID, the list,
// the window's life, and the events it hands to the core.
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "settings/option_rules.h"
#include "settings/option_table.h"
#include "ui/output_console.h"
#include "ui/rom_list_model.h"

MainWindow::MainWindow(const AppContext& context, WindowImages images, int width, int height,
                       bool autoLoad, std::function<void(const UiEvent&)> onEvent,
                       OutputConsole* console)
    : MainWindow(windowShapeOf(context), std::move(images), autoLoad, std::move(onEvent), console) {
    listModel_->setFilter(&context.filter);
    // The list browser starts with the list shown and its first row
    // selected, which start-up then reads as the first selection.
    const RowList& shown = context.categories.shown();
    showList(&shown, shown.first());
    showRecord(context, width, height);
}

MainWindow::MainWindow(const WindowShape& shape, WindowImages images, bool autoLoad,
                       std::function<void(const UiEvent&)> onEvent, OutputConsole* console)
    : onEvent_(std::move(onEvent)), console_(console), images_(std::move(images)),
      screenshotBoxWidth_(shape.screenshotMaxWidth),
      screenshotBoxHeight_(shape.screenshotMaxHeight),
      screenshotBoxGrows_(shape.screenshotBoxGrows) {
    setWindowTitle(QStringLiteral("Joylark"));
    destroyedWatch_ = std::make_unique<DestroyedWindowWatch>(
        *this, [this] { deliver(EventClass::CloseWindow, 0); });
    buildMenus(autoLoad, shape.showMenu);

    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("rootLayout"));
    auto* rootBox = new QVBoxLayout(root);

    if (shape.logo && !images_.logo.isNull()) {
        auto* logo = new QLabel;
        logo->setObjectName(QStringLiteral("logo"));
        logo->setPixmap(images_.logo);
        logo->setFrameShape(QFrame::NoFrame);
        logo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        rootBox->addWidget(logo, 0, Qt::AlignHCenter);
    } else {
        auto* placeholder = new QWidget;
        placeholder->setFixedSize(0, 0);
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
    // A screenshot box that grows takes a third of the width the window
    // gains; the list the rest.
    columns->addWidget(buildOptionsColumn(shape), shape.screenshotBoxGrows ? 1 : 0);
    columns->addWidget(buildListColumn(), shape.screenshotBoxGrows ? 2 : 1);
    rootBox->addWidget(mainGroup, 1);
    rootBox->addLayout(buildMainButtonRow());
    setCentralWidget(root);
}

void MainWindow::showRecord(const AppContext& context, int width, int height) {
    listModel_->setFilter(&context.filter);
    showOptionValues(context.options);
    // Start states: the same rules as every later change of the options.
    showOptionRules(optionRulesOf(context));
    // The keyboard goes to the list first: picking a game is what the
    // window is for.
    listView_->setFocus();

    const QSize least = minimumSizeHint();
    resize(std::max(width, least.width()), std::max(height, least.height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::prepareFirstPaint() {
    // On an image of the display's own format (X's 24-bit visuals paint
    // into RGB32), at the size the gadgets ask for, so that all are drawn.
    QImage image(sizeHint().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    render(&image);
    // The raster engine shares a large gradient fill (a scroll bar's
    // groove is one) among the threads of a pool it starts at its first
    // such fill; a tall fill here starts them.
    QImage tall(16, 1024, QImage::Format_RGB32);
    QPainter painter(&tall);
    QLinearGradient gradient(0, 0, tall.width(), 0);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(tall.rect(), gradient);
}

MainWindow::~MainWindow() {
    // Focus leaving a field as the window goes must not reach the core.
    delivering_ = false;
    if (busyPointer_)
        QApplication::restoreOverrideCursor();
    // The gadgets go while the window's own members still stand.
    delete takeCentralWidget();
}

void MainWindow::setGadgetToolTip(int id, std::string_view text) {
    if (QWidget* g = gadget(id))
        g->setToolTip(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void MainWindow::setChooserLabels(int id, const std::vector<std::string>& labels) {
    auto* chooser = qobject_cast<QComboBox*>(gadget(id));
    if (chooser == nullptr)
        return;
    // Setting labels is no choice of the user's: no event.
    const QSignalBlocker quiet(chooser);
    const int selected = chooser->currentIndex();
    chooser->clear();
    for (const std::string& label : labels)
        chooser->addItem(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
    chooser->setCurrentIndex(std::min(selected, chooser->count() - 1));
}

void MainWindow::setNumberRange(int id, long minimum, long maximum) {
    auto* field = qobject_cast<QSpinBox*>(gadget(id));
    if (field == nullptr)
        return;
    const QSignalBlocker quiet(field);
    field->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
}

QWidget* MainWindow::gadget(int id) const {
    if (id >= GidStart && id <= GidBezel)
        return gadgets_[static_cast<std::size_t>(id)];
    if (id == GidDescription)
        return description_;
    if (id == GidFrameskipGroup)
        return frameskipGroup_;
    if (id == GidFilterField)
        return filterField_;
    if (id == GidGameCount)
        return gameCount_;
    return nullptr;
}

const RomListNode* MainWindow::selectedRow() const {
    const QModelIndexList rows = listView_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    return listModel_->rowAt(rows.front().row());
}

UiEvent MainWindow::eventFrom(EventClass eventClass, int number) const {
    UiEvent event{eventClass, number};
    if (eventClass == EventClass::MenuPick) {
        if (number == MenuAutoLoad)
            event.value = autoLoadItem_->isChecked() ? 1 : 0;
        if (number >= MenuParentsOnly && number <= MenuPlayableOnly)
            event.value =
                shownGamesItems_[static_cast<std::size_t>(number - MenuParentsOnly)]->isChecked();
        return event;
    }
    if (eventClass != EventClass::GadgetUp)
        return event;
    QWidget* sender = gadget(number);
    if (number == GidRomList) {
        const QModelIndexList rows = listView_->selectionModel()->selectedRows();
        if (!rows.isEmpty()) {
            event.value = rows.front().row();
            if (const RomListNode* row = listModel_->rowAt(rows.front().row()))
                event.setName = row->entry->name();
        }
    } else if (qobject_cast<QAbstractButton*>(sender) != nullptr) {
        event.value = getGadgetAttr(sender, GadgetAttr::Selected);
    } else if (qobject_cast<QSpinBox*>(sender) != nullptr) {
        event.value = getGadgetAttr(sender, GadgetAttr::Number);
    } else if (qobject_cast<QComboBox*>(sender) != nullptr) {
        event.value = getGadgetAttr(sender, GadgetAttr::ChooserSelected);
    }
    // Turning fixed frameskip on takes the number its field shows.
    if (number == GidFrameskip)
        event.fieldNumber = getGadgetAttr(gadget(GidFrameskipNumber), GadgetAttr::Number);
    return event;
}

void MainWindow::deliver(EventClass eventClass, int number) {
    if (delivering_ && onEvent_)
        onEvent_(eventFrom(eventClass, number));
}

void MainWindow::deliverTyped(int number, const QString& text) {
    if (!delivering_ || !onEvent_)
        return;
    UiEvent event{EventClass::TextTyped, number};
    event.text = text.toStdString();
    onEvent_(event);
}

void MainWindow::deliverFilter(int filterEvent) {
    if (!delivering_ || !onEvent_)
        return;
    UiEvent event{EventClass::Filter, filterEvent};
    event.text = filterField_->text().toStdString();
    onEvent_(event);
}

void MainWindow::addClearButton() {
    if (!filterField_->isClearButtonEnabled())
        filterField_->setClearButtonEnabled(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screenshotGroup_ && event->type() == QEvent::Resize)
        fitGrowingScreenshot();
    // The list's first paint on the screen (a paint of the hidden window
    // into an image does not count): the clear button once the frame is
    // out, from a zero timer.
    // The viewport is compared by the pointer kept when the filter was
    // put on it: events come while the list is taken apart too, when
    // asking the half-destroyed view for its viewport is undefined.
    if (event->type() == QEvent::Paint && watched == firstPaintWatched_ && isVisible()) {
        watched->removeEventFilter(this);
        firstPaintWatched_ = nullptr;
        QTimer::singleShot(0, this, [this] { addClearButton(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// The close gadget only asks: the core decides whether and when to quit.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    deliver(EventClass::CloseWindow, 0);
}

void MainWindow::setGadgetAttr(int id, GadgetAttr attr, long value) {
    applyGadgetAttr(gadget(id), attr, value);
}

void MainWindow::setGadgetText(int id, std::string_view text) {
    applyGadgetText(gadget(id), text);
}

bool MainWindow::unserved(int id) const {
    return std::find(unserved_.begin(), unserved_.end(), id) != unserved_.end();
}

void MainWindow::showOptions(const EmulatorOptions& o, const OptionRules& rules) {
    for (const auto& [slot, on] : {std::pair{SlotAutoFrameskip, o.autoFrameskip},
                                   {SlotFullscreen, o.fullscreen},
                                   {SlotArtwork, o.artwork},
                                   {SlotBackdrop, o.backdrop},
                                   {SlotOverlay, o.overlay},
                                   {SlotBezel, o.bezel}}) {
        const int id = optionOf(slot).gadget;
        setGadgetAttr(id, GadgetAttr::Selected, unserved(id) ? 0 : on);
    }
    setGadgetAttr(GidFrameskip, GadgetAttr::Selected, o.frameskipEnabled);
    // A number field told its own number again would drop what is typed
    // into it and not yet taken.
    const auto showNumber = [this](int slot, std::int32_t value) {
        auto* field = qobject_cast<QSpinBox*>(gadget(optionOf(slot).gadget));
        if (field != nullptr && field->value() != value)
            field->setValue(value);
    };
    if (o.frameskipEnabled)
        showNumber(SlotFrameskip, o.frameskip);
    showNumber(SlotSampleFreq, o.sampleFreq);
    if (!o.scaleXText.empty())
        setGadgetText(optionOf(SlotWidthScale).gadget, o.scaleXText);
    if (!o.scaleYText.empty())
        setGadgetText(optionOf(SlotHeightScale).gadget, o.scaleYText);
    setGadgetAttr(optionOf(SlotEffect).gadget, GadgetAttr::ChooserSelected, o.effect);
    showOptionRules(rules);
}

void MainWindow::showOptionRules(const OptionRules& rules) {
    // The row first: it passes its state on to the gadgets in it, which
    // then take their own.
    setGadgetAttr(GidFrameskipGroup, GadgetAttr::Disabled, rules.fixedFrameskipOff);
    setGadgetAttr(GidFrameskip, GadgetAttr::Disabled, rules.fixedFrameskipOff);
    setGadgetAttr(GidFrameskipNumber, GadgetAttr::Disabled, rules.frameskipNumberOff);
    setGadgetAttr(GidAutoFrameskip, GadgetAttr::Disabled, rules.autoFrameskipOff);
    for (int kind : {GidBackdrop, GidOverlay, GidBezel})
        setGadgetAttr(kind, GadgetAttr::Disabled, rules.artworkKindsOff || unserved(kind));
}

void MainWindow::showEmulatorOffer(const EmulatorGadgets& gadgets, const EmulatorOptions& values) {
    if (gadgets.frameskipMaximum > 0)
        setNumberRange(GidFrameskipNumber, optionOf(SlotFrameskip).minimum,
                       gadgets.frameskipMaximum);
    if (gadgets.effectLabels) {
        setChooserLabels(GidEffect, *gadgets.effectLabels);
        setGadgetAttr(GidEffect, GadgetAttr::ChooserSelected, values.effect);
    }
    unserved_ = gadgets.unserved;
    for (const int gadget : gadgets.unserved) {
        setGadgetAttr(gadget, GadgetAttr::Disabled, 1);
        setGadgetToolTip(gadget, gadgets.unservedReason);
        if (qobject_cast<QCheckBox*>(this->gadget(gadget)) != nullptr)
            setGadgetAttr(gadget, GadgetAttr::Selected, 0);
    }
    showOptionOrigins(gadgets.origins);
}

void MainWindow::showOptionOrigins(const std::vector<std::pair<int, std::string>>& tips) {
    for (const auto& [gadget, text] : tips)
        setGadgetToolTip(gadget, text);
}

void MainWindow::showScaleTexts(std::string_view x, std::string_view y) {
    setGadgetText(GidScaleX, x);
    setGadgetText(GidScaleY, y);
}

void MainWindow::showView(int view, const ViewButtons& buttons) {
    setGadgetAttr(GidCategory, GadgetAttr::ChooserSelected, view);
    for (const auto& [button, on] : {std::pair{GidDelete, buttons.remove},
                                     {GidPrefer, buttons.prefer},
                                     {GidWorking, buttons.working},
                                     {GidBroken, buttons.broken},
                                     {GidHide, buttons.hide}})
        setGadgetAttr(button, GadgetAttr::Disabled, !on);
}

void MainWindow::showDescription(std::string_view text) {
    setGadgetText(GidDescription, text);
}

void MainWindow::showShownGames(unsigned shown) {
    for (std::size_t i = 0; i < shownGamesItems_.size(); ++i)
        shownGamesItems_[i]->setChecked((shown & (1u << i)) != 0);
}

void MainWindow::showFactsLine(std::string_view text) {
    factsLine_->setText(displayText(text));
}

void MainWindow::showAuditLine(std::string_view text, std::string_view details) {
    auditLine_->setText(displayText(text));
    auditLine_->setToolTip(displayText(details));
    auditLine_->setVisible(!text.empty());
}

void MainWindow::showGameCount(std::string_view text) {
    setGadgetText(GidGameCount, text);
}

void MainWindow::showFilterText(std::string_view text) {
    setGadgetText(GidFilterField, text);
}

void MainWindow::showList(const RowList* list, const RomListNode* selected) {
    settingList_ = true;
    listModel_->setList(list);
    const int row = listModel_->modelRowOf(selected);
    if (row >= 0 && listModel_->rowAt(row) == selected) {
        const QModelIndex index = listModel_->index(row, 0);
        listView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        listView_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    } else {
        // No selected row to keep in sight: the list starts at its first
        // row, the best match of a filter. Left where it was, a list that
        // had been scrolled far down showed the end of the matches.
        listView_->scrollToTop();
    }
    settingList_ = false;
}

void MainWindow::marksChanged() {
    listModel_->marksChanged();
}

void MainWindow::factsChanged(const GameFacts& facts) {
    listModel_->setFacts(&facts);
}

void MainWindow::auditChanged(const GameAudit& audit) {
    listModel_->setAudit(&audit);
    // Once there is an audit, its line keeps its room while the selected
    // game has nothing wrong; coming and going, it made the list above
    // jump by a line with each selection.
    QSizePolicy room = auditLine_->sizePolicy();
    room.setRetainSizeWhenHidden(true);
    auditLine_->setSizePolicy(room);
}

void MainWindow::showFactsProgress(std::string_view text, long done, long total) {
    factsProgressText_->setText(displayText(text));
    factsProgressBar_->setVisible(total > 0);
    if (total > 0) {
        // QProgressBar counts in int; the count of sets fits.
        factsProgressBar_->setRange(0, static_cast<int>(total));
        factsProgressBar_->setValue(static_cast<int>(std::min(done, total)));
    }
    factsProgress_->setVisible(!text.empty() || total > 0);
}

void MainWindow::setBusy(bool busy) {
    if (busyPointer_ == busy)
        return;
    busyPointer_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainWindow::focusList() {
    listView_->setFocus();
}

std::optional<WindowPlace> MainWindow::windowPlace() const {
    // A maximised or full-screen window is remembered at the size it
    // comes back to.
    const QRect frame = isMaximized() || isFullScreen() ? normalGeometry() : QRect(pos(), size());
    if (frame.width() < 1 || frame.height() < 1)
        return std::nullopt;
    return WindowPlace{frame.x(), frame.y(), frame.width(), frame.height()};
}

void MainWindow::placeWindow(const WindowPlace& place) {
    const QSize least = minimumSizeHint();
    const QSize wantedSize(std::max(place.width, least.width()),
                           std::max(place.height, least.height()));
    resize(wantedSize);
    // A screen that is gone (a monitor unplugged since) would leave the
    // window out of sight: then it stays where it is, centred.
    const QRect wanted(QPoint(place.x, place.y), wantedSize);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = screen->availableGeometry().intersected(wanted);
        if (seen.width() >= 64 && seen.height() >= 32) {
            move(wanted.topLeft());
            return;
        }
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), wantedSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::setMenuItemEnabled(int item, bool enabled) {
    if (item == MenuCreateGameList)
        createGameListItem_->setEnabled(enabled);
}

void MainWindow::closeWindow() {
    hide();
    open_ = false;
}

bool MainWindow::openWindow() {
    show();
    raise();
    activateWindow();
    open_ = true;
    // The core may go on with a long step at once; let the window appear.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The list was set before the window had its size; show its selected
    // row now that the view has its height.
    const QModelIndex selected = listView_->currentIndex();
    if (selected.isValid())
        listView_->scrollTo(selected, QAbstractItemView::PositionAtCenter);
    return true;
}

void MainWindow::consoleOutput(std::string_view bytes) {
    appendConsoleOutput(console_, bytes);
}

void MainWindow::gameStarts() {
    consoleGameStarted(console_);
}

void MainWindow::raiseWindow() {
    // Hidden while a game runs: the game is what the user went back to.
    if (!open_)
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::whileGameRuns() {
    turnConsoleEvents();
}

void MainWindow::gameEnded(bool failed) {
    consoleGameEnded(console_, failed);
}
