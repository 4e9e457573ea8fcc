/*
 * Holds one callback until the main window paints or a timer runs out, whichever is first. An
 * application-wide event filter notes the paint and then removes itself, while then() stores the
 * callback and starts the timer if no paint has come yet. Both ways end in fire(), which runs the
 * callback at most once.
 */
#include "core/after_first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

AfterFirstFrame::AfterFirstFrame(int latestMs) : latestMs_(latestMs) {
    latest_.setSingleShot(true);
    QObject::connect(&latest_, &QTimer::timeout, this, [this] { fire(); });
    QCoreApplication::instance()->installEventFilter(this);
}

void AfterFirstFrame::then(std::function<void()> run) {
    run_ = std::move(run);
    latest_.stop();
    if (!run_)
        return;
    if (painted_)
        QTimer::singleShot(0, this, [this] { fire(); });
    else
        latest_.start(latestMs_);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    // Start-up paints the hidden window into an image first: only a
    // visible window's paint is its frame.
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window->isVisible() && qobject_cast<const QMainWindow*>(window) != nullptr)
        painted();
    return false;
}

void AfterFirstFrame::painted() {
    painted_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // The filter sees the paint event before the widget does, so the callback is put off until the
    // event loop turns again.
    if (run_)
        QTimer::singleShot(0, this, [this] { fire(); });
}

void AfterFirstFrame::fire() {
    latest_.stop();
    // Moved out first, so the callback may itself call then() without its new one being lost.
    std::function<void()> run = std::move(run_);
    run_ = nullptr;
    if (run)
        run();
}
