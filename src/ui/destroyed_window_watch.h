// Another X client may destroy a window of ours (xdotool windowclose, any
// XDestroyWindow): the server tells Qt, which does not act on it, and the
// program would run on with its window gone. The watch tells instead.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

class QWidget;

class DestroyedWindowWatch : public QAbstractNativeEventFilter {
  public:
    // Watches the widget's X window from now until the watch goes;
    // onDestroyed is called once that window is destroyed while Qt still
    // holds it as made (Qt's own destroy of it is no news).
    DestroyedWindowWatch(const QWidget& widget, std::function<void()> onDestroyed);
    ~DestroyedWindowWatch() override;
    DestroyedWindowWatch(const DestroyedWindowWatch&) = delete;
    DestroyedWindowWatch& operator=(const DestroyedWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    const QWidget& widget_;
    std::function<void()> onDestroyed_;
};
