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
#include <QListView>
#include <QWidget>
#include <cstdio>
#include <string_view>

#include "core/first_frame_watch.h"

namespace {

bool anyWindow(const QWidget*) {
    return true;
}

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
    application.installEventFilter(new FirstFrameWatch("qt_floor", anyWindow));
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
