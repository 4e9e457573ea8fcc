// Loading the button, list and logo images.
#pragma once

#include <string>
#include <string_view>

class QPixmap;
class QImage;

// An IFF ILBM picture decoded from memory; on failure a null image and the
// reason in *error.
QImage decodeIlbm(std::string_view bytes, std::string* error);

// Images by program path ("PROGDIR:images/hide.iff"); nullptr on failure.
QPixmap* loadIffImage(std::string_view programPath);
QPixmap* loadPngImage(std::string_view programPath);
