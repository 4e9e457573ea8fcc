// libFuzzer target for the IFF ILBM reader: any bytes must give either a
// picture or a null image with a reason, without reading outside them.
// Seeds: fuzz/corpus/ilbm, links to the committed images/*.iff.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const QImage image =
        decodeIlbm(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (image.isNull() ? error.empty() : image.format() != QImage::Format_ARGB32)
        std::abort();
    return 0;
}
