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
#include "settings/emulator.h"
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
    QWidget* holder() const { return f_.window->findChild<QWidget*>("screenshotHolder"); }
    QWidget* group() const { return f_.window->findChild<QWidget*>("screenshotGroup"); }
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
    MainWindow& w = *f_.window;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.set);
        const int relayouts = w.screenshotRelayouts();
        const int redraws = w.screenshotRedraws();
        w.showScreenshot(screenshotFile(*f_.context, step.set));
        EXPECT_EQ(w.screenshotRelayouts() - relayouts, step.relayout ? 1 : 0);
        EXPECT_EQ(w.screenshotRedraws() - redraws, step.relayout ? 0 : 1);
        ASSERT_NE(holder(), nullptr);
        EXPECT_EQ(holder()->parentWidget(), group());
        EXPECT_EQ(holder()->size(), QSize(step.width, step.height));
        EXPECT_EQ(group()->findChildren<QWidget*>().size(), 1);
        if (step.width == 0) {
            EXPECT_TRUE(w.screenshot().isNull());
        } else {
            EXPECT_EQ(w.screenshot().size(), QSize(step.width, step.height));
            auto* label = qobject_cast<QLabel*>(holder());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->pixmap().size(), QSize(step.width, step.height));
        }
    }
    // A picture too large to decode, or no picture at all, is no error.
    EXPECT_TRUE(messages_.empty());
}

// A picture far wider than high fits the box as a line one pixel high,
// not as an image of no size; so does one far higher than wide.
TEST_F(ScreenshotView, ASliverShowsAsOnePixelAcross) {
    writeFile("flat.png", monochromePng(4000, 1));
    writeFile("thin.png", monochromePng(1, 4000));
    f_.window->showScreenshot(screenshotFile(*f_.context, "flat"));
    EXPECT_EQ(holder()->size(), QSize(200, 1));
    EXPECT_EQ(f_.window->screenshot().size(), QSize(200, 1));
    f_.window->showScreenshot(screenshotFile(*f_.context, "thin"));
    EXPECT_EQ(holder()->size(), QSize(1, 100));
}

TEST_F(ScreenshotView, NothingWhileTheWindowIsClosed) {
    MainWindow& w = *f_.window;
    w.showScreenshot(screenshotFile(*f_.context, "pac"));
    QWidget* shown = holder();
    const int relayouts = w.screenshotRelayouts();
    const int redraws = w.screenshotRedraws();
    w.closeWindow();
    w.showScreenshot(screenshotFile(*f_.context, "wide"));
    EXPECT_EQ(holder(), shown);
    EXPECT_EQ(holder()->size(), QSize(133, 100));
    EXPECT_EQ(w.screenshotRelayouts(), relayouts);
    EXPECT_EQ(w.screenshotRedraws(), redraws);
}

TEST_F(ScreenshotView, NothingWhenScreenshotsAreOff) {
    WindowFixture off;
    setStartValues(*off.context, 0, 0);
    off.build();
    off.window->openWindow();
    off.window->showScreenshot(screenshotFile(*off.context, "pac"));
    EXPECT_TRUE(off.window->screenshot().isNull());
    EXPECT_EQ(off.window->findChild<QWidget*>("screenshotHolder")->size(), QSize(0, 0));
    EXPECT_EQ(off.window->screenshotRelayouts() + off.window->screenshotRedraws(), 0);
}

TEST_F(ScreenshotView, AMissingAssignShowsNoScreenshot) {
    f_.window->showScreenshot(screenshotFile(*f_.context, "pac"));
    setAssign("MAME", "");
    f_.window->showScreenshot(screenshotFile(*f_.context, "pac"));
    EXPECT_EQ(holder()->size(), QSize(0, 0));
    EXPECT_TRUE(f_.window->screenshot().isNull());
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

    f_.window->showScreenshot(screenshotFile(*f_.context, "twotone"));
    ASSERT_FALSE(f_.window->screenshot().isNull());
    const QImage shown = f_.window->screenshot().toImage();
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

// On the installed MAME the picture is MAME's own newest snapshot, as its
// snapname names it; without one, MAME:<set>.png as before. Either is a
// snapshot MAME took, its screen's raw pixels, and is shown at the game's
// screen shape, 4:3; a MAME directory with its own executable keeps each
// picture's own shape.
TEST_F(ScreenshotView, MameSnapshotsOnTheInstalledMame) {
    std::filesystem::create_directories(dir_ + "/snap/pac");
    for (const auto& [name, colour] :
         {std::pair{"0000", Qt::red}, std::pair{"0001", Qt::red}, std::pair{"0002", Qt::blue}}) {
        QImage picture(1552, 240, QImage::Format_RGB32); // Pong's
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(dir_ + "/snap/pac/" + name + ".png")));
    }
    MainWindow& w = *f_.window;
    showScreenshotOf(*f_.context, "pac"); // MAME:pac.png, 320 x 240
    EXPECT_EQ(w.screenshot().size(), QSize(133, 100));
    showScreenshotOf(*f_.context, "wide");
    EXPECT_EQ(w.screenshot().size(), QSize(200, 50));

    f_.context->emulator = &installedMameEmulator();
    InstalledMame& installed = f_.context->installed;
    installed.snapshotDirectories = {dir_ + "/snap"};
    installed.snapname = "%g/%i";
    showScreenshotOf(*f_.context, "pac");
    EXPECT_EQ(w.screenshot().size(), QSize(133, 100));
    EXPECT_EQ(w.screenshot().toImage().pixel(66, 50), qRgb(0, 0, 255)); // 0002.png, the newest
    showScreenshotOf(*f_.context, "wide"); // no snapshot: MAME:wide.png, 400 x 100
    EXPECT_EQ(w.screenshot().size(), QSize(133, 100));
    EXPECT_TRUE(messages_.empty());
}

// A box whose size was not given grows and shrinks with the window, the
// picture at the game's shape filling it in one direction; a new picture
// lays out nothing.
TEST(GrowingScreenshotBox, FollowsTheWindow) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/joylark-grow-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    setAssign("MAME", dir);
    QImage pong(1552, 240, QImage::Format_RGB32);
    pong.fill(Qt::white);
    ASSERT_TRUE(pong.save(QString::fromStdString(dir + "/pong.png")));
    QImage upright(300, 400, QImage::Format_RGB32);
    upright.fill(Qt::white);
    ASSERT_TRUE(upright.save(QString::fromStdString(dir + "/upright.png")));

    WindowFixture f;
    setStartValues(*f.context, 200, 100, false);
    f.build();
    ASSERT_TRUE(f.window->openWindow());
    MainWindow& w = *f.window;
    QWidget* group = w.findChild<QWidget*>("screenshotGroup");
    ASSERT_NE(group, nullptr);

    struct Case {
        const char* set;
        bool installed;
        int windowWidth, windowHeight;
        int shapeWidth, shapeHeight;
    };
    const Case cases[] = {
        {"pong", true, 1200, 900, 4, 3},       {"pong", true, 800, 600, 4, 3},
        {"pong", true, 500, 400, 4, 3},        {"pong", true, 1600, 1200, 4, 3},
        {"pong", false, 1200, 900, 1552, 240}, {"upright", false, 1000, 800, 3, 4},
    };
    QSize previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.windowWidth));
        f.context->emulator = c.installed ? &installedMameEmulator() : &mameDirectoryLayout();
        w.resize(c.windowWidth, c.windowHeight);
        QApplication::processEvents();
        const int relayouts = w.screenshotRelayouts();
        showScreenshotOf(*f.context, c.set);
        EXPECT_EQ(w.screenshotRelayouts(), relayouts);
        const QSize room = group->contentsRect().size();
        const QSize shown = w.screenshot().size();
        EXPECT_GE(room.width(), 200);
        EXPECT_GE(room.height(), 100);
        // Within the box, touching it on one side, at the shape.
        EXPECT_LE(shown.width(), room.width());
        EXPECT_LE(shown.height(), room.height());
        EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height())
            << shown.width() << "x" << shown.height() << " in " << room.width() << "x"
            << room.height();
        EXPECT_NEAR(double(shown.width()) * c.shapeHeight / c.shapeWidth, shown.height(), 1.0);
        // Resizing alone scales the picture shown.
        w.resize(c.windowWidth + 200, c.windowHeight + 150);
        QApplication::processEvents();
        EXPECT_GT(w.screenshot().width(), shown.width());
        w.resize(c.windowWidth, c.windowHeight);
        QApplication::processEvents();
        EXPECT_EQ(w.screenshot().size(), shown);
        if (c.installed && c.windowWidth == 800) {
            EXPECT_LT(shown.width(), previous.width()); // the window is smaller
        }
        previous = shown;
    }
    showScreenshotOf(*f.context, "missing");
    EXPECT_TRUE(w.screenshot().isNull());
    f.destroy();
    setAssign("MAME", "");
    std::filesystem::remove_all(dir);
}
