// What the X display shows, for the end-to-end tests on a real server:
//
//   x_screen grab FILE.png            the whole screen into a PNG
//   x_screen status TEXT [MS]         waits up to MS (default 5000) until
//                                     the status window of TEXT is on the
//                                     screen with its text painted, with
//                                     or without its Cancel button
//   x_screen cancel TEXT [MS]         the same, the window grown by its
//                                     Cancel button; prints the button's
//                                     middle on the screen ("X Y")
//   x_screen requester TEXT [MS]      waits up to MS (default 5000) until
//                                     the error requester's message TEXT is
//                                     on the screen, painted
//   x_screen light X Y W H MS         waits up to MS until at least half
//                                     of the area is light (a painted page)
//
// The status window is looked for by its pixels: the window is rendered
// here, off screen, with the program's own code and this display's fonts
// and style, and the screen must hold that image somewhere. A window that
// is mapped but not yet painted shows black or what lay beneath it, and
// does not match. The requester is looked for by its message alone: its
// button is drawn as focused or not, and its frame is the window
// manager's. `status` and `requester` exit 0 when found and 1 when not,
// saving the last screen they saw to $X_SCREEN_SAVE when that is set.
//
// The screen is read from the root window as a whole. `xwd -root` is no
// witness here: under openbox it shows Qt's requesters and tool tips
// black although the server's frame buffer (Xvfb -fbdir) holds them
// painted; `import -window root` and this tool agree with the buffer.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "host/cancel_flag.h"
#include "ui/feedback_ui.h"

namespace {

QImage grabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool closeEnough(QRgb a, QRgb b) {
    // Text is drawn the same way in both places; a little room for
    // rounding in the composition of the screen.
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

bool holdsAt(const QImage& screen, const QImage& wanted, int x0, int y0) {
    for (int y = 0; y < wanted.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y0 + y)) + x0;
        const QRgb* w = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
        for (int x = 0; x < wanted.width(); ++x) {
            if (!closeEnough(s[x], w[x]))
                return false;
        }
    }
    return true;
}

// Where the screen holds the image, its top left corner.
std::optional<QPoint> place(const QImage& screen, const QImage& wanted) {
    for (int y = 0; y + wanted.height() <= screen.height(); ++y) {
        for (int x = 0; x + wanted.width() <= screen.width(); ++x) {
            if (holdsAt(screen, wanted, x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// At least half the pixels of the area light, as a page of text is; a
// window that is not painted shows black or what lay beneath it.
bool mostlyLight(const QImage& screen, const QRect& area) {
    const QRect inside = area.intersected(screen.rect());
    if (inside.isEmpty())
        return false;
    qint64 light = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            light += qRed(p) >= 0xc0 && qGreen(p) >= 0xc0 && qBlue(p) >= 0xc0;
        }
    }
    return 2 * light >= qint64(inside.width()) * inside.height();
}

// Looks at the screen until it shows what is looked for, for MS at most;
// the last screen seen goes to $X_SCREEN_SAVE when it does not come.
template <typename Shows> bool waitUntil(Shows shows, int timeout) {
    QElapsedTimer clock;
    clock.start();
    QImage screen;
    do {
        screen = grabScreen();
        if (shows(screen))
            return true;
        QThread::msleep(20);
    } while (clock.elapsed() < timeout);
    if (const char* save = std::getenv("X_SCREEN_SAVE"))
        screen.save(QString::fromLocal8Bit(save));
    return false;
}

// Until the screen holds the image; where it holds it.
std::optional<QPoint> waitFor(const QImage& wanted, int timeout) {
    std::optional<QPoint> found;
    waitUntil(
        [&](const QImage& screen) {
            found = place(screen, wanted);
            return found.has_value();
        },
        timeout);
    return found;
}

// The status window of a text as the program paints it, at first and once
// a step that runs long has shown its Cancel button (where the window
// grows, so that the first image no longer matches).
struct StatusImages {
    QImage plain;
    QImage withCancel;
    QPoint buttonMiddle; // in withCancel
};

StatusImages statusImages(const QByteArray& text) {
    StatusImages images;
    const std::string_view shown(text.data(), text.size());
    images.plain = makeStatusWindow(shown)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    CancelFlag unused;
    std::unique_ptr<QWidget> window = makeStatusWindow(shown, &unused);
    auto* button = window->findChild<QPushButton*>(QStringLiteral("statusCancel"));
    button->show();
    window->layout()->activate();
    window->adjustSize();
    images.withCancel = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    images.buttonMiddle = button->geometry().center();
    return images;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == "grab")
        return grabScreen().save(arguments[2]) ? 0 : 1;
    if ((arguments.size() == 3 || arguments.size() == 4) && arguments[1] == "status") {
        const QByteArray text = arguments[2].toUtf8();
        const StatusImages images = statusImages(text);
        const int timeout = arguments.size() == 4 ? arguments[3].toInt() : 5000;
        if (waitUntil(
                [&images](const QImage& screen) {
                    return place(screen, images.plain) || place(screen, images.withCancel);
                },
                timeout))
            return 0;
        std::fprintf(stderr, "x_screen: no painted status window \"%s\" on the screen\n",
                     text.constData());
        return 1;
    }
    if ((arguments.size() == 3 || arguments.size() == 4) && arguments[1] == "cancel") {
        const QByteArray text = arguments[2].toUtf8();
        const StatusImages images = statusImages(text);
        const int timeout = arguments.size() == 4 ? arguments[3].toInt() : 5000;
        if (const std::optional<QPoint> at = waitFor(images.withCancel, timeout)) {
            const QPoint middle = *at + images.buttonMiddle;
            std::printf("%d %d\n", middle.x(), middle.y());
            return 0;
        }
        std::fprintf(stderr, "x_screen: no painted status window \"%s\" with Cancel\n",
                     text.constData());
        return 1;
    }
    if ((arguments.size() == 3 || arguments.size() == 4) && arguments[1] == "requester") {
        const QByteArray text = arguments[2].toUtf8();
        std::unique_ptr<QMessageBox> box =
            makeErrorRequester(std::string_view(text.data(), text.size()));
        box->adjustSize();
        const QImage whole = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QLabel* message = nullptr;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == arguments[2] && label->isVisibleTo(box.get()))
                message = label;
        }
        if (message == nullptr) {
            std::fprintf(stderr, "x_screen: the requester shows no label \"%s\"\n",
                         text.constData());
            return 2;
        }
        const QImage wanted =
            whole.copy(QRect(message->mapTo(box.get(), QPoint(0, 0)), message->size()));
        const int timeout = arguments.size() == 4 ? arguments[3].toInt() : 5000;
        if (waitFor(wanted, timeout))
            return 0;
        std::fprintf(stderr, "x_screen: no painted requester \"%s\" on the screen\n",
                     text.constData());
        return 1;
    }
    if (arguments.size() == 7 && arguments[1] == "light") {
        const QRect area(arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt(),
                         arguments[5].toInt());
        const int timeout = arguments[6].toInt();
        if (waitUntil([&area](const QImage& screen) { return mostlyLight(screen, area); }, timeout))
            return 0;
        std::fprintf(stderr, "x_screen: the area is not painted light\n");
        return 1;
    }
    std::fprintf(stderr, "usage: x_screen grab FILE.png | x_screen status TEXT [MS] | "
                         "x_screen cancel TEXT [MS] | x_screen requester TEXT [MS] | "
                         "x_screen light X Y W H MS\n");
    return 2;
}
