// The IFF ILBM reader: planar, palette-based pictures (1 to 8 bit planes),
// uncompressed or ByteRun1, with a mask plane or a transparent colour.
//
// Every size in the file is checked against the bytes that are really
// there before anything is read, so any input, however damaged, ends in
// either a picture or a null image with a reason; nothing aborts.
// Conventions:
// - A pixel whose colour index is beyond the CMAP is a failure (not
//   black): a picture that names colours it does not have is damaged.
//   Pixels made transparent by the mask or the transparent colour need no
//   CMAP entry.
// - Chunks after BODY are not looked at; chunks before it that are not
//   BMHD, CMAP or CAMG are skipped. The pad byte of an odd-sized last
//   chunk may be missing.
// - Lasso masking (3) draws the picture opaque. CAMG's extra-halfbrite
//   mode is honoured; HAM pictures are refused.
#include "startup/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "host/files.h"

// Pixels as QImage::Format_ARGB32 holds them: 0xAARRGGBB.
static constexpr std::uint32_t opaque(int red, int green, int blue) {
    // Channels are expected in 0..255, since nothing masks them here: a larger one would spill
    // into its neighbour. For example opaque(255, 128, 0) gives 0xFFFF8000.
    return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
}
// The shift binds tighter than the mask, so the channel is moved down first and the alpha above it
// is then cut off: 0xFFFF8000 gives 255.
static constexpr int redOf(std::uint32_t pixel) {
    return int(pixel >> 16 & 0xFF);
}
static constexpr int greenOf(std::uint32_t pixel) {
    return int(pixel >> 8 & 0xFF);
}
static constexpr int blueOf(std::uint32_t pixel) {
    return int(pixel & 0xFF);
}

// A BMHD can name sides up to 65535; this bound keeps the pixel buffer to 4096 x 4096 x 4 bytes,
// 64 MiB.
static constexpr int maxDimension = 4096;
static constexpr std::uint32_t camgHam = 0x800;
static constexpr std::uint32_t camgExtraHalfbrite = 0x80;

// The values are those of BMHD byte 9. MaskLasso must stay the highest, because readIlbmHeader
// refuses whatever lies above it.
enum IlbmMasking : int { MaskNone = 0, MaskPlane = 1, MaskTransparentColour = 2, MaskLasso = 3 };

// Once readIlbmHeader has returned true, both sides are 1..4096, planes 1..8, masking 0..3 and
// compression 0 or 1. decodeBody relies on these ranges and does not check them again.
struct IlbmHeader {
    int width = 0;
    int height = 0;
    int planes = 0;
    int masking = 0;
    int compression = 0;
    int transparentColour = 0;
};

// Big-endian, and the caller has made sure that four bytes are there. The casts come before the
// shifts because a byte of 0x80 or more shifted by 24 does not fit in an int. Bytes 00 00 01 2C
// give 300.
static std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
// The result is 0..65535 and never negative, so the header's sizes need no check below zero.
static int be16(const unsigned char* p) {
    return p[0] << 8 | p[1];
}

// Returns false in every case, so that a check can store its reason and leave in one statement. A
// null `error` is allowed: readIffPicture wants no reason.
static bool fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return false;
}

// The fields are filled in before they are checked, so after a false return `header` may hold
// refused values and must not be used.
static bool readIlbmHeader(const unsigned char* data, std::size_t size, IlbmHeader& header,
                           std::string* error) {
    // Checked before any field is read; the last byte used is at offset 13.
    if (size < 20)
        return fail(error,
                    "BMHD chunk is too short (" + std::to_string(size) + " bytes, 20 needed)");
    header.width = be16(data);
    header.height = be16(data + 2);
    header.planes = data[8];
    header.masking = data[9];
    header.compression = data[10];
    header.transparentColour = be16(data + 12);
    if (header.width == 0 || header.height == 0)
        return fail(error, "picture has no pixels (" + std::to_string(header.width) + "x" +
                               std::to_string(header.height) + ")");
    if (header.width > maxDimension || header.height > maxDimension)
        return fail(error, "picture is too large (" + std::to_string(header.width) + "x" +
                               std::to_string(header.height) + ", at most " +
                               std::to_string(maxDimension) + "x" + std::to_string(maxDimension) +
                               ")");
    // At most 8 planes means a colour index of at most 255.
    if (header.planes < 1 || header.planes > 8)
        return fail(error, "unsupported number of bit planes: " + std::to_string(header.planes) +
                               " (1 to 8 are read)");
    if (header.masking > MaskLasso)
        return fail(error, "unknown masking " + std::to_string(header.masking));
    if (header.compression > 1)
        return fail(error, "unknown compression " + std::to_string(header.compression));
    return true;
}

// Reads one plane row of `rowBytes` bytes from the body at `pos`.
static bool readPlaneRow(const IlbmHeader& header, const unsigned char* body, std::size_t bodySize,
                         std::size_t& pos, unsigned char* out, int rowBytes, int row,
                         std::string* error) {
    if (header.compression == 0) {
        // `pos` never passes `bodySize`, so this subtraction cannot wrap round. The same holds for
        // the one in the ByteRun1 branch.
        if (bodySize - pos < std::size_t(rowBytes))
            return fail(error, "BODY ends in row " + std::to_string(row));
        std::copy(body + pos, body + pos + rowBytes, out);
        pos += rowBytes;
        return true;
    }
    // ByteRun1: n in 0..127 copies n+1 bytes, n in -127..-1 repeats the next
    // byte 1-n times, -128 is a no-op. A run may not cross the row's end.
    int filled = 0;
    // The loop ends as soon as the row is full. A no-op byte after the last run is therefore read
    // at the start of the next plane row.
    while (filled < rowBytes) {
        if (pos >= bodySize)
            return fail(error, "BODY ends in row " + std::to_string(row));
        // The control byte is signed: 0xFE is read as -2, not 254.
        int n = static_cast<signed char>(body[pos++]);
        if (n == -128)
            continue;
        // The count is 1..128. A control byte of 2 copies the next 3 bytes, and -2 writes the next
        // byte 3 times.
        int count = n >= 0 ? n + 1 : 1 - n;
        // Tested before either branch writes, since `out` has room for only `rowBytes` bytes.
        if (count > rowBytes - filled)
            return fail(error, "ByteRun1 run overruns row " + std::to_string(row));
        if (n >= 0) {
            if (bodySize - pos < std::size_t(count))
                return fail(error, "BODY ends in a ByteRun1 run in row " + std::to_string(row));
            std::copy(body + pos, body + pos + count, out + filled);
            pos += count;
        } else {
            if (pos >= bodySize)
                return fail(error, "BODY ends in a ByteRun1 run in row " + std::to_string(row));
            std::fill(out + filled, out + filled + count, body[pos++]);
        }
        filled += count;
    }
    return true;
}

// Decodes row by row: all planes of a row are unpacked into `row`, then each pixel's bits are
// gathered from them and looked up in the palette. `image` is assigned only at the end, so a
// failure leaves it as it was.
static bool decodeBody(const IlbmHeader& header, const std::vector<std::uint32_t>& palette,
                       const unsigned char* body, std::size_t bodySize, Picture& image,
                       std::string* error) {
    // Plane rows are padded to whole 16-bit words: a width of 16 takes 2 bytes, 17 takes 4 and 320
    // takes 40.
    const int rowBytes = (header.width + 15) / 16 * 2;
    // The mask plane is stored after the colour planes of the same row. It has to be read even
    // though it adds no colour bits, or the next row would start at the wrong place.
    const int rowPlanes = header.planes + (header.masking == MaskPlane ? 1 : 0);
    std::vector<unsigned char> row(std::size_t(rowBytes) * rowPlanes);
    Picture result;
    try {
        result.pixels.resize(std::size_t(header.width) * std::size_t(header.height));
    } catch (const std::bad_alloc&) {
        return fail(error, "not enough memory for the picture");
    }
    result.width = header.width;
    result.height = header.height;

    // Carried through all plane rows, which follow one another in BODY without any index to find
    // them by.
    std::size_t pos = 0;
    for (int y = 0; y < header.height; ++y) {
        for (int p = 0; p < rowPlanes; ++p)
            if (!readPlaneRow(header, body, bodySize, pos, row.data() + p * rowBytes, rowBytes, y,
                              error))
                return false;
        std::uint32_t* line = result.pixels.data() + std::size_t(y) * std::size_t(header.width);
        for (int x = 0; x < header.width; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, bit 5.
            const int byte = x >> 3;
            const int bit = 7 - (x & 7);
            int index = 0;
            // Plane 0 gives the lowest bit of the index, so a pixel set in planes 0 and 2 only has
            // colour 5.
            for (int p = 0; p < header.planes; ++p)
                index |= ((row[p * rowBytes + byte] >> bit) & 1) << p;
            bool transparent = false;
            if (header.masking == MaskPlane)
                transparent = ((row[header.planes * rowBytes + byte] >> bit) & 1) == 0;
            else if (header.masking == MaskTransparentColour)
                transparent = index == header.transparentColour;
            if (transparent) {
                // Zero in all four channels, so no colour is left behind the transparency.
                line[x] = 0;
            } else if (std::size_t(index) < palette.size()) {
                line[x] = palette[index];
            } else {
                return fail(error, "colour " + std::to_string(index) + " at " + std::to_string(x) +
                                       "," + std::to_string(y) + " is not in the CMAP (" +
                                       std::to_string(palette.size()) + " colours)");
            }
        }
    }
    image = std::move(result);
    return true;
}

// Walks the chunks of the FORM, collecting header, palette and view modes until BODY, whose
// decoding ends the walk with its own result.
static bool decode(std::string_view bytes, Picture& image, std::string* error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // The length test comes first: the type and size fields below lie within these 12 bytes.
    if (size < 12 || bytes.substr(0, 4) != "FORM")
        return fail(error, "not an IFF file");
    if (bytes.substr(8, 4) != "ILBM")
        return fail(error,
                    "not an ILBM picture (FORM type \"" + std::string(bytes.substr(8, 4)) + "\")");
    // Counts what follows the first 8 bytes, the four of the form type included, hence the minimum
    // of 4.
    const std::uint32_t formSize = be32(data + 4);
    if (formSize < 4)
        return fail(error, "FORM size " + std::to_string(formSize) + " is too small");
    if (formSize > size - 8)
        return fail(error, "FORM size " + std::to_string(formSize) + " is larger than the file (" +
                               std::to_string(size - 8) + " bytes follow it)");
    // At most `size`. Bytes after the FORM are ignored.
    const std::size_t end = 8 + std::size_t(formSize);

    IlbmHeader header;
    bool haveHeader = false;
    std::vector<std::uint32_t> palette;
    std::uint32_t viewModes = 0;
    std::size_t pos = 12;
    while (pos < end) {
        if (end - pos < 8)
            return fail(error, "chunk header cut off at byte " + std::to_string(pos));
        const std::string_view id = bytes.substr(pos, 4);
        const std::uint32_t chunkSize = be32(data + pos + 4);
        pos += 8;
        // Compared with what is left rather than by adding to `pos`, where a huge chunk size could
        // wrap round.
        if (chunkSize > end - pos)
            return fail(error, std::string(id) + " chunk size " + std::to_string(chunkSize) +
                                   " runs past the end of the FORM (" + std::to_string(end - pos) +
                                   " bytes left)");
        const unsigned char* chunk = data + pos;
        if (id == "BMHD") {
            if (!readIlbmHeader(chunk, chunkSize, header, error))
                return false;
            haveHeader = true;
        } else if (id == "CMAP") {
            // A later CMAP replaces an earlier one. One or two bytes left over at its end are
            // ignored: 8 bytes give 2 colours.
            palette.clear();
            for (std::size_t i = 0; i + 3 <= chunkSize; i += 3)
                palette.push_back(opaque(chunk[i], chunk[i + 1], chunk[i + 2]));
        } else if (id == "CAMG") {
            if (chunkSize >= 4)
                viewModes = be32(chunk);
        } else if (id == "BODY") {
            if (!haveHeader)
                return fail(error, "BODY without a BMHD before it");
            if (viewModes & camgHam)
                return fail(error, "HAM pictures are not supported");
            // Done at BODY rather than at CAMG, so that CMAP and CAMG may come in either order.
            if ((viewModes & camgExtraHalfbrite) && palette.size() >= 32) {
                // The upper 32 colours are the lower 32 at half brightness.
                palette.resize(64);
                // Alpha stays full and odd values round down: 255 becomes 127.
                for (int i = 0; i < 32; ++i)
                    palette[32 + i] = opaque(redOf(palette[i]) / 2, greenOf(palette[i]) / 2,
                                             blueOf(palette[i]) / 2);
            }
            return decodeBody(header, palette, chunk, chunkSize, image, error);
        }
        pos += chunkSize;
        // Chunks start at even offsets, so a 5-byte chunk takes 6. The test against `end` keeps
        // `pos` from passing it.
        if ((chunkSize & 1) && pos < end)
            ++pos;
    }
    return fail(error, haveHeader ? "no BODY chunk" : "no BMHD chunk");
}

// `error` is written only on failure; after a success it holds whatever the caller had in it.
Picture decodeIlbmPicture(std::string_view bytes, std::string* error) {
    Picture image;
    if (!decode(bytes, image, error))
        return {};
    return image;
}

// A file that cannot be read and one that is no valid picture both give the empty picture, without
// a reason.
Picture readIffPicture(std::string_view programPath) {
    const auto bytes = readWholeFile(programPath);
    if (!bytes)
        return {};
    return decodeIlbmPicture(*bytes, nullptr);
}
