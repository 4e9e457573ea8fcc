// Loading the button, list and logo images.
#pragma once

#include <string>
#include <string_view>

#include <QImage>
#include <QPixmap>

// An IFF ILBM picture decoded from memory; on failure a null image and the
// reason in *error.
QImage decodeIlbm(std::string_view bytes, std::string* error);

// Images by program path ("PROGDIR:images/hide.iff"); a null image on
// failure.
QPixmap loadIffImage(std::string_view programPath);
QPixmap loadPngImage(std::string_view programPath);

// The images the main window shows, loaded before it is built.
struct WindowImages {
    QPixmap broken, remove, hide, prefer, working;              // the image buttons
    QPixmap preferSmall, workingSmall, brokenSmall, prefsSmall; // the list's marks
    QPixmap logo;                                               // null: no logo
};
