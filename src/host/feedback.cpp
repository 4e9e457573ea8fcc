// The feedback sink: where messages and status windows go, and the
// fallback to standard error before a user interface is installed.
#include "host/feedback.h"

#include <cstdio>
#include <utility>

namespace {

// Built on the first call, so it can be used during static initialisation too. Until
// setFeedbackSink fills it, its callbacks are empty, which the fallbacks below test for.
FeedbackSink& installedSink() {
    static FeedbackSink sink;
    return sink;
}

// Borrowed, not owned: the sink must outlive its use on this thread. Null means the installed one.
thread_local const FeedbackSink* threadSink = nullptr;

// A thread's sink replaces the installed one whole: a callback it leaves empty is not looked up
// there.
const FeedbackSink& currentSink() {
    return threadSink != nullptr ? *threadSink : installedSink();
}

} // namespace

FeedbackSink setFeedbackSink(FeedbackSink sink) {
    // The previous sink is handed back, so a caller can reinstate it later.
    return std::exchange(installedSink(), std::move(sink));
}

void setThreadFeedbackSink(const FeedbackSink* sink) {
    threadSink = sink;
}

void showMessage(std::string_view message) {
    if (currentSink().showMessage) {
        currentSink().showMessage(message);
        return;
    }
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void showMessage(std::string_view message, std::string_view details) {
    const FeedbackSink& sink = currentSink();
    // A sink with showMessage but no showDetails loses the details; standard error gets both texts
    // only when neither is set.
    if (details.empty() || (!sink.showDetails && sink.showMessage)) {
        showMessage(message);
        return;
    }
    if (sink.showDetails) {
        sink.showDetails(message, details);
        return;
    }
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fwrite(details.data(), 1, details.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void warnOnStandardError(std::string_view message) {
    std::fwrite("joylark: ", 1, 9, stderr);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool askToRetry(std::string_view message) {
    // After a quit signal nobody is left to answer, so the result is false without asking.
    if (currentSink().askRetry && !quitBySignal())
        return currentSink().askRetry(message);
    warnOnStandardError(message);
    return false;
}

void* openStatusWindow(std::string_view text, CancelFlag* cancel) {
    // A null handle is valid: closeStatusWindow ignores it.
    return currentSink().openStatus ? currentSink().openStatus(text, cancel) : nullptr;
}

void turnStatusWindows() {
    if (currentSink().turnStatus)
        currentSink().turnStatus();
}

void closeStatusWindow(void* handle) {
    if (handle != nullptr && currentSink().closeStatus)
        currentSink().closeStatus(handle);
}

StatusWindow::StatusWindow(std::string_view text, CancelFlag* cancel)
    : handle_(openStatusWindow(text, cancel)) {}

StatusWindow::~StatusWindow() {
    close();
}

void StatusWindow::close() {
    // The handle is cleared first, so close() followed by the destructor closes the window once.
    closeStatusWindow(std::exchange(handle_, nullptr));
}
