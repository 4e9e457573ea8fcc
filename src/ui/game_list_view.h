// The game list's view and the delegate of its mark columns.
#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <utility>

class MainWindow;

// A mark column is narrower than the style's item margins, so its image is
// drawn centred over the plain cell instead of as an item decoration.
class MarkDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The description column: the description on the left, the set name
// right-aligned and dimmed, whole. Many titles share their first forty
// characters, so the set name tells apart rows that would otherwise look
// the same; where the two do not fit, the description is cut with an
// ellipsis, at its end, or in its middle when cut at the end it would look
// like a neighbouring row's.
class DescriptionDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The tool tip shows the whole description, and only when it is cut.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The description and the set name as a cell of that size shows them.
    std::pair<QString, QString> shownTexts(const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const;

  private:
    struct Layout {
        QRect mark;      // the status mark, empty without facts
        QRect auditMark; // the audit's cross, empty without an audit
        QRect description;
        QRect name;
        QString descriptionText;
        QString nameText;
        bool cut = false; // the description is not shown whole
    };
    static Layout layOut(const QStyleOptionViewItem& cell, const QModelIndex& index);
};

// The game list keeps its one selected row: a click beside the rows or a
// Ctrl+click on the row would leave it showing none while the program
// still has that game selected, and Start would run a game that is not
// shown. Typing finds a game by its description whichever cell is current.
// Return, Enter and a double-click start the selected game, as Start MAME
// does.
class GameListView : public QTreeView {
  public:
    explicit GameListView(MainWindow* window) : window_(window) {}
    void keyboardSearch(const QString& search) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    MainWindow* window_;
};

// The filter field: each change of its text is reported at once. Esc
// empties it and gives the keyboard back to the list; Return and Down hand
// it on to the first game shown.
class FilterField : public QLineEdit {
  public:
    explicit FilterField(MainWindow* window);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    MainWindow* window_;
};
