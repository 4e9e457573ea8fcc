// The start-up channel between the worker and the window thread, both
// played by the test's thread: the worker's side never blocks but for a
// message, which this test does not send.
#include "startup/startup_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/feedback.h"

namespace {

// Status windows of steps that had ended before the window thread served
// the channel are left out; the step still running, and every step after,
// is shown, however short.
TEST(StartUpChannel, StatusWindowsOfStepsEndedBeforeServingAreLeftOut) {
    std::vector<std::string> shown;
    int token = 0;
    const FeedbackSink previous = setFeedbackSink(
        {[&shown](std::string_view m) { shown.push_back("message " + std::string(m)); },
         [&](std::string_view t, CancelFlag*) -> void* {
             shown.push_back("open " + std::string(t));
             return &token;
         },
         [&shown](void*) { shown.push_back("close"); },
         {},
         {}});
    StartUpChannel channel;
    const FeedbackSink& worker = channel.workerSink();
    worker.closeStatus(worker.openStatus("Starting...", nullptr));
    worker.closeStatus(worker.openStatus("Loading prefs...", nullptr));
    void* running = worker.openStatus("Loading images...", nullptr);
    channel.beginServing();
    EXPECT_TRUE(channel.serveRequests({}));

    worker.closeStatus(running);
    worker.closeStatus(worker.openStatus("Loading game list...", nullptr));
    channel.finish(true);
    EXPECT_FALSE(channel.serveRequests({}));
    EXPECT_TRUE(channel.endServing());
    setFeedbackSink(previous);
    EXPECT_EQ(shown, (std::vector<std::string>{"open Loading images...", "close",
                                               "open Loading game list...", "close"}));
}

} // namespace
