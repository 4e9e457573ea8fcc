// Loading the button, list and logo images from program paths. Each
// loader returns a null picture when the file is missing, unreadable or
// not a picture.
#include "ui/images.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "host/assigns.h"
#include "host/files.h"

QImage readIffPicture(std::string_view programPath) {
    const auto bytes = readWholeFile(programPath);
    if (!bytes)
        return {};
    return decodeIlbm(*bytes, nullptr);
}

QImage readPngPicture(std::string_view programPath) {
    const auto hostPath = resolvePath(programPath);
    if (!hostPath)
        return {};
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(*hostPath)));
    return reader.read();
}

QPixmap loadIffImage(std::string_view programPath) {
    const QImage image = readIffPicture(programPath);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap loadPngImage(std::string_view programPath) {
    const QImage image = readPngPicture(programPath);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
