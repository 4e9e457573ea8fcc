// A label of one line that never makes the window wider than it is.
#pragma once

#include <QLabel>

// The facts under the description run past a narrow column now and then
// ("1993 · Welback Holdings (Timlex International) / Creatronic / ..."). A
// plain label asks the window for the whole line, and the window grew by
// half its width when such a game was selected. This one asks for no
// width of its own; a text longer than its room is cut with an ellipsis
// and shown whole as its tool tip.
class OneLineLabel : public QLabel {
  public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool cut() const;
};
