// Hostile screenshots beyond what screenshot_view_test.cpp covers: a FIFO
// in place of the picture, which must not hold up the window, and a set
// name that is no UTF-8, whose picture is found by its bytes.
#include <QImage>
#include <QLabel>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host/assigns.h"
#include "host/feedback.h"
#include "settings/emulator.h"
#include "ui/screenshot_view.h"
#include "ui_fixture.h"

namespace {

class HostileScreenshots : public ScreenshotWindowTest {};

TEST_F(HostileScreenshots, AFifoIsNoPictureAndIsNotWaitedFor) {
    const std::string fifo = dir_ + "/pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Should the view wait for a writer, this one lets it go after a while
    // and the test fails instead of hanging.
    std::promise<void> shown;
    std::future<void> done = shown.get_future();
    bool hadToWrite = false;
    std::thread writer([&] {
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            hadToWrite = true;
            ::close(::open(fifo.c_str(), O_WRONLY));
        }
    });
    f_.window->showScreenshot(screenshotFile(*f_.context, "pipe"));
    shown.set_value();
    writer.join();
    EXPECT_FALSE(hadToWrite);
    EXPECT_TRUE(f_.window->screenshot().isNull());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(HostileScreenshots, ASetNameThatIsNoUtf8FindsItsPictureByItsBytes) {
    const std::string name = "\xff\xfe(\xc3";
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const std::string path = dir_ + "/" + name + ".png";
    ASSERT_TRUE(picture.save(QStringLiteral("%1/x.png").arg(QString::fromStdString(dir_))));
    std::filesystem::rename(dir_ + "/x.png", path);
    f_.window->showScreenshot(screenshotFile(*f_.context, name));
    EXPECT_EQ(f_.window->screenshot().size(), QSize(133, 100));
    EXPECT_TRUE(messages_.empty());
}

} // namespace
