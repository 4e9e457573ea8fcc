// The error requester (literal text, title, one "OK") and the status
// window, alone and routed through the feedback sink.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

#include "host/feedback.h"
#include "ui/feedback_ui.h"

namespace {

TEST(ErrorRequester, ShowsTheMessageLiterallyWithOneOkButton) {
    const std::string messages[] = {
        "Error: Could not obtain main interface for gadtools.library",
        "Error: Could not open MAME:rc/100%s%d%n.rc",
        "Error: <b>not</b> markup &amp; no entity",
    };
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        std::unique_ptr<QMessageBox> box = makeErrorRequester(message);
        EXPECT_EQ(box->windowTitle(), "Joylark v0.14 (02.11.07) by Orlwin");
        EXPECT_EQ(box->text(), QString::fromStdString(message));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), "OK");
        EXPECT_TRUE(box->isModal());
        // What is drawn is the whole text, not an elided or formatted one.
        bool shown = false;
        for (QLabel* label : box->findChildren<QLabel*>())
            shown = shown || label->text() == QString::fromStdString(message);
        EXPECT_TRUE(shown);
    }
}

// A short message still gives a box wide enough for its whole title, as
// the title bar sets it (bold), with room for the frame's buttons.
TEST(ErrorRequester, AtLeastAsWideAsItsTitle) {
    for (const char* message : {"Error: No game selected", "OK"}) {
        SCOPED_TRACE(message);
        std::unique_ptr<QMessageBox> box = makeErrorRequester(message);
        box->show();
        QFont titleFont = box->font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        EXPECT_GE(box->width(), metrics.horizontalAdvance(requesterTitle) + 4 * metrics.height());
        box->hide();
    }
}

TEST(StatusWindow, SmallFramelessUnfocusedAndCentred) {
    std::unique_ptr<QWidget> window = makeStatusWindow("Loading game list...");
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Loading game list...");
    EXPECT_TRUE(labels[0]->alignment().testFlag(Qt::AlignHCenter));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_LT(window->width(), screen.width() / 2);
}

// Through the sink: a status window is on screen until closed, and a
// message waits for its "OK".
TEST(QtFeedback, RoutesStatusWindowsAndMessages) {
    const FeedbackSink previous = setFeedbackSink({});
    installQtFeedback();
    auto statusWindows = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->objectName() == "statusWindow" && w->isVisible();
        return shown;
    };
    {
        StatusWindow status("Searching for available ROM's...");
        EXPECT_EQ(statusWindows(), 1);
        status.close();
        EXPECT_EQ(statusWindows(), 0);
    }

    QString seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = box->text();
        box->buttons().front()->click();
    });
    showMessage("Error: No game selected");
    EXPECT_EQ(seen, "Error: No game selected");

    // A message with details, shown while a step's status window is open:
    // the details in the requester below the same first line, and the
    // status window out of sight behind it until it is answered.
    StatusWindow status("Searching for available ROM's...");
    QString details;
    int statusShownMeanwhile = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = box->text();
        details = box->informativeText();
        statusShownMeanwhile = statusWindows();
        box->buttons().front()->click();
    });
    showMessage("Error: No ROMs found in MAME:roms",
                "Looked in the rompath of /usr/games/mame:\n  /home/me/mame/roms (missing)");
    EXPECT_EQ(seen, "Error: No ROMs found in MAME:roms");
    EXPECT_EQ(details, "Looked in the rompath of /usr/games/mame:\n  /home/me/mame/roms (missing)");
    EXPECT_EQ(statusShownMeanwhile, 0);
    EXPECT_EQ(statusWindows(), 1);
    status.close();
    setFeedbackSink(previous);
}

// The details stand in the box itself, under the message, as literal text;
// still the one button.
TEST(ErrorRequester, ShowsItsDetailsBelowTheMessage) {
    const std::string details = "Looked for mame in PATH: /usr/bin:/bin.\nName it with --mame "
                                "PROGRAM; <b>100%s</b> stays as it is.";
    std::unique_ptr<QMessageBox> box =
        makeErrorRequester("Error: No MAME executable found", details);
    EXPECT_EQ(box->text(), "Error: No MAME executable found");
    EXPECT_EQ(box->informativeText(), QString::fromStdString(details));
    EXPECT_TRUE(box->detailedText().isEmpty()); // no "Show Details..." button
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), "OK");
    bool shown = false;
    for (QLabel* label : box->findChildren<QLabel*>()) {
        shown = shown || (label->text() == QString::fromStdString(details) &&
                          label->textFormat() == Qt::PlainText);
    }
    EXPECT_TRUE(shown);
}

// Work put off for a status window goes on once the window is painted, or
// once it has waited as long as it would.
TEST(QtFeedback, AStatusWindowAwaitsItsPaintUntilPaintedOrPatienceEnds) {
    const FeedbackSink previous = setFeedbackSink({});
    installQtFeedback();
    setStatusPaintWait(false);
    {
        StatusWindow status("Loading ROM lists...");
        EXPECT_TRUE(statusWindowsAwaitPaint(60000));
        EXPECT_FALSE(statusWindowsAwaitPaint(0));
        EXPECT_TRUE(QTest::qWaitFor([] { return !statusWindowsAwaitPaint(60000); }, 10000));
        status.close();
    }
    EXPECT_FALSE(statusWindowsAwaitPaint(60000));
    setStatusPaintWait(true);
    setFeedbackSink(previous);
}

} // namespace
