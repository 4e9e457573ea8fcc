// Loading the button, list and logo images.
#pragma once

#include <string>
#include <string_view>

#include <QImage>
#include <QPixmap>

// An IFF ILBM picture decoded from memory; on failure a null image and the
// reason in *error.
QImage decodeIlbm(std::string_view bytes, std::string* error);

// Pictures by program path ("PROGDIR:images/hide.iff"), decoded without
// the display (on any thread); a null image on failure.
QImage readIffPicture(std::string_view programPath);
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
