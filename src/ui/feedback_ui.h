// The Qt error requester and status window behind host/feedback.h.
#pragma once

#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

inline constexpr const char* requesterTitle =
    "Joylark v" JOYLARK_VERSION " (" JOYLARK_VERSION_DATE ") by Orlwin";

// The requester for a message, not yet shown: title, the message as literal
// plain text, its details (if any) below it, one button "OK".
std::unique_ptr<QMessageBox> makeErrorRequester(std::string_view message,
                                                std::string_view details = {});
class CancelFlag;

// The status window for a text, not yet shown. With a cancel flag it holds
// a "Cancel" button, shown once the step has taken longer than a moment
// (cancelButtonDelayMs), that sets the flag.
std::unique_ptr<QWidget> makeStatusWindow(std::string_view text, CancelFlag* cancel = nullptr);
inline constexpr int cancelButtonDelayMs = 700;

// Whether a status window is waited for until painted (the default, for a
// step that keeps this thread busy) or only shown (while the event loop
// turns during the step).
void setStatusPaintWait(bool wait);

// Turns the event loop, briefly, until the status windows that are open
// and were shown without waiting have been painted on the screen: for a
// step that was run while its window was still on its way.
void waitForStatusPaint();

// Whether a status window opened less than withinMs ago has yet to be
// painted on the screen: work that can wait is put off until it has been.
bool statusWindowsAwaitPaint(int withinMs);

// The requester on the way out when a save failed: the message, "Retry"
// and "Quit anyway" (the default).
std::unique_ptr<QMessageBox> makeRetryRequester(std::string_view message);

// Closes the requesters open now, as if answered with their default
// (escape) button: a quit signal must not wait for anyone to answer them.
// Once a quit signal came, messages go to standard error instead.
void closeOpenRequesters();

// Routes showMessage and status windows to the Qt windows.
void installQtFeedback();
