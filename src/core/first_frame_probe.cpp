// The first-frame probe: an application-wide event filter that waits for
// the main window's first paint.
#include "core/first_frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the start time the kernel
// keeps for it (clock ticks since boot, field 22 of /proc/self/stat), so
// that loading the program and its libraries counts too. -1 when unknown.
double millisecondsSinceProcessStart() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')'); // the command name may hold blanks
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n < 22)
            continue;
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - std::stod(field) / ticks) *
               1000.0;
    }
    return -1;
}

// The peak resident set of this process so far (VmHWM of
// /proc/self/status) in kilobytes, -1 when unknown: the peak of the
// program alone, without the children a wait for it would count too.
long peakKilobytes() {
    std::ifstream file("/proc/self/status");
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with("VmHWM:"))
            return std::atol(line.c_str() + 6);
    return -1;
}

// JOYLARK_EXIT_AFTER_FIRST_FRAME=1, for the start-up figure of
// bench/run.sh: once the main window has painted its first frame, print
// the time since the process started and end at once, writing nothing
// (no romlists). The first paint event of the window's tree while the
// window is shown starts the frame (start-up paints the hidden window into
// an image before); a zero timer runs once that frame has been painted
// and flushed.
class FirstFrameProbe : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window()) != nullptr &&
            static_cast<QWidget*>(watched)->window()->isVisible()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("joylark: first frame after %.1f ms, peak memory %ld kB\n",
                            millisecondsSinceProcessStart(), peakKilobytes());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

  private:
    bool seen_ = false;
};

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
    if (asked("JOYLARK_EXIT_AFTER_FIRST_FRAME"))
        QCoreApplication::instance()->installEventFilter(new FirstFrameProbe);
    if (asked("JOYLARK_REPORT_GAME_RETURN"))
        QCoreApplication::instance()->installEventFilter(new GameReturnProbe);
}
