// The first-frame probe: an application-wide event filter that waits for
// the main window's first paint.
#include "core/first_frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "core/first_frame_watch.h"

namespace {

bool isMainWindow(const QWidget* window) {
    return qobject_cast<const QMainWindow*>(window) != nullptr;
}

// JOYLARK_REPORT_GAME_RETURN=1, for the figure of the window back after a
// game (bench/game_return.py): each time the main window, hidden for a
// game, has painted its first frame again, print the monotonic clock's
// time (CLOCK_MONOTONIC, the clock of the benchmark's own watch on the
// emulator's end) and go on.
class GameReturnProbe : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (qobject_cast<QMainWindow*>(widget) == nullptr &&
            qobject_cast<QMainWindow*>(widget->window()) == nullptr)
            return false;
        if (event->type() == QEvent::Hide && widget->isWindow()) {
            hidden_ = true;
        } else if (hidden_ && event->type() == QEvent::Paint && widget->window()->isVisible()) {
            hidden_ = false;
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("joylark: window painted again at %.3f ms\n",
                            static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1e6);
                std::fflush(stdout);
            });
        }
        return false;
    }

  private:
    bool hidden_ = false;
};

bool asked(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::string_view(value) == "1";
}

} // namespace

void installFirstFrameProbeIfAsked() {
    // For the start-up figure of bench/run.sh: the main window's first
    // frame, ending the program at once, writing nothing (no romlists).
    // Start-up paints the hidden window into an image before; that paint
    // does not count.
    if (asked("JOYLARK_EXIT_AFTER_FIRST_FRAME"))
        QCoreApplication::instance()->installEventFilter(
            new FirstFrameWatch("joylark", isMainWindow));
    if (asked("JOYLARK_REPORT_GAME_RETURN"))
        QCoreApplication::instance()->installEventFilter(new GameReturnProbe);
}
