// The main function over Qt's event loop: each window event is queued and
// drained in order; the quit flag is looked at only once nothing is pending.
#include "core/main_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "catalogue/romlists_file.h"
#include "core/commands.h"
#include "core/shutdown.h"
#include "ui/screenshot_view.h"

namespace {

void scheduleDrain(CommandLoop& loop);

// Input already queued behind a quit command is still handled: the end is
// decided one turn of the event loop later, when nothing is pending.
void checkEnd(CommandLoop& loop) {
    if (loop.aborted || (loop.quitRequested && loop.pending.empty())) {
        QCoreApplication::exit(0);
    } else if (!loop.pending.empty()) {
        scheduleDrain(loop);
    }
}

void scheduleDrain(CommandLoop& loop) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&loop] {
            if (drainEvents(loop)) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [&loop] { checkEnd(loop); },
                    Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
}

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

// JOYLARK_EXIT_AFTER_FIRST_FRAME=1, for the start-up figure of
// bench/run.sh: once the main window has painted its first frame, print
// the time since the process started and end at once, writing nothing
// (no romlists). The first paint event of the window's tree starts the
// frame; a zero timer runs once that frame has been painted and flushed.
class FirstFrameProbe : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window()) != nullptr) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("joylark: first frame after %.1f ms\n",
                            millisecondsSinceProcessStart());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

  private:
    bool seen_ = false;
};

} // namespace

void runMainFunction(const StartArguments& arguments, const std::function<void()>& onRunning) {
    if (const char* probe = std::getenv("JOYLARK_EXIT_AFTER_FIRST_FRAME");
        probe != nullptr && std::string_view(probe) == "1")
        QCoreApplication::instance()->installEventFilter(new FirstFrameProbe);

    CommandLoop loop;
    loop.autoLoadGamePrefs = arguments.autoLoadGamePrefs;
    loop.context = startUp(arguments, [&loop](const UiEvent& event) {
        postEvent(loop, event);
        scheduleDrain(loop);
    });
    if (!loop.context) return;
    AppContext& c = *loop.context;
    if (c.selectedNode != nullptr) showScreenshot(c, c.selectedNode->entry->name);
    if (!loop.pending.empty()) scheduleDrain(loop);
    if (onRunning) QMetaObject::invokeMethod(QCoreApplication::instance(), onRunning,
                                             Qt::QueuedConnection);

    QCoreApplication::exec();

    if (!loop.aborted) writeRomLists(c);
    shutDown(std::move(loop.context));
}

int runListing(std::string_view view) {
    static constexpr std::pair<std::string_view, int> views[] = {
        {"available", ViewAvailable}, {"preferred", ViewPreferred}, {"working", ViewWorking},
        {"nonworking", ViewNonWorking}, {"hidden", ViewHidden}};
    int index = -1;
    for (const auto& [name, number] : views) {
        if (name == view) index = number;
    }
    if (index < 0) {
        std::fprintf(stderr, "Unknown view: %.*s\n", static_cast<int>(view.size()), view.data());
        return 2;
    }
    auto context = std::make_unique<AppContext>();
    setStartValues(*context, 200, 100);
    if (!loadGameData(*context)) {
        shutDown(std::move(context));
        return 1;
    }
    std::string out;
    const RowList& list = listOfView(*context, index);
    out.reserve(list.size() * 48);
    for (const auto& row : list.rows) {
        out.append(row->entry->name);
        out.push_back('\t');
        out.append(row->entry->description);
        out.push_back('\n');
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    // The process ends next, and the system takes the record's memory back
    // at once; released row by row and entry by entry it costs about 5 ms
    // at full scale (45,000 sets), a tenth of the data steps. The record
    // has no window or console to close, and it stays reachable, so leak
    // checkers do not count it.
    static AppContext* const keptUntilExit = context.release();
    (void)keptUntilExit;
    return 0;
}
