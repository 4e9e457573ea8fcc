// What waits for the main window's first frame: run after that frame's
// paint, at the latest after its time when no frame comes, and not at all
// once taken back.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/after_first_frame.h"

namespace {

// Turns the event loop until ran or after limitMs; the milliseconds it took.
qint64 waitFor(const int& ran, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (ran == 0 && clock.elapsed() < limitMs)
        QTest::qWait(5);
    return clock.elapsed();
}

TEST(AfterFirstFrame, RunsOnceAfterTheMainWindowsFirstPaint) {
    AfterFirstFrame after(60000);
    int ran = 0;
    after.then([&ran] { ++ran; });
    // Neither another window's paint nor the hidden main window's.
    QWidget other;
    other.show();
    QMainWindow window;
    window.resize(200, 100);
    QTest::qWait(50);
    EXPECT_EQ(ran, 0);
    window.show();
    waitFor(ran, 5000);
    EXPECT_EQ(ran, 1);
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(ran, 1);
}

TEST(AfterFirstFrame, RunsAfterItsTimeWhenNoFrameComes) {
    AfterFirstFrame after(100);
    int ran = 0;
    after.then([&ran] { ++ran; });
    const qint64 took = waitFor(ran, 5000);
    EXPECT_EQ(ran, 1);
    EXPECT_GE(took, 90);
}

TEST(AfterFirstFrame, TakenBackRunsNothing) {
    AfterFirstFrame after(50);
    int ran = 0;
    after.then([&ran] { ++ran; });
    after.then(nullptr);
    QMainWindow window;
    window.show();
    QTest::qWait(200);
    EXPECT_EQ(ran, 0);
}

} // namespace
