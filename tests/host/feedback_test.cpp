// Feedback: messages to standard error until a sink is installed, then to
// the sink; status windows opened and closed once.
#include "host/feedback.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace {

// What `run` writes to standard error, by way of a file in a scratch
// directory (gtest's own capture writes under a fixed /tmp).
std::string standardErrorOf(const std::function<void()>& run) {
    const TempDir dir("joylark-stderr");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::ifstream in(dir / "stderr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FeedbackTest, WithoutSinkMessagesGoToStandardErrorLiterally) {
    const FeedbackSink previous = setFeedbackSink({});
    const std::string written = standardErrorOf([] {
        showMessage("Error: Can't open MAME:roms %s %d");
        StatusWindow status("Please wait while scanning");
    });
    setFeedbackSink(previous);
    EXPECT_EQ(written, "Error: Can't open MAME:roms %s %d\n");
}

TEST(FeedbackTest, SinkReceivesMessagesAndStatusWindows) {
    std::vector<std::string> events;
    int token = 0;
    FeedbackSink sink;
    sink.showMessage = [&](std::string_view m) { events.push_back("message " + std::string(m)); };
    sink.openStatus = [&](std::string_view t, CancelFlag*) -> void* {
        events.push_back("open " + std::string(t));
        return &token;
    };
    sink.closeStatus = [&](void* handle) {
        EXPECT_EQ(handle, &token);
        events.push_back("close");
    };
    const FeedbackSink previous = setFeedbackSink(sink);

    EXPECT_EQ(standardErrorOf([] {
                  {
                      StatusWindow status("Reading game list");
                      showMessage("Error: Not enough memory");
                      status.close();
                      status.close(); // a second close, and the destructor, close nothing more
                  }
                  StatusWindow status("Scanning");
              }),
              "");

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
    sink.openStatus = [](std::string_view, CancelFlag*) -> void* { return nullptr; };
    sink.closeStatus = [&](void*) { ++closes; };
    const FeedbackSink previous = setFeedbackSink(sink);
    { StatusWindow status("No screen"); }
    setFeedbackSink(previous);
    EXPECT_EQ(closes, 0);
}

} // namespace
