// Loading the button, list and logo images.
#pragma once

#include <string>
#include <string_view>

#include <QImage>
#include <QPixmap>

#include "startup/picture.h"

// A decoded picture as an image (a copy of its pixels); null for a null
// picture.
QImage pictureImage(const Picture& picture);

// An IFF ILBM picture decoded from memory; on failure a null image and the
// reason in *error.
QImage decodeIlbm(std::string_view bytes, std::string* error);

// A PNG picture by program path, decoded without the display (on any
// thread); a null image on failure.
QImage readPngPicture(std::string_view programPath);

// Images by program path, as pixmaps for the display (on its thread); a
// null image on failure.
QPixmap loadIffImage(std::string_view programPath);
QPixmap loadPngImage(std::string_view programPath);

// The images the main window shows, loaded before it is built.
struct WindowImages {
    QPixmap broken, remove, hide, prefer, working;              // the image buttons
    QPixmap preferSmall, workingSmall, brokenSmall, prefsSmall; // the list's marks
    QPixmap logo;                                               // null: no logo
};
