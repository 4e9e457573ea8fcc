// The IFF ILBM reader on the committed images, on hand-built pictures with
// known pixels, and on damaged files; and the image loaders by program path.
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "host/assigns.h"
#include "ui/images.h"

// Tests the ILBM reader by writing its input here: an IlbmPicture holds colour indices and a
// palette, ilbm() turns it into the bytes of a FORM, decodeExact() runs the reader on them, and
// expectPixels() compares the result with the same IlbmPicture. The damaged files are built from
// the same chunk writers, with one thing wrong in each, and must give a null image and a reason.
// Images on disk are read whole and checked against their text sources. The last tests go through
// program paths, which need the assigns that the fixture sets up first.
static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Decodes from a heap block of exactly the input's size, so that a read past
// the end is caught by the address sanitizer.
static QImage decodeExact(const std::string& bytes, std::string* error) {
    // A std::string keeps a zero after its last byte, which would hide a read one past the end;
    // this block has no such spare byte. An empty input gets one byte of memory but still a view
    // of length 0.
    std::unique_ptr<char[]> block(new char[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    // The block is freed on return, so the image handed back must not refer to the input's memory.
    return decodeIlbm(std::string_view(block.get(), bytes.size()), error);
}

// ------------------------------------------------------------ a writer

static std::string be16(int v) {
    // High byte first: 5000 is 0x1388 and gives 0x13, 0x88. Only the low 16 bits are kept.
    return {char(v >> 8 & 0xFF), char(v & 0xFF)};
}
static std::string be32(std::uint32_t v) {
    return be16(int(v >> 16)) + be16(int(v & 0xFFFF));
}
// The size field counts the data without its pad byte: chunk("ANNO", "odd") says 3 but takes 12
// bytes, 8 of header, 3 of data and 1 of padding. The id must have four characters.
static std::string chunk(const std::string& id, const std::string& data) {
    return id + be32(std::uint32_t(data.size())) + data +
           (data.size() % 2 ? std::string(1, '\0') : "");
}
// The size counts the four bytes of "ILBM" and the chunks with their padding, but not the first
// eight bytes, so a whole file is this size plus 8.
static std::string form(const std::string& chunks) {
    return "FORM" + be32(std::uint32_t(4 + chunks.size())) + "ILBM" + chunks;
}

// The cases fill this by position, so the order of the fields matters: a field inserted in the
// middle shifts the values of each case. indices needs width * height entries, as body() and
// expectPixels() index it without a check.
struct IlbmPicture {
    int width;
    int height;
    int planes;
    int masking = 0; // 0 none, 1 mask plane, 2 transparent colour
    int compression = 0;
    int transparentColour = 0;
    std::vector<int> indices; // row by row; -1: transparent (mask bit 0 or the transparent colour)
    std::vector<QRgb> palette;
};

// Gives 20 bytes. The sum starts with a string, so each char after it is appended as one byte; two
// chars added to each other first would be summed as numbers.
static std::string bmhd(const IlbmPicture& p) {
    return be16(p.width) + be16(p.height) + be16(0) + be16(0) + char(p.planes) + char(p.masking) +
           char(p.compression) + char(0) + be16(p.transparentColour) + char(10) + char(11) +
           be16(p.width) + be16(p.height);
}

static std::string cmap(const std::vector<QRgb>& palette) {
    std::string data;
    for (QRgb c : palette)
        data += {char(qRed(c)), char(qGreen(c)), char(qBlue(c))};
    return data;
}

// PackBits of one plane row: repeats of two or more, literals otherwise.
static std::string byteRun1(const std::string& row) {
    std::string out;
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out += char(1 - int(run));
            out += row[i];
            i += run;
        } else {
            std::size_t start = i;
            // Stops before the next pair of equal bytes, which the outer loop then writes as a
            // repeat. At least one byte is taken, since a run of 1 means the next byte differs or
            // there is none; so the length less one cannot wrap below zero.
            while (i < row.size() && i - start < 128 &&
                   !(i + 1 < row.size() && row[i + 1] == row[i]))
                ++i;
            out += char(i - start - 1);
            out += row.substr(start, i - start);
        }
    }
    return out;
}

static std::string body(const IlbmPicture& p) {
    // Rows are rounded up to whole 16-bit words: 2 pixels take 2 bytes, 17 pixels take 4.
    const int rowBytes = (p.width + 15) / 16 * 2;
    std::string out;
    for (int y = 0; y < p.height; ++y) {
        // A mask plane is written as one more plane after the colour planes of the same row, so in
        // the loop plane == p.planes is reached only when masking is 1.
        const int rows = p.planes + (p.masking == 1 ? 1 : 0);
        for (int plane = 0; plane < rows; ++plane) {
            std::string row(rowBytes, '\0');
            for (int x = 0; x < p.width; ++x) {
                int index = p.indices[y * p.width + x];
                const bool opaque = index >= 0;
                // A transparent pixel still needs colour bits: the transparent colour's index when
                // masking is 2, otherwise 0, where the mask bit tells it from a real index 0.
                if (!opaque)
                    index = p.masking == 2 ? p.transparentColour : 0;
                // Each plane holds one bit of the index, the lowest in plane 0. For the pixels 200
                // and 7, plane 0 gets the bits 0 and 1. The leftmost pixel is the top bit of its
                // byte, so that row starts with 0x40.
                const bool bit = plane == p.planes ? opaque : ((index >> plane) & 1) != 0;
                if (bit)
                    row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
            }
            // Each plane row is packed on its own, so no run goes from one row into the next.
            out += p.compression == 1 ? byteRun1(row) : row;
        }
    }
    return out;
}

// The extra chunks go between BMHD and CMAP, so a CAMG passed here stands before the BODY.
static std::string ilbm(const IlbmPicture& p, const std::string& extraChunks = "") {
    return form(chunk("BMHD", bmhd(p)) + extraChunks + chunk("CMAP", cmap(p.palette)) +
                chunk("BODY", body(p)));
}

// A failed ASSERT leaves only this function; the caller goes on, and its check of the error text
// then shows the reader's reason.
static void expectPixels(const QImage& image, const IlbmPicture& p) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    ASSERT_EQ(image.width(), p.width);
    ASSERT_EQ(image.height(), p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int index = p.indices[y * p.width + x];
            // A transparent pixel must be zero in all four channels, not only in alpha.
            const QRgb expected = index < 0 ? qRgba(0, 0, 0, 0) : p.palette[index] | 0xFF000000u;
            EXPECT_EQ(image.pixel(x, y), expected) << "at " << x << "," << y;
        }
}

// Red rises, blue falls and green steps by 37 modulo 256, so mixed-up channels show: entry 1 of 8
// is (36, 37, 219). Needs at least two colours, because it divides by colours - 1.
static std::vector<QRgb> greyRamp(int colours) {
    std::vector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(
            qRgb(i * 255 / (colours - 1), (i * 37) & 0xFF, 255 - i * 255 / (colours - 1)));
    return palette;
}

// ------------------------------------------------------------ good pictures

struct IlbmGoodCase {
    const char* name;
    IlbmPicture picture;
    std::string extraChunks;
};

// Other tests take pictures from this list by position, number 0 for the trailing bytes and number
// 3 for basePicture(), so new cases belong at the end.
static std::vector<IlbmGoodCase> goodCases() {
    std::vector<IlbmGoodCase> cases;
    cases.push_back({"one plane, uncompressed",
                     {2, 2, 1, 0, 0, 0, {1, 0, 0, 1}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}},
                     ""});
    cases.push_back({"eight planes, ByteRun1, mask plane",
                     {2, 2, 8, 1, 1, 0, {200, 7, -1, 255}, greyRamp(256)},
                     ""});
    // The -1 is stored as index 9, the transparent colour, and must come back transparent. A plain
    // 9 among the indices would come back the same way, so the opaque pixels use others.
    cases.push_back({"eight planes, uncompressed, transparent colour",
                     {2, 2, 8, 2, 0, 9, {-1, 128, 254, 0}, greyRamp(256)},
                     ""});
    // 17 pixels make two words a row, and the long runs of one colour
    // compress to repeats while the ramp stays literal.
    IlbmPicture wide{17, 3, 3, 1, 1, 0, {}, greyRamp(8)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 17; ++x)
            wide.indices.push_back(y == 0 ? x % 8 : y == 1 ? 5 : (x < 3 ? -1 : 2));
    cases.push_back({"three planes, two words a row, ByteRun1", wide, ""});
    // An odd-sized unknown chunk is followed by its pad byte, and a CMAP of
    // three colours (nine bytes) is padded too.
    cases.push_back({"odd chunks are padded",
                     {2, 1, 2, 0, 1, 0, {2, 1}, {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)}},
                     chunk("ANNO", "odd") + chunk("CAMG", be32(0))});
    return cases;
}

TEST(IlbmReader, DecodesHandBuiltPictures) {
    for (const IlbmGoodCase& c : goodCases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        expectPixels(decodeExact(ilbm(c.picture, c.extraChunks), &error), c.picture);
        EXPECT_EQ(error, "");
    }
}

TEST(IlbmReader, ExtraHalfbriteDoublesThePalette) {
    // Index 40 is 32 + 8, past the 32 colours of the palette, and stands for entry 8 at half
    // brightness: (65, 40, 190) becomes (32, 20, 95).
    IlbmPicture p{2, 1, 6, 0, 0, 0, {8, 40}, greyRamp(32)};
    std::string error;
    const QImage image = decodeExact(ilbm(p, chunk("CAMG", be32(0x80))), &error);
    ASSERT_FALSE(image.isNull()) << error;
    EXPECT_EQ(image.pixel(0, 0), p.palette[8] | 0xFF000000u);
    EXPECT_EQ(image.pixel(1, 0),
              qRgb(qRed(p.palette[8]) / 2, qGreen(p.palette[8]) / 2, qBlue(p.palette[8]) / 2));
}

TEST(IlbmReader, IgnoresBytesAfterTheForm) {
    // The FORM's size ends before the added text. The null pointer checks that a caller may leave
    // out the error text when the picture is good.
    const IlbmPicture p = goodCases()[0].picture;
    expectPixels(decodeExact(ilbm(p) + "trailing", nullptr), p);
}

// ------------------------------------------------------------ the committed images

// A pixel map source from tools/images: "colour C RRGGBB|transparent"
// lines, then "pixels" and one text line a row.
struct IlbmPixelMap {
    std::vector<std::string> rows;
    std::map<char, QRgb> colours; // transparent as 0
};

// Once "pixels" is seen, each line that isn't empty is a row, even one that starts with "colour ".
// Before that, other lines are skipped. A file that can't be opened gives an empty map, which the
// caller catches by its count of rows.
static IlbmPixelMap readPixelMap(const std::string& path) {
    IlbmPixelMap map;
    std::istringstream in(readFile(path));
    std::string line;
    bool pixels = false;
    while (std::getline(in, line)) {
        if (pixels) {
            if (!line.empty())
                map.rows.push_back(line);
        } else if (line.rfind("colour ", 0) == 0) {
            // The key is the one character at position 7 and the value starts at 9. With no space
            // after the value, find() gives npos and the count is huge, which substr() cuts to the
            // end of the line.
            const std::string value = line.substr(9, line.find(' ', 9) - 9);
            map.colours[line[7]] = value == "transparent"
                                       ? qRgba(0, 0, 0, 0)
                                       : 0xFF000000u | QRgb(std::stoul(value, nullptr, 16));
        } else if (line == "pixels") {
            pixels = true;
        }
    }
    return map;
}

TEST(IlbmReader, CommittedImagesMatchTheirSources) {
    struct Image {
        const char* name;
        int width;
        int height;
    };
    const Image images[] = {
        {"broken", 36, 28},        {"delete", 36, 28},       {"hide", 36, 28},
        {"prefer", 36, 28},        {"working", 36, 28},      {"prefer_small", 11, 11},
        {"working_small", 11, 11}, {"broken_small", 11, 11}, {"prefs_small", 11, 11},
    };
    for (const Image& image : images) {
        SCOPED_TRACE(image.name);
        std::string error;
        const QImage decoded = decodeExact(
            readFile(std::string(JOYLARK_IMAGES_DIR "/") + image.name + ".iff"), &error);
        ASSERT_FALSE(decoded.isNull()) << error;
        EXPECT_EQ(decoded.size(), QSize(image.width, image.height));
        // Two opposite corners must be transparent, a check that does not depend on the text
        // source.
        for (QPoint corner : {QPoint(0, 0), QPoint(image.width - 1, image.height - 1)})
            EXPECT_EQ(qAlpha(decoded.pixel(corner)), 0);

        const IlbmPixelMap source =
            readPixelMap(std::string(JOYLARK_IMAGES_DIR "/../tools/images/") + image.name + ".txt");
        // Has to stop the test here: the loop below indexes rows by the image's height.
        ASSERT_EQ(int(source.rows.size()), image.height);
        // Counted, so that a wrong picture gives one failure and not up to 1008 for 36 by 28
        // pixels. A character without a colour line, or a row too short, makes at() throw, which
        // also fails the test.
        int mismatches = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (decoded.pixel(x, y) != source.colours.at(source.rows[y].at(x)))
                    ++mismatches;
        EXPECT_EQ(mismatches, 0);
    }
}

// ------------------------------------------------------------ damaged files

// A picture with a mask plane, ByteRun1 and two words a row, the base of the
// damaged files.
static IlbmPicture basePicture() {
    return goodCases()[3].picture;
}

struct IlbmDamagedCase {
    const char* name;
    std::string bytes;
};

static std::vector<IlbmDamagedCase> damagedCases() {
    const IlbmPicture base = basePicture();
    const std::string good = ilbm(base);
    std::vector<IlbmDamagedCase> cases;
    // Changes only what the header says; palette and pixel data stay those of the base. The body
    // must not be built from the changed picture, since a width of 5000 would make body() read far
    // past the 51 indices.
    auto withHeader = [&](auto change) {
        IlbmPicture p = base;
        change(p);
        return form(chunk("BMHD", bmhd(p)) + chunk("CMAP", cmap(base.palette)) +
                    chunk("BODY", body(base)));
    };

    cases.push_back({"empty", ""});
    // Overwrites "FORM" and the first two bytes of its size, leaving the length as it was.
    cases.push_back({"not IFF", "GIF89a" + good.substr(6)});
    cases.push_back({"not ILBM", good.substr(0, 8) + "8SVX" + good.substr(12)});
    std::string bigForm = good;
    // The right value is good.size() - 8, so this claims eight bytes more than there are.
    bigForm.replace(4, 4, be32(std::uint32_t(good.size())));
    cases.push_back({"FORM size larger than the file", bigForm});
    std::string hugeForm = good;
    // Catches a sum done in 32 bits: 0xFFFFFFFF + 8 wraps to 7 and would seem to fit the file.
    hugeForm.replace(4, 4, be32(0xFFFFFFFFu));
    cases.push_back({"FORM size near 4 GB", hugeForm});
    std::string tinyForm = good;
    // A size of 2 can't hold the four-byte type; taking 4 from it unsigned would wrap to a huge
    // number.
    tinyForm.replace(4, 4, be32(2));
    cases.push_back({"FORM size below its type", tinyForm});
    // The FORM size is right here; only the CMAP claims 1000 bytes where 24 follow.
    cases.push_back({"chunk runs past the FORM",
                     form(chunk("BMHD", bmhd(base)) + "CMAP" + be32(1000) + cmap(base.palette))});
    cases.push_back(
        {"chunk header cut off by the FORM size", form(chunk("BMHD", bmhd(base)) + "CMA")});
    cases.push_back(
        {"BMHD missing", form(chunk("CMAP", cmap(base.palette)) + chunk("BODY", body(base)))});
    cases.push_back(
        {"BODY before BMHD", form(chunk("CMAP", cmap(base.palette)) + chunk("BODY", body(base)) +
                                  chunk("BMHD", bmhd(base)))});
    cases.push_back(
        {"BODY missing", form(chunk("BMHD", bmhd(base)) + chunk("CMAP", cmap(base.palette)))});
    // Ten of the twenty bytes remain, which ends the header just before the compression byte.
    cases.push_back(
        {"BMHD too short", form(chunk("BMHD", bmhd(base).substr(0, 10)) +
                                chunk("CMAP", cmap(base.palette)) + chunk("BODY", body(base)))});
    const std::string fullBody = body(base);
    // The last packed row is a header 3 and four bytes. Without its last three bytes, the header
    // still asks for four and finds one.
    cases.push_back(
        {"BODY too short", form(chunk("BMHD", bmhd(base)) + chunk("CMAP", cmap(base.palette)) +
                                chunk("BODY", fullBody.substr(0, fullBody.size() - 3)))});
    IlbmPicture plain = base;
    plain.compression = 0;
    const std::string plainBody = body(plain);
    // The full data is 3 rows of 4 planes of 4 bytes, 48 in all. With 47 the chunk gets a pad
    // byte, so 48 bytes are there again, and only the chunk's size shows that the last isn't data.
    cases.push_back({"uncompressed BODY too short",
                     form(chunk("BMHD", bmhd(plain)) + chunk("CMAP", cmap(base.palette)) +
                          chunk("BODY", plainBody.substr(0, plainBody.size() - 1)))});
    // Rows are four bytes; a repeat of five and a literal of five overrun.
    const std::string overrunRepeat = std::string(1, char(-4)) + "\x55";
    const std::string overrunLiteral = std::string(1, char(4)) + "abcde";
    // The header -4 means five repeats and 4 means five literals. The good body follows, so the
    // data does not run out and the row's end is the only limit broken.
    for (const std::string& run : {overrunRepeat, overrunLiteral})
        cases.push_back({"ByteRun1 run overruns a row",
                         form(chunk("BMHD", bmhd(base)) + chunk("CMAP", cmap(base.palette)) +
                              chunk("BODY", run + fullBody))});
    cases.push_back({"ByteRun1 literal past the BODY",
                     form(chunk("BMHD", bmhd(base)) + chunk("CMAP", cmap(base.palette)) +
                          chunk("BODY", std::string(1, char(3)) + "ab"))});
    // The header asks for four copies of a byte that lies outside the chunk's size; the pad byte
    // after it must not be taken for it.
    cases.push_back({"ByteRun1 repeat without its byte",
                     form(chunk("BMHD", bmhd(base)) + chunk("CMAP", cmap(base.palette)) +
                          chunk("BODY", std::string(1, char(-3))))});
    cases.push_back({"0 planes", withHeader([](IlbmPicture& p) { p.planes = 0; })});
    cases.push_back({"9 planes", withHeader([](IlbmPicture& p) { p.planes = 9; })});
    cases.push_back({"24 planes", withHeader([](IlbmPicture& p) { p.planes = 24; })});
    cases.push_back({"width 0", withHeader([](IlbmPicture& p) { p.width = 0; })});
    cases.push_back({"height 0", withHeader([](IlbmPicture& p) { p.height = 0; })});
    cases.push_back({"width 5000", withHeader([](IlbmPicture& p) { p.width = 5000; })});
    // Read as a signed 16-bit number this height would be -1.
    cases.push_back({"height 65535", withHeader([](IlbmPicture& p) { p.height = 65535; })});
    cases.push_back({"compression 2", withHeader([](IlbmPicture& p) { p.compression = 2; })});
    cases.push_back({"masking 4", withHeader([](IlbmPicture& p) { p.masking = 4; })});
    IlbmPicture fewColours = base;
    fewColours.palette.resize(5); // index 5 and above are used
    cases.push_back({"CMAP too short", ilbm(fewColours)});
    cases.push_back({"CMAP missing", form(chunk("BMHD", bmhd(base)) + chunk("BODY", body(base)))});
    // CAMG itself is no reason to refuse: other tests expect pictures with the values 0 and 0x80
    // to decode.
    cases.push_back({"HAM", form(chunk("BMHD", bmhd(base)) + chunk("CAMG", be32(0x800)) +
                                 chunk("CMAP", cmap(base.palette)) + chunk("BODY", body(base)))});
    return cases;
}

TEST(IlbmReader, RejectsDamagedFiles) {
    for (const IlbmDamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(decodeExact(c.bytes, &error).isNull());
        EXPECT_NE(error, "");
    }
}

TEST(IlbmReader, RejectsEveryTruncation) {
    const std::string good = ilbm(basePicture());
    // Even the last byte counts: the FORM size covers all chunks and their padding, so a file one
    // byte short is already smaller than it claims.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        std::string error;
        EXPECT_TRUE(decodeExact(good.substr(0, length), &error).isNull());
        EXPECT_NE(error, "");
    }
}

// Every byte of real files changed to a few values: the reader either
// rejects the file with a reason or gives a picture of a sane size, and
// never reads outside the input (checked by the sanitizer build).
TEST(IlbmReader, SurvivesChangedBytes) {
    std::vector<std::string> files = {ilbm(basePicture()), readFile(JOYLARK_IMAGES_DIR "/hide.iff"),
                                      readFile(JOYLARK_IMAGES_DIR "/prefs_small.iff")};
    for (const std::string& file : files) {
        // readFile() gives an empty string for a file it can't open, and the loop below would then
        // pass without testing anything.
        ASSERT_FALSE(file.empty());
        for (std::size_t at = 0; at < file.size(); ++at)
            for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                // Starts from the good file each time, so that exactly one position is touched.
                std::string changed = file;
                changed[at] = char(value);
                std::string error;
                const QImage image = decodeExact(changed, &error);
                if (image.isNull()) {
                    EXPECT_NE(error, "") << "byte " << at << " = " << int(value);
                } else {
                    // 4096 is the largest side a decoded picture may have here, whatever size the
                    // changed header claims; the damaged cases have a width of 5000 refused.
                    EXPECT_LE(image.width(), 4096);
                    EXPECT_LE(image.height(), 4096);
                    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
                }
            }
    }
}

// ------------------------------------------------------------ loaders

class ImageLoaders : public testing::Test {
  protected:
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before a loader opens them. bad.png has the right signature and nothing valid after it, so a
    // check of the signature alone would not refuse it.
    void SetUp() override {
        temp = makeTempDir("joylark-images");
        std::ofstream(temp + "/cut.iff", std::ios::binary)
            << readFile(JOYLARK_IMAGES_DIR "/hide.iff").substr(0, 100);
        std::ofstream(temp + "/bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
        setAssign("IMGTEST", temp);
        setAssign("IMGSRC", JOYLARK_IMAGES_DIR);
    }
    void TearDown() override {
        setAssign("IMGTEST", "");
        setAssign("IMGSRC", "");
        std::remove((temp + "/cut.iff").c_str());
        std::remove((temp + "/bad.png").c_str());
        // Comes last, since a directory can be removed only when empty; a file added in SetUp must
        // be removed above as well.
        std::remove(temp.c_str());
    }
    std::string temp;
};

TEST_F(ImageLoaders, LoadByProgramPath) {
    const QPixmap button = loadIffImage("IMGSRC:hide.iff");
    EXPECT_EQ(button.size(), QSize(36, 28));
    EXPECT_TRUE(button.hasAlphaChannel());
    const QPixmap logo = loadPngImage("IMGSRC:xmame.png");
    EXPECT_EQ(logo.size(), QSize(240, 48));
}

TEST_F(ImageLoaders, FailWithANullImage) {
    // One path for each way to fail: no such file, a file cut short, an assign the fixture does
    // not set, and a file that exists but is a PNG.
    const char* iffPaths[] = {"IMGSRC:missing.iff", "IMGTEST:cut.iff", "NOSUCHASSIGN:hide.iff",
                              "IMGSRC:xmame.png"};
    for (const char* path : iffPaths)
        EXPECT_TRUE(loadIffImage(path).isNull()) << path;
    const char* pngPaths[] = {"IMGSRC:missing.png", "IMGTEST:bad.png", "NOSUCHASSIGN:xmame.png"};
    for (const char* path : pngPaths)
        EXPECT_TRUE(loadPngImage(path).isNull()) << path;
}
