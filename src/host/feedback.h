// The program's two kinds of feedback: the error requester (one modal
// message) and the status window (one line while a long step runs).
// The user interface installs the real windows; until it does, messages
// go to standard error and status windows are left out, which is what a
// run without a display (--list) wants. Tests install their own sink to
// capture what would have been shown.
#pragma once

#include <functional>
#include <string_view>

#include "host/cancel_flag.h"

struct FeedbackSink {
    std::function<void(std::string_view message)> showMessage;
    // Returns a handle for closeStatus, or nullptr when no window could
    // be shown (the step runs anyway). With a cancel flag, the window of a
    // step that takes longer than a moment offers "Cancel", which sets it.
    std::function<void*(std::string_view text, CancelFlag* cancel)> openStatus;
    std::function<void(void* handle)> closeStatus;
    // A message with the details the user needs to act on it (where
    // something was looked for, how to name it). A sink without this shows
    // the message alone.
    std::function<void(std::string_view message, std::string_view details)> showDetails = {};
    // Lets the windows take input while a step that can be cancelled waits
    // on the thread that owns them. May be empty.
    std::function<void()> turnStatus = {};
    // A message with "Retry" and "Quit anyway": true for Retry.
    std::function<bool(std::string_view message)> askRetry = {};
};

// Installs a sink and returns the one it replaces.
FeedbackSink setFeedbackSink(FeedbackSink sink);

// A sink for the calling thread alone, used instead of the installed one
// while set (nullptr: none). The start-up's worker thread hands its
// feedback to the thread that owns the windows through one.
void setThreadFeedbackSink(const FeedbackSink* sink);

// Every message of the program goes through here. The text is shown
// literally, never read as a format.
void showMessage(std::string_view message);
// The same message, with its details below it in the requester (lines of
// plain text, also shown literally); without a window both go to
// standard error.
void showMessage(std::string_view message, std::string_view details);

// One line "joylark: MESSAGE" on standard error, for what a background
// job or a run without a requester has to say whatever else is shown.
void warnOnStandardError(std::string_view message);

// Asks whether to try again what failed on the way out; without a
// requester (no sink has one, or a quit signal came, so nobody may be there
// to answer) the message goes to standard error and the answer is no.
bool askToRetry(std::string_view message);

// A status window by hand: the handle (nullptr when none could be shown)
// goes back to closeStatusWindow.
void* openStatusWindow(std::string_view text, CancelFlag* cancel = nullptr);
void closeStatusWindow(void* handle);
// For a step that waits for a child: the status windows take their input
// (their Cancel) meanwhile.
void turnStatusWindows();

// A status window open for the lifetime of the object.
class StatusWindow {
  public:
    explicit StatusWindow(std::string_view text, CancelFlag* cancel = nullptr);
    ~StatusWindow();
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;
    void close();

  private:
    void* handle_ = nullptr;
};

// Runs one step under its status window; the window is gone before the
// next step's opens, and before a failure is released. The step's result;
// false without running it once the program is to quit (quitRequested),
// so that a quit during start-up ends it at the next step.
template <typename Step> bool underStatus(std::string_view text, Step step) {
    if (quitRequested())
        return false;
    StatusWindow status(text);
    const bool ok = step();
    status.close();
    return ok;
}
// The same, for a step that can be cancelled through the flag.
template <typename Step> bool underStatus(std::string_view text, CancelFlag* cancel, Step step) {
    if (quitRequested())
        return false;
    StatusWindow status(text, cancel);
    const bool ok = step();
    status.close();
    return ok;
}
