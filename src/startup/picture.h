// Pictures decoded without the display, on any thread: the button and list
// images are read while Qt is still starting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 32-bit pixels, row after row, in the layout of QImage::Format_ARGB32
// (0xAARRGGBB), so that the window's thread takes them over as they are.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool isNull() const { return pixels.empty(); }
};

// An IFF ILBM picture decoded from memory; on failure a null picture and
// the reason in *error.
Picture decodeIlbmPicture(std::string_view bytes, std::string* error);

// An IFF picture by program path ("PROGDIR:images/hide.iff"); a null
// picture when it is missing, unreadable or damaged.
Picture readIffPicture(std::string_view programPath);
