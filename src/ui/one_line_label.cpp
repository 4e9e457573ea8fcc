/*
 * Painting and the tool tip both ask cut(), which measures the text against the current contents
 * rectangle each time, so they agree after a resize or a new text with no state kept.
 */
#include "ui/one_line_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

// Width 0 lets a layout squeeze the label below its text; the height stays QLabel's.
QSize OneLineLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

// An exact fit is not cut: 200 pixels of text in 200 fit, in 199 they don't.
bool OneLineLabel::cut() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

bool OneLineLabel::event(QEvent* event) {
    // A tool tip set on the label takes precedence and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (cut())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void OneLineLabel::paintEvent(QPaintEvent* event) {
    // The whole line, selectable, as a label draws it, whenever it fits.
    if (!cut()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect();
    // visualAlignment swaps left and right in a right-to-left layout.
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, room.width()),
                          foregroundRole());
}
