// Qt's own cost of a first window, the floor of the painted window's
// figure in bench/run.sh:
//   qt_floor list    a window with a 45,000-row list view
//   qt_floor empty   an empty window
// Each prints "qt_floor: first frame after N ms" (since its process
// started, as joylark's JOYLARK_EXIT_AFTER_FIRST_FRAME does) once the
// window has painted its first frame, and ends at once. The rows are made
// in memory: the floor is Qt's start, its X connection, the window
// manager and one paint of a long list, nothing that reads files.
#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The same clock as joylark's probe: the kernel's start time of this
// process (field 22 of /proc/self/stat), so that loading counts too.
double millisecondsSinceProcessStart() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');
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

// The first paint of a shown window starts the frame; a zero timer runs
// once it has been painted and flushed.
class FirstFrameProbe : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->isVisible()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("qt_floor: first frame after %.1f ms, peak memory %ld kB\n",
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

// Rows named like a catalogue's, made as they are asked for.
class Rows : public QAbstractListModel {
  public:
    explicit Rows(int count) : count_(count) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return QStringLiteral("Game %1 (set %2)").arg(index.row()).arg(index.row(), 6, 36);
    }

  private:
    int count_;
};

} // namespace

int main(int argc, char** argv) {
    const std::string_view kind = argc == 2 ? std::string_view(argv[1]) : std::string_view();
    if (kind != "list" && kind != "empty") {
        std::fprintf(stderr, "usage: qt_floor list|empty\n");
        return 2;
    }
    QApplication application(argc, argv);
    application.installEventFilter(new FirstFrameProbe);
    QWidget* window = nullptr;
    if (kind == "list") {
        auto* view = new QListView;
        view->setUniformItemSizes(true);
        view->setModel(new Rows(45000));
        view->setCurrentIndex(view->model()->index(0, 0));
        window = view;
    } else {
        window = new QWidget;
    }
    window->resize(640, 480);
    window->setWindowTitle(QStringLiteral("qt_floor"));
    window->show();
    return application.exec();
}
