#include "core/AppError.h"
#include "platform/decoders/BmpDecode.h"
#include "platform/decoders/FreeImageDecode.h"
#include "platform/decoders/PictureDecoder.h"
#include "tests/platform/decoders/BmpBytes.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <vector>

// Palette and 24-bit BMPs built byte by byte (whole rows and run-length codes, the
// Windows and OS/2 headers), read by the shared load every route takes, against
// the pixels their bytes say; and damaged ones handed to the BMP decoder itself,
// without the structure check in front of it.
using namespace picbasket;

namespace {

constexpr QRgb Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF,
               White = 0xFFFFFFFF;

struct PaletteBmp {
    int width = 2;
    int height = 1; // negative: top-down
    int bpp = 8;
    uint32_t compression = 0;
    int header = 40; // 12: the OS/2 header with entries of 3 bytes
    std::vector<QRgb> palette;
    QByteArray data; // rows as stored, or the run-length stream
    uint32_t coloursUsed = 0;
};

using test::put16;
using test::put32;

QByteArray bmpOf(const PaletteBmp& s) {
    const int entry = s.header == 12 ? 3 : 4;
    const int offset = 14 + s.header + int(s.palette.size()) * entry;
    QByteArray b(offset, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, uint32_t(offset));
    put32(b, 14, uint32_t(s.header));
    if (s.header == 12) {
        put16(b, 18, uint32_t(s.width));
        put16(b, 20, uint32_t(s.height));
        put16(b, 22, 1);
        put16(b, 24, uint32_t(s.bpp));
    } else {
        put32(b, 18, uint32_t(s.width));
        put32(b, 22, uint32_t(s.height));
        put16(b, 26, 1);
        put16(b, 28, uint32_t(s.bpp));
        put32(b, 30, s.compression);
        put32(b, 46, s.coloursUsed);
    }
    for (size_t i = 0; i < s.palette.size(); ++i) {
        const int at = 14 + s.header + int(i) * entry;
        b[at] = char(qBlue(s.palette[i]));
        b[at + 1] = char(qGreen(s.palette[i]));
        b[at + 2] = char(qRed(s.palette[i]));
    }
    b += s.data;
    put32(b, 2, uint32_t(b.size()));
    return b;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

const std::vector<QRgb> Four = {Black, Red, Green, Blue};

struct Case {
    const char* name;
    PaletteBmp bmp;
    std::vector<QRgb> want; // top row first
};

const Case Cases[] = {
    {"RLE8: a run, an end of line, an absolute run, a delta and the end",
     {4, 3, 8, 1, 40, Four,
      bytes({3, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 0, 1})},
     {Black, Black, Black, Black, Red, Green, Blue, Black, Green, Green, Green, Black}},
    {"RLE8: a delta moves the pen right and up before the next run",
     {4, 3, 8, 1, 40, Four, bytes({2, 1, 0, 2, 1, 1, 1, 3, 0, 0, 1, 2, 0, 1})},
     {Green, Black, Black, Black, Black, Black, Black, Blue, Red, Red, Black, Black}},
    {"RLE4: a delta moves the pen to the next row, past the middle",
     {4, 2, 4, 2, 40, Four, bytes({1, 0x10, 0, 2, 2, 1, 1, 0x30, 0, 1})},
     {Black, Black, Black, Blue, Red, Black, Black, Black}},
    {"RLE4: a run alternates its two nibbles, an odd absolute run is padded",
     {5, 2, 4, 2, 40, Four, bytes({5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 2, 0x00, 0, 1})},
     {Blue, Red, Green, Black, Black, Red, Green, Red, Green, Red}},
    {"a run on into the row's padding draws only the row",
     {3, 1, 8, 1, 40, Four, bytes({4, 1, 0, 1})},
     {Red, Red, Red}},
    {"a top-down run-length picture starts at the top",
     {2, -2, 8, 1, 40, Four, bytes({2, 1, 0, 0, 2, 2, 0, 1})},
     {Red, Red, Green, Green}},
    {"the OS/2 header of 12 bytes has palette entries of 3 bytes",
     {2, 1, 8, 0, 12, Four, bytes({1, 2, 0, 0})},
     {Red, Green}},
    {"1-bit rows, top-down",
     {3, -2, 1, 0, 40, {Black, White}, bytes({0xA0, 0, 0, 0, 0x40, 0, 0, 0})},
     {White, Black, White, Black, White, Black}},
    {"4-bit rows under a version 5 header",
     {3, 1, 4, 0, 124, Four, bytes({0x31, 0x20, 0, 0})},
     {Blue, Red, Green}},
    {"indices past a palette of two colours are black",
     {2, 1, 8, 0, 40, {Red, Green}, bytes({1, 3, 0, 0}), 2},
     {Green, Black}},
    {"24-bit rows are blue, green, red",
     {2, 1, 24, 0, 40, {}, bytes({0xFF, 0, 0, 0, 0xFF, 0, 0, 0})},
     {Blue, Green}},
};

QImage shownBySharedLoad(const QByteArray& bytes) {
    const imagebox::FreeImageDib dib = decoders::decodeBitmap(bytes, FIF_BMP);
    return imagebox::pictureOfDib(dib.get(), imagebox::DeepSamples::Reduce)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(BmpPalette, PixelsFollowThePaletteAndTheRuns) {
    for (const Case& c : Cases) {
        const QImage image = shownBySharedLoad(bmpOf(c.bmp));
        const int w = c.bmp.width;
        ASSERT_EQ(image.size(), QSize(w, int(c.want.size()) / w)) << c.name;
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(image.pixel(int(i) % w, int(i) / w), c.want[i])
                << c.name << ", pixel " << i << std::hex << ": got " << image.pixel(int(i) % w, int(i) / w);
    }
}

// The decoder bounds every read and every pen move itself, whether or not a
// structure check ran before it.
TEST(BmpPaletteCorrupt, DamagedRunsAndRowsAreRefusedWithAMessage) {
    PaletteBmp cutRows{4, 4, 8, 0, 40, Four, QByteArray(8, '\1')};
    PaletteBmp offsetPast{2, 1, 8, 0, 40, Four, bytes({1, 2, 0, 0})};
    QByteArray pastEnd = bmpOf(offsetPast);
    put32(pastEnd, 10, uint32_t(pastEnd.size() + 16));
    QByteArray huffman = bmpOf({8, 1, 1, 3, 64, {Black, White}, bytes({0, 0, 0, 0})});
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"a run past the row's padding", bmpOf({3, 1, 8, 1, 40, Four, bytes({5, 1, 0, 1})})},
        {"a row below the bottom", bmpOf({2, 1, 8, 1, 40, Four, bytes({1, 1, 0, 0, 1, 1, 0, 1})})},
        {"a delta below the bottom", bmpOf({2, 1, 8, 1, 40, Four, bytes({0, 2, 0, 5, 1, 1, 0, 1})})},
        {"codes without their end", bmpOf({2, 2, 8, 1, 40, Four, bytes({2, 1, 0, 0, 2, 1})})},
        {"an absolute run past the file", bmpOf({8, 1, 8, 1, 40, Four, bytes({0, 8, 1, 2})})},
        {"an RLE4 run in 8-bit pixels", bmpOf({2, 1, 8, 2, 40, Four, bytes({2, 0x11, 0, 1})})},
        {"rows cut short", bmpOf(cutRows)},
        {"pixels past the file", pastEnd},
        {"Huffman coding", huffman},
        {"no header", QByteArray("BM", 2)},
    };
    for (const auto& row : rows) {
        try {
            decoders::decodeBmp(row.bytes);
            ADD_FAILURE() << row.name << " was decoded";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), err::Unexpected) << row.name;
            EXPECT_TRUE(e.description().contains("BMP")) << row.name << ": " << e.description().toStdString();
        }
        EXPECT_THROW(decoders::decodePicture(row.bytes, {FIF_BMP}), AppError) << row.name;
    }
}
