// The error requester and the status window, and their installation as the
// program's feedback sink.
#include "ui/feedback_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <vector>

#include "host/cancel_flag.h"
#include "host/feedback.h"
#include "ui/main_window.h"

std::unique_ptr<QMessageBox> makeErrorRequester(std::string_view message,
                                                std::string_view details) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QString::fromLatin1(requesterTitle));
    // Messages carry file and directory names: plain text, never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(displayText(message));
    // Below the message, in the box itself: a start from the desktop has no
    // terminal to read them on, and a "Show Details..." button would be a
    // second button. Qt guesses the informative text's format by itself,
    // and a name with markup in it would be drawn as markup: plain text.
    if (!details.empty()) {
        box->setInformativeText(displayText(details));
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    box->setIcon(QMessageBox::NoIcon);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setModal(true);
    // The box sizes itself by its text alone, and a window manager elides a
    // title wider than the window. A strut in the box's grid keeps it as
    // wide as its title, set in bold as title bars usually are, with room
    // for the frame's buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont titleFont = box->font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        const int width = metrics.horizontalAdvance(box->windowTitle()) + 6 * metrics.height();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

namespace {

void centreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace

std::unique_ptr<QWidget> makeStatusWindow(std::string_view text, CancelFlag* cancel) {
    auto window = std::make_unique<QFrame>(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                                        Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("statusWindow"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFocusPolicy(Qt::NoFocus);
    window->setFrameStyle(QFrame::Panel | QFrame::Raised);
    window->setLineWidth(1);
    auto* box = new QVBoxLayout(window.get());
    box->setContentsMargins(24, 14, 24, 14);
    auto* label = new QLabel(displayText(text));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    box->addWidget(label);
    if (cancel != nullptr) {
        // Hidden at first: most steps are over before anyone could press it.
        auto* button = new QPushButton(QStringLiteral("Cancel"));
        button->setObjectName(QStringLiteral("statusCancel"));
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        box->addWidget(button, 0, Qt::AlignCenter);
        QObject::connect(button, &QPushButton::clicked, button, [button, cancel] {
            button->setEnabled(false);
            cancel->cancel();
        });
        QWidget* shown = window.get();
        QTimer::singleShot(cancelButtonDelayMs, button, [button, shown] {
            button->show();
            shown->adjustSize();
            centreOnScreen(shown);
        });
    }
    window->adjustSize();
    centreOnScreen(window.get());
    return window;
}

namespace {

// Marks a window once it has been painted on the screen: the paint event
// comes when the window is exposed, and a zero timer runs after the painted
// frame has been flushed to the display. A wait for it is an event loop
// that the mark ends.
class PaintMark : public QObject {
  public:
    explicit PaintMark(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
        made_.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            const QWindow* handle = static_cast<QWidget*>(watched)->windowHandle();
            if (handle != nullptr && handle->isExposed()) {
                painted_ = true;
                QTimer::singleShot(0, this, [this] {
                    flushed_ = true;
                    if (waiting_ != nullptr)
                        waiting_->quit();
                });
            }
        }
        return false;
    }
    // Turns the event loop until the window is on the screen, or for ms.
    void wait(int ms) {
        if (flushed_ || ms <= 0)
            return;
        QEventLoop loop;
        waiting_ = &loop;
        QTimer::singleShot(ms, &loop, [&loop] { loop.quit(); });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        waiting_ = nullptr;
    }
    bool flushed() const { return flushed_; }
    qint64 age() const { return made_.elapsed(); }

  private:
    QElapsedTimer made_;
    bool painted_ = false;
    bool flushed_ = false;
    QEventLoop* waiting_ = nullptr;
};

// The step a status window announces often keeps the thread busy at once.
// Under a window manager the window is mapped, exposed and only then
// painted, some turns of the event loop after it is shown; so the window
// is waited for until it is on the screen with its text, for a short time
// at most (a display that never exposes it must not hold the step up).
constexpr int statusPaintWaitMs = 200;
bool statusPaintWait = true;
// The status windows open now, each with its mark (a child of the window,
// gone with it).
struct OpenStatus {
    QPointer<QWidget> window;
    PaintMark* mark;
};
std::vector<OpenStatus> openStatusWindows;

// The requesters being answered now, innermost last.
std::vector<QPointer<QMessageBox>> openRequesters;

// Shows a requester and waits for its answer; a quit signal closes it.
void runRequester(QMessageBox& requester) {
    openRequesters.emplace_back(&requester);
    requester.exec();
    std::erase_if(openRequesters, [&requester](const QPointer<QMessageBox>& open) {
        return open == nullptr || open == &requester;
    });
}

} // namespace

std::unique_ptr<QMessageBox> makeRetryRequester(std::string_view message) {
    std::unique_ptr<QMessageBox> box = makeErrorRequester(message);
    QAbstractButton* ok = box->buttons().value(0);
    box->removeButton(ok);
    delete ok;
    box->addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);
    QPushButton* quit = box->addButton(QStringLiteral("Quit anyway"), QMessageBox::RejectRole);
    box->setDefaultButton(quit);
    box->setEscapeButton(quit);
    return box;
}

void closeOpenRequesters() {
    const std::vector<QPointer<QMessageBox>> open = openRequesters;
    for (const QPointer<QMessageBox>& requester : open) {
        if (requester != nullptr)
            requester->done(QMessageBox::Rejected);
    }
}

void setStatusPaintWait(bool wait) {
    statusPaintWait = wait;
}

bool statusWindowsAwaitPaint(int withinMs) {
    for (const OpenStatus& status : openStatusWindows) {
        if (status.window != nullptr && status.window->isVisible() && !status.mark->flushed() &&
            status.mark->age() < withinMs)
            return true;
    }
    return false;
}

void waitForStatusPaint() {
    QElapsedTimer clock;
    clock.start();
    // A copy: a window may close while the event loop turns; its mark goes
    // with it, and the guarded pointer tells.
    const std::vector<OpenStatus> open = openStatusWindows;
    for (const OpenStatus& status : open) {
        if (status.window != nullptr && status.window->isVisible())
            status.mark->wait(statusPaintWaitMs - static_cast<int>(clock.elapsed()));
    }
}

namespace {

// A status window open behind the requester would peek out around it:
// the status windows are hidden while the requester is shown, and those
// still open come back after it.
void showRequester(std::string_view message, std::string_view details) {
    // Nobody may be there to answer: the message goes to standard error.
    if (quitBySignal()) {
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fputc('\n', stderr);
        if (!details.empty()) {
            std::fwrite(details.data(), 1, details.size(), stderr);
            std::fputc('\n', stderr);
        }
        return;
    }
    std::vector<QPointer<QWidget>> hidden;
    for (const OpenStatus& status : openStatusWindows) {
        if (status.window != nullptr && status.window->isVisible()) {
            status.window->hide();
            hidden.push_back(status.window);
        }
    }
    std::unique_ptr<QMessageBox> requester = makeErrorRequester(message, details);
    runRequester(*requester);
    for (const QPointer<QWidget>& window : hidden) {
        if (window != nullptr)
            window->show();
    }
}

} // namespace

void installQtFeedback() {
    FeedbackSink sink;
    sink.showMessage = [](std::string_view message) { showRequester(message, {}); };
    sink.showDetails = showRequester;
    sink.askRetry = [](std::string_view message) {
        std::unique_ptr<QMessageBox> requester = makeRetryRequester(message);
        runRequester(*requester);
        return requester->clickedButton() != nullptr &&
               requester->buttonRole(requester->clickedButton()) == QMessageBox::AcceptRole;
    };
    sink.openStatus = [](std::string_view text, CancelFlag* cancel) -> void* {
        QWidget* window = makeStatusWindow(text, cancel).release();
        auto* mark = new PaintMark(window);
        openStatusWindows.push_back({window, mark});
        window->show();
        if (statusPaintWait)
            mark->wait(statusPaintWaitMs);
        return window;
    };
    sink.closeStatus = [](void* handle) {
        auto* window = static_cast<QWidget*>(handle);
        std::erase_if(openStatusWindows,
                      [window](const OpenStatus& status) { return status.window == window; });
        delete window;
    };
    sink.turnStatus = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); };
    setFeedbackSink(std::move(sink));
}
