// The error requester and the status window, and their installation as the
// program's feedback sink.
#include "ui/feedback_ui.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "host/feedback.h"
#include "ui/main_window.h"

std::unique_ptr<QMessageBox> makeErrorRequester(std::string_view message) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QString::fromLatin1(requesterTitle));
    // Messages carry file and directory names: plain text, never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(displayText(message));
    box->setIcon(QMessageBox::NoIcon);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setModal(true);
    return box;
}

std::unique_ptr<QWidget> makeStatusWindow(std::string_view text) {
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
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

void installQtFeedback() {
    FeedbackSink sink;
    sink.showMessage = [](std::string_view message) {
        std::unique_ptr<QMessageBox> requester = makeErrorRequester(message);
        requester->exec();
    };
    sink.openStatus = [](std::string_view text) -> void* {
        QWidget* window = makeStatusWindow(text).release();
        window->show();
        // The step that follows blocks the event loop: paint now.
        window->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return window;
    };
    sink.closeStatus = [](void* handle) { delete static_cast<QWidget*>(handle); };
    setFeedbackSink(std::move(sink));
}
