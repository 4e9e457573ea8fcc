// The wait for a program's first painted frame, and the figures printed
// then: the program's own probe (first_frame_probe.cpp) and Qt's floor in
// bench/qt_floor.cpp use the same clock and the same wait, so that their
// figures compare. Header only, so that the floor links none of Joylark's
// code.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

// Milliseconds since this process started, from the start time the kernel
// keeps for it (clock ticks since boot, field 22 of /proc/self/stat), so
// that loading the program and its libraries counts too. -1 when unknown.
inline double millisecondsSinceProcessStart() {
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
inline long peakKilobytes() {
    std::ifstream file("/proc/self/status");
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with("VmHWM:"))
            return std::atol(line.c_str() + 6);
    return -1;
}

// An application-wide event filter: the first paint event of a shown
// window that `counts` prints "PROGRAM: first frame after N ms, peak
// memory K kB" once a zero timer runs, that is once the frame has been
// painted and flushed, and ends the process at once.
class FirstFrameWatch : public QObject {
  public:
    FirstFrameWatch(const char* program, bool (*counts)(const QWidget* window))
        : program_(program), counts_(counts) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seen_ || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!window->isVisible() || !counts_(window))
            return false;
        seen_ = true;
        QTimer::singleShot(0, [program = program_] {
            std::printf("%s: first frame after %.1f ms, peak memory %ld kB\n", program,
                        millisecondsSinceProcessStart(), peakKilobytes());
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

  private:
    const char* program_;
    bool (*counts_)(const QWidget* window);
    bool seen_ = false;
};
