// The screenshot view: the fitting rule, and which pictures relayout the
// window and which only redraw the group, on real files under MAME:.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/assigns.h"
#include "host/feedback.h"
#include "ui/screenshot_view.h"
#include "ui_fixture.h"

namespace {

TEST(FitIntoBox, FillsTheBoxInOneDirection) {
    struct Case {
        std::uint32_t boxW, boxH, w, h, fitW, fitH;
    };
    const Case cases[] = {
        {200, 100, 320, 240, 133, 100}, // first 200 x 150, too high
        {200, 100, 100, 50, 200, 100},  // scaled up
        {200, 100, 400, 100, 200, 50},
        {200, 100, 640, 480, 133, 100},
        {200, 100, 200, 100, 200, 100},
        {200, 100, 0, 100, 0, 0},
        {200, 100, 100, 0, 0, 0},
        // 256 * 2^24 wraps to 0 in 32 bits; the picture is still too high.
        {256, 100, 2, 16'777'216, 0, 100},
    };
    for (const Case& k : cases) {
        const FittedSize fit = fitIntoBox(k.boxW, k.boxH, k.w, k.h);
        EXPECT_EQ(fit.width, k.fitW) << k.w << "x" << k.h;
        EXPECT_EQ(fit.height, k.fitH) << k.w << "x" << k.h;
    }
}

std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(std::uint32_t value) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(value >> (24 - 8 * i));
    return out;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    const QByteArray body = type + data;
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

// A complete, decodable black PNG of one bit per pixel: large pictures
// pack into a few kilobytes.
QByteArray monochromePng(std::uint32_t width, std::uint32_t height) {
    QByteArray header = bigEndian(width) + bigEndian(height);
    header.append(char(1)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    const qsizetype rowBytes = 1 + (width + 7) / 8; // filter byte, then the bits
    const QByteArray raw(rowBytes * qsizetype(height), '\0');
    // qCompress gives a zlib stream behind a 4-byte length.
    const QByteArray deflated = qCompress(raw, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", deflated) + pngChunk("IEND", {});
}

class ScreenshotView : public ScreenshotWindowTest {
  protected:
    void SetUp() override {
        ScreenshotWindowTest::SetUp();
        writePicture("pac", 320, 240);
        writePicture("pac2", 640, 480); // fits the same 133 x 100
        writePicture("wide", 400, 100);
        writePicture("small", 100, 50);
        writeFile("junk.png", "this is no picture");
    }
    void writePicture(const std::string& set, int w, int h) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(QString::fromStdString(dir_ + "/" + set + ".png")));
    }
    void writeFile(const std::string& name, const QByteArray& bytes) {
        QFile file(QString::fromStdString(dir_ + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(ScreenshotView, RelayoutOnlyWhenTheShownSizeChanges) {
    struct Step {
        const char* set;
        int width, height;
        bool relayout;
    };
    const Step steps[] = {
        {"pac", 133, 100, true},   {"missing", 0, 0, true},   {"missing2", 0, 0, false},
        {"pac", 133, 100, true},   {"pac2", 133, 100, false}, {"wide", 200, 50, true},
        {"small", 200, 100, true}, {"huge", 0, 0, true},      {"vast", 0, 0, false},
        {"junk", 0, 0, false},     {"tiny", 200, 100, true},
    };
    // Small on disk, within what Qt itself would decode, but more pixels
    // than a thumbnail is worth; and one far beyond that.
    writeFile("huge.png", monochromePng(5500, 5500));
    writeFile("vast.png", monochromePng(20000, 20000));
    writeFile("tiny.png", monochromePng(4, 2));
    AppContext& c = *f_.context;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.set);
        const ScreenshotLayoutCounts before = screenshotLayoutCounts(c);
        showScreenshot(c, step.set);
        const ScreenshotLayoutCounts after = screenshotLayoutCounts(c);
        EXPECT_EQ(after.relayouts - before.relayouts, step.relayout ? 1 : 0);
        EXPECT_EQ(after.redraws - before.redraws, step.relayout ? 0 : 1);
        EXPECT_EQ(c.shownScreenshotWidth, step.width);
        EXPECT_EQ(c.shownScreenshotHeight, step.height);
        ASSERT_NE(c.screenshotHolder, nullptr);
        EXPECT_EQ(c.screenshotHolder->parentWidget(), c.screenshotGroup);
        EXPECT_EQ(c.screenshotHolder->size(), QSize(step.width, step.height));
        EXPECT_EQ(c.screenshotGroup->findChildren<QWidget*>().size(), 1);
        if (step.width == 0) {
            EXPECT_EQ(c.screenshotImage, nullptr);
        } else {
            ASSERT_NE(c.screenshotImage, nullptr);
            EXPECT_EQ(c.screenshotImage->size(), QSize(step.width, step.height));
            auto* label = qobject_cast<QLabel*>(c.screenshotHolder);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->pixmap().size(), QSize(step.width, step.height));
        }
    }
    // A picture too large to decode, or no picture at all, is no error.
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ScreenshotView, NothingWhenOffOrTheWindowIsClosed) {
    AppContext& c = *f_.context;
    showScreenshot(c, "pac");
    QWidget* holder = c.screenshotHolder;
    const ScreenshotLayoutCounts before = screenshotLayoutCounts(c);

    c.screenshotMaxWidth = 0;
    showScreenshot(c, "wide");
    c.screenshotMaxWidth = 200;
    closeMainWindow(c);
    showScreenshot(c, "wide");

    EXPECT_EQ(c.screenshotHolder, holder);
    EXPECT_EQ(c.shownScreenshotWidth, 133);
    EXPECT_EQ(screenshotLayoutCounts(c).relayouts, before.relayouts);
    EXPECT_EQ(screenshotLayoutCounts(c).redraws, before.redraws);
}

TEST_F(ScreenshotView, AMissingAssignShowsNoScreenshot) {
    AppContext& c = *f_.context;
    showScreenshot(c, "pac");
    setAssign("MAME", "");
    showScreenshot(c, "pac");
    EXPECT_EQ(c.shownScreenshotWidth, 0);
    EXPECT_EQ(c.screenshotImage, nullptr);
    EXPECT_TRUE(messages_.empty());
}

// A 1-bit palette picture in two colours is shown in those colours, not
// scaled down in its 1-bit form into black-and-white noise.
TEST_F(ScreenshotView, APalettePictureKeepsItsColours) {
    QImage picture(640, 320, QImage::Format_Mono);
    picture.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x < 320 ? 0 : 1);
    const QString path = QString::fromStdString(dir_ + "/twotone.png");
    ASSERT_TRUE(picture.save(path));
    ASSERT_EQ(QImageReader(path).imageFormat(), QImage::Format_Mono);

    AppContext& c = *f_.context;
    showScreenshot(c, "twotone");
    ASSERT_NE(c.screenshotImage, nullptr);
    const QImage shown = c.screenshotImage->toImage();
    ASSERT_EQ(shown.size(), QSize(200, 100));
    int off = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            // Red, blue, or a blend of the two where they meet.
            if (qGreen(pixel) > 8 || std::abs(qRed(pixel) + qBlue(pixel) - 255) > 8)
                ++off;
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(shown.pixel(20, 50), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(180, 50), qRgb(0, 0, 255));
}

} // namespace
