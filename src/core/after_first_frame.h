// What waits for the main window's first frame: MAME's facts and its later
// report start their own MAME, whose loading would take the CPUs the
// window's start needs.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Watches the application's events from its making; then() names what
// runs, once: on the event loop's turn after the first paint of the
// visible main window (the frame painted and flushed), or at the latest
// latestMs after then() when no frame comes (a window never painted).
// then() with nothing runs nothing any more. Made before the first-frame
// probe (first_frame_probe.h), so that the probe's figure comes first.
class AfterFirstFrame : public QObject {
  public:
    explicit AfterFirstFrame(int latestMs);
    void then(std::function<void()> run);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void painted();
    void fire();

    int latestMs_;
    bool painted_ = false;
    std::function<void()> run_;
    QTimer latest_;
};
