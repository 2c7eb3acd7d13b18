#include "platform/decoders/BmpDecode.h"
#include "core/AppError.h"
#include "platform/decoders/FreeImageDecode.h"
#include "platform/decoders/PictureDecoder.h"
#include "tests/platform/decoders/BmpBytes.h"
#include "platform/imagebox/ImageBox.h"

#include <FreeImage.h>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

// Direct-colour BMPs built byte by byte, read by the preview's box and by the
// shared load the load entry takes (8 bits a sample), against the pixels their
// headers and masks say.
using namespace picbasket;

namespace {

struct BmpLayout {
    int width = 2;
    int height = 1; // negative: top-down
    int bpp = 32;
    uint32_t compression = 0;
    int header = 40;
    std::vector<uint32_t> masks;  // R, G, B (, A): after a 40-byte header, else in it
    std::vector<uint32_t> pixels; // top row first
};

using test::put16;
using test::put32;

QByteArray bmpOf(const BmpLayout& s) {
    const int rows = s.height < 0 ? -s.height : s.height;
    const int stride = ((s.width * s.bpp + 31) / 32) * 4;
    const int maskBytes = s.header == 40 ? int(s.masks.size()) * 4 : 0;
    const int offset = 14 + s.header + maskBytes;
    QByteArray b(offset + stride * rows, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(b.size()));
    put32(b, 10, uint32_t(offset));
    put32(b, 14, uint32_t(s.header));
    put32(b, 18, uint32_t(s.width));
    put32(b, 22, uint32_t(s.height));
    put16(b, 26, 1);
    put16(b, 28, uint32_t(s.bpp));
    put32(b, 30, s.compression);
    for (size_t i = 0; i < s.masks.size(); ++i)
        put32(b, 54 + int(i) * 4, s.masks[i]);
    for (int y = 0; y < rows; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const int fileRow = s.height < 0 ? y : rows - 1 - y;
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.pixels[size_t(y * s.width + x)];
            const int at = offset + fileRow * stride + x * s.bpp / 8;
            if (s.bpp == 16)
                put16(b, at, p);
            else
                put32(b, at, p);
        }
    }
    return b;
}

struct BmpCase {
    const char* name;
    BmpLayout layout;
    std::vector<QRgb> want; // top row first, straight alpha
};

const BmpCase Cases[] = {
    {"BI_RGB 32 bits with a zero fourth byte is opaque",
     {2, 1, 32, 0, 40, {}, {0x00FF0000, 0x000000FF}},
     {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
    {"bit fields of 32 bits without an alpha mask are opaque",
     {2, 1, 32, 3, 40, {0xFF0000, 0xFF00, 0xFF}, {0x0000FF00, 0x00102030}},
     {qRgb(0, 255, 0), qRgb(0x10, 0x20, 0x30)}},
    {"bit fields in another channel order take their colours from the masks",
     {2, 1, 32, 3, 40, {0xFF, 0xFF00, 0xFF0000}, {0x000000FF, 0x00FF0000}},
     {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
    {"an alpha mask in a long header gives alpha",
     {2, 1, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x80FF0000, 0x00000000}},
     {qRgba(255, 0, 0, 128), qRgba(0, 0, 0, 0)}},
    {"BI_ALPHABITFIELDS after a 40-byte header gives alpha",
     {1, 1, 32, 6, 40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x40FFFFFF}},
     {qRgba(255, 255, 255, 0x40)}},
    {"16-bit x555: five bits of white are 255, bits repeated downwards",
     {3, 1, 16, 0, 40, {}, {0x7FFF, 0x4210, 0x0000}},
     {qRgb(255, 255, 255), qRgb(132, 132, 132), qRgb(0, 0, 0)}},
    {"16-bit 565 bit fields widen six bits of green by repeating them",
     {3, 1, 16, 3, 40, {0xF800, 0x07E0, 0x001F}, {0xF800, 0x0400, 0x001F}},
     {qRgb(255, 0, 0), qRgb(0, 130, 0), qRgb(0, 0, 255)}},
    {"masks of 2, 3 and 1 bits",
     {1, 1, 16, 3, 40, {0x0030, 0x000E, 0x0001}, {0x002B}},
     {qRgb(170, 182, 255)}},
    {"ten-bit channels keep their high eight and a two-bit alpha",
     {1, 1, 32, 3, 124, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, {0xBFF80000u}},
     {qRgba(255, 128, 0, 170)}},
    {"16-bit bit fields with an alpha bit",
     {2, 1, 16, 3, 56, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0xFC00, 0x03E0}},
     {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 0)}},
    {"a top-down BMP keeps its first row at the top",
     {1, -2, 32, 0, 40, {}, {0x00FF0000, 0x0000FF00}},
     {qRgb(255, 0, 0), qRgb(0, 255, 0)}},
    {"a bottom-up BMP keeps its last stored row at the top",
     {1, 2, 16, 0, 108, {}, {0x7C00, 0x001F}},
     {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
};

QImage shownByBox(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("case.bmp");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ImageBox box;
    box.LoadFromFile(path);
    return box.image().convertToFormat(QImage::Format_ARGB32);
}

QImage shownBySharedLoad(const QByteArray& bytes) {
    const imagebox::FreeImageDib dib = decoders::decodeBitmap(bytes, FIF_BMP);
    return imagebox::pictureOfDib(dib.get(), imagebox::DeepSamples::Reduce)
        .convertToFormat(QImage::Format_ARGB32);
}

void expectPixels(const QImage& image, const BmpCase& c, const char* route) {
    const int w = c.layout.width;
    ASSERT_EQ(image.size(), QSize(w, int(c.want.size()) / w)) << c.name << " (" << route << ")";
    for (size_t i = 0; i < c.want.size(); ++i) {
        const QRgb got = image.pixel(int(i) % w, int(i) / w);
        const QRgb want = c.want[i];
        // Colour under a fully transparent pixel is not shown.
        const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want;
        EXPECT_TRUE(same) << c.name << " (" << route << ") pixel " << i << ": got " << std::hex
                          << got << " want " << want;
    }
}

} // namespace

TEST(BmpDirectColour, PixelsFollowTheHeaderAndMasksOnEveryRoute) {
    for (const BmpCase& c : Cases) {
        const QByteArray bytes = bmpOf(c.layout);
        expectPixels(shownByBox(bytes), c, "preview box");
        expectPixels(shownBySharedLoad(bytes), c, "shared load");
    }
}

TEST(BmpDirectColour, OpaqueFilesGiveNoAlphaChannel) {
    // The box and the batch keep an alpha channel when the picture has one: an
    // opaque BMP must not bring one, or a lossless JPEG 2000 gets a fourth
    // component.
    EXPECT_FALSE(shownByBox(bmpOf(Cases[0].layout)).isNull());
    QTemporaryDir dir;
    QFile file(dir.filePath("opaque.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bmpOf(Cases[0].layout));
    file.close();
    ImageBox box;
    box.LoadFromFile(file.fileName());
    EXPECT_FALSE(box.image().hasAlphaChannel());
}

TEST(BmpDirectColourCorrupt, ImpossibleMasksAndCutDataAreRefusedWithAMessage) {
    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    BmpLayout holed{1, 1, 32, 3, 40, {0xFF00FF, 0xFF00, 0xFF}, {0}};
    BmpLayout wide{1, 1, 16, 3, 40, {0x1F0000, 0x07E0, 0x001F}, {0}};
    BmpLayout missingMasks{1, 1, 32, 3, 40, {}, {0}};
    QByteArray cut = bmpOf({4, 4, 32, 0, 40, {}, std::vector<uint32_t>(16, 0)});
    cut.chop(8);
    const Bad cases[] = {
        {"a mask with a hole", bmpOf(holed)},
        {"a 16-bit mask past 16 bits", bmpOf(wide)},
        {"bit fields without their masks", bmpOf(missingMasks)},
        {"pixel data cut short", cut},
    };
    for (const Bad& bad : cases) {
        try {
            decoders::decodeBmp(bad.bytes);
            ADD_FAILURE() << bad.name << " was decoded";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), err::Unexpected) << bad.name;
            EXPECT_FALSE(e.description().isEmpty()) << bad.name;
        }
        EXPECT_THROW(decoders::decodePicture(bad.bytes, {FIF_BMP}), AppError) << bad.name;
    }
}
