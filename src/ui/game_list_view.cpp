#include "ui/game_list_view.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <algorithm>

#include "ui/main_window.h"
#include "ui/rom_list_model.h"

void MarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QPixmap image = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
    cell.features &= ~QStyleOptionViewItem::HasDecoration;
    cell.icon = QIcon();
    cell.text.clear();
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    if (image.isNull())
        return;
    const QSize size = image.deviceIndependentSize().toSize();
    QRect target(QPoint(0, 0), size);
    target.moveCenter(option.rect.center());
    painter->save();
    painter->setClipRect(option.rect);
    painter->drawPixmap(target, image);
    painter->restore();
}

QSize MarkDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QPixmap image = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
    return image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
}

void DescriptionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const Layout layout = layOut(cell, index);
    cell.text.clear();
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group =
        cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    QColor text = cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    const QVariant facts = index.data(RomListModel::FactsRole);
    if (facts.isValid()) {
        // The driver status as a dot before the title: green good, amber
        // imperfect, red preliminary; a clone's title dimmed.
        static const QColor statusColours[] = {QColor(), QColor(0x2e, 0xa0, 0x43),
                                               QColor(0xd9, 0x8a, 0x00), QColor(0xc8, 0x2a, 0x2a)};
        const int status = facts.toInt() & 0xff;
        if (status > 0 && status < 4) {
            const int d = std::max(4, cell.fontMetrics.height() / 3);
            const QRect dot(layout.mark.center().x() - d / 2, layout.mark.center().y() - d / 2, d,
                            d);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(statusColours[status]);
            painter->drawEllipse(dot);
        }
        if ((facts.toInt() & RomListModel::cloneFlag) != 0)
            text.setAlphaF(0.6f);
    }
    const QVariant audit = index.data(RomListModel::AuditRole);
    if (audit.isValid() && audit.toInt() != RomListModel::AuditStarts) {
        // A set MAME will not start: a cross after the dot, red for files
        // bad, grey for none found; its title dimmed.
        const int d = std::max(6, cell.fontMetrics.height() / 2);
        QRect cross(0, 0, d, d);
        cross.moveCenter(layout.auditMark.center());
        QPen pen(audit.toInt() == RomListModel::AuditFilesBad ? QColor(0xc8, 0x2a, 0x2a)
                                                              : QColor(0x80, 0x80, 0x80));
        pen.setWidthF(std::max(1.5, d / 4.0));
        pen.setCapStyle(Qt::RoundCap);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(pen);
        painter->drawLine(cross.topLeft(), cross.bottomRight());
        painter->drawLine(cross.topRight(), cross.bottomLeft());
        text.setAlphaF(text.alphaF() * 0.7f);
    }
    painter->setFont(cell.font);
    painter->setPen(text);
    painter->drawText(layout.description, Qt::AlignLeft | Qt::AlignVCenter, layout.descriptionText);
    text.setAlphaF(text.alphaF() * 0.55f);
    painter->setPen(text);
    painter->drawText(layout.name, Qt::AlignRight | Qt::AlignVCenter, layout.nameText);
    painter->restore();
}

bool DescriptionDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const Layout layout = layOut(cell, index);
    if (!layout.cut) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), cell.text, view, option.rect);
    return true;
}

std::pair<QString, QString> DescriptionDelegate::shownTexts(const QStyleOptionViewItem& option,
                                                            const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const Layout layout = layOut(cell, index);
    return {layout.descriptionText, layout.nameText};
}

DescriptionDelegate::Layout DescriptionDelegate::layOut(const QStyleOptionViewItem& cell,
                                                        const QModelIndex& index) {
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const QRect inner = cell.rect.adjusted(margin, 0, -margin, 0);
    Layout layout;
    layout.nameText = index.data(RomListModel::SetNameRole).toString();
    // The set name tells every row apart, so it is never cut: the title
    // gives way. Advances are rounded to whole pixels, so a name is given
    // two more than its own: at its exact width, it may be found a
    // fraction too wide.
    const int nameWidth =
        std::min(cell.fontMetrics.horizontalAdvance(layout.nameText) + 2, inner.width());
    const int gap = layout.nameText.isEmpty() ? 0 : cell.fontMetrics.averageCharWidth() * 2;
    layout.name = QRect(inner.right() - nameWidth + 1, inner.top(), nameWidth, inner.height());
    // With facts, room for the status mark before the title.
    // With an audit, room for its cross after it.
    const int markRoom =
        index.data(RomListModel::FactsRole).isValid() ? cell.fontMetrics.height() * 2 / 3 : 0;
    const int auditRoom =
        index.data(RomListModel::AuditRole).isValid() ? cell.fontMetrics.height() * 2 / 3 : 0;
    layout.mark = QRect(inner.left(), inner.top(), markRoom, inner.height());
    layout.auditMark = QRect(inner.left() + markRoom, inner.top(), auditRoom, inner.height());
    // The cross fills its room nearly edge to edge; without a space after
    // the marks they read as the title's first letters ("•×Donkey Kong").
    const int marksGap =
        markRoom + auditRoom > 0 ? cell.fontMetrics.horizontalAdvance(QLatin1Char(' ')) : 0;
    const int titleStart = markRoom + auditRoom + marksGap;
    layout.description =
        QRect(inner.left() + titleStart, inner.top(),
              std::max(0, inner.width() - nameWidth - gap - titleStart), inner.height());
    const int room = layout.description.width();
    const QString& description = cell.text;
    layout.cut = cell.fontMetrics.horizontalAdvance(description) > room;
    if (!layout.cut) {
        layout.descriptionText = description;
        return layout;
    }
    layout.descriptionText = cell.fontMetrics.elidedText(description, Qt::ElideRight, room);
    // Clones share a title up to the part in brackets at its end; cut at
    // the end, a row would look like its neighbour's. Then the middle of
    // the title gives way, and the ends that tell them apart stay.
    for (const int step : {-1, 1}) {
        const QModelIndex neighbour = index.siblingAtRow(index.row() + step);
        if (!neighbour.isValid())
            continue;
        const QString other = neighbour.data(Qt::DisplayRole).toString();
        if (other != description &&
            cell.fontMetrics.elidedText(other, Qt::ElideRight, room) == layout.descriptionText) {
            layout.descriptionText =
                cell.fontMetrics.elidedText(description, Qt::ElideMiddle, room);
            break;
        }
    }
    return layout;
}

void GameListView::keyPressEvent(QKeyEvent* event) {
    // Enter on the keypad comes with the keypad modifier, as in the
    // filter field.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        // A held key repeats; the game must start once.
        if (!event->isAutoRepeat())
            window_->deliver(EventClass::GadgetUp, GidStart);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void GameListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool onRow = indexAt(event->position().toPoint()).isValid();
    QTreeView::mouseDoubleClickEvent(event);
    if (onRow && event->button() == Qt::LeftButton)
        window_->deliver(EventClass::GadgetUp, GidStart);
}

void GameListView::keyboardSearch(const QString& search) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != RomListModel::DescriptionColumn)
        selectionModel()->setCurrentIndex(current.siblingAtColumn(RomListModel::DescriptionColumn),
                                          QItemSelectionModel::NoUpdate);
    QTreeView::keyboardSearch(search);
}

QItemSelectionModel::SelectionFlags GameListView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

FilterField::FilterField(MainWindow* window) : window_(window) {
    // Any change of the text: the clear button empties the field without
    // reporting an edit.
    connect(this, &QLineEdit::textChanged, window,
            [window] { window->deliverFilter(FilterTyped); });
}

void FilterField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        clear();
        window_->focusList();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (!event->isAutoRepeat())
                window_->deliverFilter(FilterAccepted);
            window_->focusList();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}
