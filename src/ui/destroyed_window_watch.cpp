// The X window's DestroyNotify, among the events of Qt's connection.
#include "ui/destroyed_window_watch.h"

#include <QCoreApplication>
#include <QWidget>
#include <xcb/xcb.h>

// Listens to the application's native events from construction to destruction and calls
// onDestroyed when the X server reports the widget's own window destroyed. The widget is held by
// reference and must outlive the watch.
DestroyedWindowWatch::DestroyedWindowWatch(const QWidget& widget, std::function<void()> onDestroyed)
    : widget_(widget), onDestroyed_(std::move(onDestroyed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DestroyedWindowWatch::~DestroyedWindowWatch() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool DestroyedWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client: 145 (17 + 128) counts as DestroyNotify,
    // 17, too.
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // internalWinId, not winId, which would make a window where none is.
    if (destroyed->window == widget_.internalWinId() &&
        widget_.testAttribute(Qt::WA_WState_Created) && onDestroyed_)
        onDestroyed_();
    // False even after a match, so that Qt still handles the event itself.
    return false;
}
