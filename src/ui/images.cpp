// Loading the button, list and logo images from program paths. Each
// loader returns a null picture when the file is missing, unreadable or
// not a picture.
#include "ui/images.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "host/assigns.h"

QImage pictureImage(const Picture& picture) {
    if (picture.isNull())
        return {};
    const QImage view(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                      picture.height, picture.width * 4, QImage::Format_ARGB32);
    return view.copy();
}

QImage decodeIlbm(std::string_view bytes, std::string* error) {
    return pictureImage(decodeIlbmPicture(bytes, error));
}

QImage readPngPicture(std::string_view programPath) {
    const auto hostPath = resolvePath(programPath);
    if (!hostPath)
        return {};
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(*hostPath)));
    return reader.read();
}

QPixmap loadIffImage(std::string_view programPath) {
    const QImage image = pictureImage(readIffPicture(programPath));
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap loadPngImage(std::string_view programPath) {
    const QImage image = readPngPicture(programPath);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
