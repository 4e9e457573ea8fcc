// The main window: menu strip, gadget tree and the game list, built from
// the record. It is the program's screen port: logic changes gadgets by
// ID through it, and every user action reaches the core as one UiEvent
// carrying what the sending gadget showed. The window owns its widgets
// (as their Qt parent) and its images; deleting it is the whole close.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/app_context.h"
#include "settings/screen_port.h"
#include "settings/window_shape.h"
#include "settings/window_sizes.h"
#include "ui/destroyed_window_watch.h"
#include "ui/images.h"
#include "ui/screenshot_view.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeView;
class QWidget;
class OutputConsole;
class RomListModel;

class MainWindow : public QMainWindow, public ScreenPort {
  public:
    // Builds the menu strip and the gadget tree from the record (not yet
    // shown), with the list shown and its first row selected. The
    // executable chooser and the logo take their placeholders' places when
    // the record asks for them. Console output goes to console (may be null).
    // The list shows the record's filter, which the window only reads.
    MainWindow(const AppContext& context, WindowImages images, int width, int height, bool autoLoad,
               std::function<void(const UiEvent&)> onEvent, OutputConsole* console = nullptr);
    // The gadget tree alone, from what decides its shape, before the
    // record exists for this thread: it holds nothing of the record until
    // showRecord fills it in.
    MainWindow(const WindowShape& shape, WindowImages images, bool autoLoad,
               std::function<void(const UiEvent&)> onEvent, OutputConsole* console = nullptr);
    ~MainWindow() override;

    // The record's option values and their rules, the keyboard on the
    // list, and the start size (width x height, at least the least the
    // gadgets need), centred on the screen. The list is shown apart.
    void showRecord(const AppContext& context, int width, int height);
    // Does, while the window is hidden, the work of its first paint that
    // the record's values do not change: the style's polish and its cached
    // pictures, the glyphs of the gadgets' texts, the painter's helpers.
    // Nothing shown differs for it.
    void prepareFirstPaint();

    // The gadget of an ID (GidDescription and GidFrameskipGroup too), or
    // nullptr: the executable chooser exists only with two or more
    // executables.
    QWidget* gadget(int id) const;
    // The row selected in the list, as the user sees it.
    const RomListNode* selectedRow() const;
    // Shown, between openWindow and closeWindow.
    bool isOpen() const { return open_; }
    QTreeView* listView() const { return listView_; }
    RomListModel* listModel() const { return listModel_; }
    // The screenshot shown (null: none).
    const QPixmap& screenshot() const { return screenshot_; }
    // How often showScreenshot re-laid the whole window or only redrew the
    // screenshot group.
    int screenshotRelayouts() const { return screenshotRelayouts_; }
    int screenshotRedraws() const { return screenshotRedraws_; }

    // One gadget's attribute or text (for a line edit, the cursor at its
    // start), as the port's calls set them.
    void setGadgetText(int gadget, std::string_view text);
    void setGadgetAttr(int gadget, GadgetAttr attr, long value);
    // The text shown when the pointer rests on a gadget; a chooser's
    // labels, in order; a number field's range.
    void setGadgetToolTip(int gadget, std::string_view text);
    void setChooserLabels(int gadget, const std::vector<std::string>& labels);
    void setNumberRange(int gadget, long minimum, long maximum);

    // The screen port.
    void showOptions(const EmulatorOptions& values, const OptionRules& rules) override;
    void showScaleTexts(std::string_view x, std::string_view y) override;
    void showView(int view, const ViewButtons& buttons) override;
    void showDescription(std::string_view text) override;
    void showFactsLine(std::string_view text) override;
    void showAuditLine(std::string_view text, std::string_view details) override;
    void showShownGames(unsigned shown) override;
    void showGameCount(std::string_view text) override;
    void showFilterText(std::string_view text) override;
    void showEmulatorOffer(const EmulatorGadgets& gadgets, const EmulatorOptions& values) override;
    void showOptionOrigins(const std::vector<std::pair<int, std::string>>& tips) override;
    void showList(const RowList* list, const RomListNode* selected) override;
    void marksChanged() override;
    void factsChanged(const GameFacts& facts) override;
    void auditChanged(const GameAudit& audit) override;
    void showFactsProgress(std::string_view text, long done, long total) override;
    void showScreenshot(const std::optional<std::string>& path,
                        PictureShape shape = PictureShape::Own) override;
    void setBusy(bool busy) override;
    void focusList() override;
    std::optional<WindowPlace> windowPlace() const override;
    void placeWindow(const WindowPlace& place) override;
    void setMenuItemEnabled(int item, bool enabled) override;
    void closeWindow() override;
    bool openWindow() override;
    void consoleOutput(std::string_view bytes) override;
    void gameStarts() override;
    void whileGameRuns() override;
    void raiseWindow() override;
    void gameEnded(bool failed) override;

    // Hands one user action to the core with the sender's value, unless
    // events are held back (while the program sets the list, and while the
    // window goes away).
    void deliver(EventClass eventClass, int number);
    // Text typed into a scale field, handed on as it is typed.
    void deliverTyped(int number, const QString& text);
    // A filter field event, with the field's text.
    void deliverFilter(int filterEvent);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The screenshot group's resizes, for a box that grows; the list's
    // first paint on the screen.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Layout (main_window_layout.cpp).
    void buildMenus(bool autoLoad, bool showMenu);
    QWidget* buildOptionsColumn(const WindowShape& shape);
    QWidget* buildListColumn();
    void showOptionValues(const EmulatorOptions& options);
    void showOptionRules(const OptionRules& rules);
    QTreeView* buildGameList();
    QLayout* buildMainButtonRow();
    void keepGadget(int id, QWidget* gadget);
    UiEvent eventFrom(EventClass eventClass, int number) const;
    void replaceScreenshotHolder(QWidget* holder);
    FittedSize screenshotFit(PixelSize shape) const;
    void fitGrowingScreenshot();
    // The filter field's clear button, once.
    void addClearButton();

    std::function<void(const UiEvent&)> onEvent_;
    OutputConsole* console_ = nullptr;
    WindowImages images_;
    QPixmap screenshot_;
    std::int32_t screenshotBoxWidth_ = 0;
    std::int32_t screenshotBoxHeight_ = 0;
    bool screenshotBoxGrows_ = false;
    // For a box that grows: the picture in colour, scaled again whenever
    // the box changes, and the shape it is shown at.
    QImage screenshotPicture_;
    PixelSize screenshotShape_;
    std::int32_t shownScreenshotWidth_ = 0;
    std::int32_t shownScreenshotHeight_ = 0;
    int screenshotRelayouts_ = 0;
    int screenshotRedraws_ = 0;

    // Pointers into the widget tree, which owns them.
    std::array<QWidget*, GidBezel + 1> gadgets_{};
    QWidget* description_ = nullptr;
    QLabel* factsLine_ = nullptr;
    QLabel* auditLine_ = nullptr;
    QWidget* factsProgress_ = nullptr; // its text and bar
    QLabel* factsProgressText_ = nullptr;
    QProgressBar* factsProgressBar_ = nullptr;
    QLineEdit* filterField_ = nullptr;
    QWidget* gameCount_ = nullptr;
    QWidget* frameskipGroup_ = nullptr;
    QWidget* screenshotGroup_ = nullptr;
    QWidget* screenshotHolder_ = nullptr;
    QTreeView* listView_ = nullptr;
    // The list's viewport until its first paint on the screen.
    QObject* firstPaintWatched_ = nullptr;
    RomListModel* listModel_ = nullptr;
    QAction* createGameListItem_ = nullptr;
    QAction* autoLoadItem_ = nullptr;
    // The Show menu's items, in ShownGames order.
    std::array<QAction*, 5> shownGamesItems_{};
    // The gadgets the emulator has nothing behind (showEmulatorOffer): off,
    // and a switch among them never shows a value it does not use.
    std::vector<int> unserved_;
    bool unserved(int id) const;

    bool open_ = false;
    bool settingList_ = false;
    bool delivering_ = true;
    bool busyPointer_ = false;
    // The window destroyed by another X client is a close as the user's.
    std::unique_ptr<DestroyedWindowWatch> destroyedWatch_;
};

// Gadget access on a widget. Selected: checkbox ticked (0/1); Disabled:
// 0/1; Number: integer field value (a number typed but not confirmed
// counts); ChooserSelected: 0-based index.
long getGadgetAttr(QWidget* gadget, GadgetAttr attr);
void applyGadgetAttr(QWidget* gadget, GadgetAttr attr, long value);
std::string getGadgetText(QWidget* gadget); // bytes as UTF-8
void applyGadgetText(QWidget* gadget, std::string_view text);

// Text from files shown on screen: UTF-8 when valid, otherwise Latin-1.
QString displayText(std::string_view bytes);
