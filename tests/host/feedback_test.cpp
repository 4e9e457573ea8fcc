// Feedback: messages to standard error until a sink is installed, then to
// the sink; status windows opened and closed once.
#include "host/feedback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FeedbackTest, WithoutSinkMessagesGoToStandardErrorLiterally) {
    const FeedbackSink previous = setFeedbackSink({});
    ::testing::internal::CaptureStderr();
    showMessage("Error: Can't open MAME:roms %s %d");
    { StatusWindow status("Please wait while scanning"); }
    const std::string written = ::testing::internal::GetCapturedStderr();
    setFeedbackSink(previous);
    EXPECT_EQ(written, "Error: Can't open MAME:roms %s %d\n");
}

TEST(FeedbackTest, SinkReceivesMessagesAndStatusWindows) {
    std::vector<std::string> events;
    int token = 0;
    FeedbackSink sink;
    sink.showMessage = [&](std::string_view m) { events.push_back("message " + std::string(m)); };
    sink.openStatus = [&](std::string_view t) -> void* {
        events.push_back("open " + std::string(t));
        return &token;
    };
    sink.closeStatus = [&](void* handle) {
        EXPECT_EQ(handle, &token);
        events.push_back("close");
    };
    const FeedbackSink previous = setFeedbackSink(sink);

    ::testing::internal::CaptureStderr();
    {
        StatusWindow status("Reading game list");
        showMessage("Error: Not enough memory");
        status.close();
        status.close(); // a second close, and the destructor, close nothing more
    }
    { StatusWindow status("Scanning"); }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const FeedbackSink mine = setFeedbackSink(previous);
    EXPECT_TRUE(mine.showMessage); // the sink handed back is the one installed
    const std::vector<std::string> expected = {"open Reading game list",
                                               "message Error: Not enough memory", "close",
                                               "open Scanning", "close"};
    EXPECT_EQ(events, expected);
}

TEST(FeedbackTest, StatusWindowThatCouldNotOpenIsNotClosed) {
    int closes = 0;
    FeedbackSink sink;
    sink.openStatus = [](std::string_view) -> void* { return nullptr; };
    sink.closeStatus = [&](void*) { ++closes; };
    const FeedbackSink previous = setFeedbackSink(sink);
    { StatusWindow status("No screen"); }
    setFeedbackSink(previous);
    EXPECT_EQ(closes, 0);
}

} // namespace
