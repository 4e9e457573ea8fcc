// libFuzzer target for the IFF ILBM reader: any bytes must give either a
// picture or a null picture with a reason, without reading outside them.
// Seeds: fuzz/corpus/ilbm, links to the committed images/*.iff.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "startup/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const Picture picture =
        decodeIlbmPicture(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    const bool consistent =
        picture.isNull()
            ? !error.empty()
            : picture.width > 0 && picture.height > 0 &&
                  picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height);
    if (!consistent)
        std::abort();
    return 0;
}
