// The feedback sink: where messages and status windows go, and the
// fallback to standard error before a user interface is installed.
#include "host/feedback.h"

#include <cstdio>
#include <utility>

namespace {

FeedbackSink& currentSink() {
    static FeedbackSink sink;
    return sink;
}

} // namespace

FeedbackSink setFeedbackSink(FeedbackSink sink) {
    return std::exchange(currentSink(), std::move(sink));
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

StatusWindow::StatusWindow(std::string_view text) {
    if (currentSink().openStatus)
        handle_ = currentSink().openStatus(text);
}

StatusWindow::~StatusWindow() {
    close();
}

void StatusWindow::close() {
    if (handle_ == nullptr)
        return;
    void* handle = std::exchange(handle_, nullptr);
    if (currentSink().closeStatus)
        currentSink().closeStatus(handle);
}
