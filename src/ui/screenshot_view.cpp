// The screenshot view: the picture logic names read with QImageReader,
// fitted into the box, smoothly scaled and shown in place of the
// screenshot holder.
#include "ui/screenshot_view.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QWidget>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/main_window.h"

// The products are taken in 64 bits: a tall, narrow picture times the box
// width overflows 32 bits, and the wrapped product would give a size far
// outside the box. Every result fits 32 bits again.
FittedSize fitIntoBox(std::uint32_t boxWidth, std::uint32_t boxHeight, std::uint32_t w,
                      std::uint32_t h) {
    if (w == 0 || h == 0)
        return {0, 0};
    std::uint64_t newWidth = boxWidth;
    std::uint64_t newHeight = std::uint64_t{boxWidth} * h / w;
    if (newHeight > boxHeight) {
        newWidth = std::uint64_t{boxHeight} * w / h;
        newHeight = boxHeight;
    }
    return {static_cast<std::uint32_t>(newWidth), static_cast<std::uint32_t>(newHeight)};
}

// Puts a new holder in the old one's place in the screenshot group.
void MainWindow::replaceScreenshotHolder(QWidget* holder) {
    QLayout* group = screenshotGroup_->layout();
    QWidget* old = screenshotHolder_;
    if (old != nullptr) {
        group->removeWidget(old);
        delete old;
    }
    group->addWidget(holder);
    group->setAlignment(holder, Qt::AlignCenter);
    holder->show();
    screenshotHolder_ = holder;
}

static QWidget* makeEmptyHolder() {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("screenshotHolder"));
    holder->setFixedSize(0, 0);
    return holder;
}

// The picture, or a null image when there is none that may be shown:
// missing, no picture, or too large to decode. *unusable is set for a
// picture whose header gives no usable size. The file is opened by its
// bytes, since a set name need not be UTF-8 as a QString path would have
// it, and without waiting, since a FIFO would hold up the window until
// someone wrote to it; only a regular file is read.
static QImage readScreenshot(const std::string& path, bool* unusable) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImageReader reader(&file);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    if (size.isValid()) {
        if (size.width() == 0 || size.height() == 0) {
            *unusable = true;
            return {};
        }
        if (std::uint64_t(size.width()) * std::uint64_t(size.height()) > screenshotPixelLimit)
            return {};
    }
    // Formats that tell no size before decoding are held to Qt's own
    // allocation limit, which stays in force.
    return reader.read();
}

// Qt scales a picture in its own format: a 1-bit or palette picture scaled
// down comes back as 1-bit black and white, its colours dithered away. So
// whatever is not 32-bit already is made so first.
static QImage inColour(const QImage& picture) {
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return picture;
    default:
        return picture.convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
}

// The size a picture of the given shape takes in the box: the box given
// at start, or the room the window gives a box that grows.
FittedSize MainWindow::screenshotFit(PixelSize shape) const {
    std::int32_t boxWidth = screenshotBoxWidth_;
    std::int32_t boxHeight = screenshotBoxHeight_;
    if (screenshotBoxGrows_) {
        const QSize room = screenshotGroup_->contentsRect().size();
        boxWidth = std::max(boxWidth, room.width());
        boxHeight = std::max(boxHeight, room.height());
    }
    FittedSize fitted = fitIntoBox(
        static_cast<std::uint32_t>(boxWidth), static_cast<std::uint32_t>(boxHeight),
        static_cast<std::uint32_t>(shape.width), static_cast<std::uint32_t>(shape.height));
    // A sliver of a picture still shows as one pixel rather than as an
    // image of no size.
    fitted.width = std::max<std::uint32_t>(fitted.width, 1);
    fitted.height = std::max<std::uint32_t>(fitted.height, 1);
    return fitted;
}

// The picture kept, scaled to the box that grows as it stands now.
void MainWindow::fitGrowingScreenshot() {
    auto* holder = qobject_cast<QLabel*>(screenshotHolder_);
    if (holder == nullptr)
        return;
    if (screenshotPicture_.isNull()) {
        holder->clear();
        screenshot_ = QPixmap();
        return;
    }
    const FittedSize fitted = screenshotFit(screenshotShape_);
    const QSize size(static_cast<int>(fitted.width), static_cast<int>(fitted.height));
    if (screenshot_.size() == size)
        return;
    screenshot_ = QPixmap::fromImage(
        screenshotPicture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    holder->setPixmap(screenshot_);
}

void MainWindow::showScreenshot(const std::optional<std::string>& path, PictureShape shape) {
    if (screenshotBoxWidth_ == 0 || screenshotBoxHeight_ == 0 || !open_)
        return;

    bool unusable = false;
    const QImage picture = path ? readScreenshot(*path, &unusable) : QImage();
    if (unusable)
        return;

    if (screenshotBoxGrows_) {
        // The holder fills the group, so a picture coming or going changes
        // no layout: the group is only drawn again.
        if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
            screenshotPicture_ = QImage();
        } else {
            screenshotPicture_ = inColour(picture);
            screenshotShape_ = shapeShownAt({picture.width(), picture.height()}, shape);
        }
        screenshot_ = QPixmap();
        fitGrowingScreenshot();
        screenshotGroup_->update();
        ++screenshotRedraws_;
        return;
    }

    FittedSize fitted{0, 0};
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        replaceScreenshotHolder(makeEmptyHolder());
        screenshot_ = QPixmap();
    } else {
        fitted = screenshotFit(shapeShownAt({picture.width(), picture.height()}, shape));
        const int width = static_cast<int>(fitted.width);
        const int height = static_cast<int>(fitted.height);
        QPixmap image = QPixmap::fromImage(inColour(picture).scaled(
            width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        auto* holder = new QLabel;
        holder->setObjectName(QStringLiteral("screenshotHolder"));
        holder->setFrameShape(QFrame::NoFrame);
        holder->setFixedSize(width, height);
        holder->setPixmap(image);
        screenshot_ = std::move(image);
        replaceScreenshotHolder(holder);
    }

    const auto newWidth = static_cast<std::int32_t>(fitted.width);
    const auto newHeight = static_cast<std::int32_t>(fitted.height);
    if (newWidth != shownScreenshotWidth_ || newHeight != shownScreenshotHeight_) {
        // The whole window again: every layout from the group up to the
        // window learns the new size, then the window lays out at once.
        for (QWidget* w = screenshotGroup_; w != nullptr; w = w->parentWidget()) {
            if (w->layout() != nullptr)
                w->layout()->invalidate();
        }
        layout()->activate();
        update();
        ++screenshotRelayouts_;
    } else {
        screenshotGroup_->layout()->activate();
        screenshotGroup_->update();
        ++screenshotRedraws_;
    }
    shownScreenshotWidth_ = newWidth;
    shownScreenshotHeight_ = newHeight;
}
