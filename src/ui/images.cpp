// Loading the button, list and logo images from program paths. Each
// loader returns a new pixmap that the caller owns, or nullptr when the
// file is missing, unreadable or not a picture.
#include "ui/images.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "host/assigns.h"
#include "host/files.h"

QPixmap loadIffImage(std::string_view programPath) {
    const auto bytes = readWholeFile(programPath);
    if (!bytes)
        return {};
    const QImage image = decodeIlbm(*bytes, nullptr);
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}

QPixmap loadPngImage(std::string_view programPath) {
    const auto hostPath = resolvePath(programPath);
    if (!hostPath)
        return {};
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(*hostPath)));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}
