// TIFF pages whose pixels the decode once got wrong, and pages whose tags claim far
// more than their data holds, through the entries a user reaches: the image box,
// the load entry (full size and thumbnail) and the page split's reduced decode.
// Expected pixels are computed by hand from what the fixture stores, or read by
// ImageMagick's convert.
#include "core/AppError.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/decoders/FreeImageDecode.h"
#include "platform/decoders/PictureDecoder.h"
#include "platform/decoders/TiffBandReader.h"
#include "platform/imagebox/ImageBox.h"
#include "platform/imagebox/TiffPageCopy.h"
#include "tests/common/DamagedImageFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/loading/RouteInChild.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <vector>

namespace picbasket::test {
namespace {

// One page: its tags, and its samples as `sample(x, y, s)`, stored as the tags say.
struct Page {
    uint32_t width = 40, height = 10;
    uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    uint16_t extra = 0xFFFF; // EXTRASAMPLES kind of the last sample; none when 0xFFFF
    uint16_t format = SAMPLEFORMAT_UINT;
    uint32_t rowsPerStrip = 4;
    bool webpLossless = true;
    std::function<double(uint32_t x, uint32_t y, int s)> sample;
};

void putSample(uint8_t* at, const Page& p, double v) {
    if (p.format == SAMPLEFORMAT_IEEEFP) {
        const float f = float(v);
        std::memcpy(at, &f, 4);
    } else if (p.bits == 16) {
        const uint16_t w = uint16_t(v);
        std::memcpy(at, &w, 2);
    } else {
        *at = uint8_t(v);
    }
}

bool writePage(const QString& path, const Page& p) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, p.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
    if (p.compression == COMPRESSION_WEBP)
        TIFFSetField(tif, TIFFTAG_WEBP_LOSSLESS, p.webpLossless ? 1 : 0);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, p.format);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip);
    if (p.extra != 0xFFFF) {
        const uint16_t kinds[] = {p.extra};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    const bool planes = p.planar == PLANARCONFIG_SEPARATE;
    const size_t bytes = p.bits / 8, perPixel = planes ? 1 : p.samples;
    std::vector<uint8_t> row(size_t(p.width) * perPixel * bytes);
    bool ok = true;
    for (int plane = 0; plane < (planes ? p.samples : 1) && ok; ++plane)
        for (uint32_t y = 0; y < p.height && ok; ++y) {
            for (uint32_t x = 0; x < p.width; ++x)
                for (size_t s = 0; s < perPixel; ++s)
                    putSample(row.data() + (x * perPixel + s) * bytes, p,
                              p.sample(x, y, planes ? plane : int(s)));
            ok = TIFFWriteScanline(tif, row.data(), y, uint16_t(plane)) >= 0;
        }
    TIFFClose(tif);
    return ok;
}

QImage boxPicture(const QString& path) {
    ImageBox box;
    box.LoadFromFile(path);
    return box.Picture();
}

// The load entry on the file named ".tif" (the GDI+ stand-in's route) or ".pcx"
// (the FreeImage route, which follows the content).
const char* const loadNames[] = {".tif", ".pcx"};

QImage loadPicPicture(const QString& path, const char* name = ".tif",
                      int32_t mode = sizemode::Original, int side = -1) {
    const QString named = path + "-entry" + name;
    QFile::remove(named);
    QFile::copy(path, named);
    int32_t w = 0, h = 0;
    return LoadPic(named, mode, side, side, 0xFFFFFF, w, h);
}

// What the page split does for a page's thumbnail: the reduced decode where the
// layout allows, else the whole page.
QImage splitPageThumbnail(const QByteArray& page) {
    QImage picture = imagebox::reducedTiffPage(page, 0, 64, 64);
    return picture.isNull() ? decoders::decodePicture(page, {FIF_TIFF, 0}).image : picture;
}

// A file the program refuses on every TIFF route: the box (file and memory), the
// load entry in each size mode, the page split's copy and reduced decode.
void expectRefusedEverywhere(const QString& path) {
    const QByteArray bytes = fileBytes(path);
    ImageBox box;
    EXPECT_THROW(box.LoadFromFile(path), AppError);
    EXPECT_THROW(box.LoadFromMemory(ImageBox::FormatTiff, bytes), AppError);
    for (const char* name : loadNames)
        for (int mode : {sizemode::Original, sizemode::Fit, sizemode::Box})
            EXPECT_TRUE(
                loadPicPicture(path, name, mode, mode == sizemode::Original ? -1 : 48).isNull())
                << name << " in size mode " << mode;
    EXPECT_THROW(splitPageThumbnail(bytes), AppError);
    const QByteArray copy = imagebox::copyTiffPage(bytes, 0);
    if (!copy.isEmpty()) {
        EXPECT_THROW(splitPageThumbnail(copy), AppError);
    }
}

// A checked-in fuzz finding without its route byte.
QString finding(const TempAppFolder& folder, const char* name) {
    const QByteArray bytes =
        fileBytes(testDataFolder() + "/fuzz/imagebox/" + QString::fromLatin1(name)).mid(1);
    const QString path = folder.file(QString::fromLatin1(name));
    EXPECT_TRUE(writeFileBytes(path, bytes));
    return path;
}

// ImageMagick's reading of a file as straight RGBA, 8 bits a sample.
QImage convertRgba(const QString& path, QSize size) {
    const QString tool = QStandardPaths::findExecutable("convert", {"/usr/bin"});
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {path + "[0]", "-depth", "8", "rgba:-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray raw = p.readAllStandardOutput();
    if (raw.size() != qsizetype(size.width()) * size.height() * 4)
        return {};
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), raw.constData() + qsizetype(y) * size.width() * 4,
                    size_t(size.width()) * 4);
    return image.convertToFormat(QImage::Format_ARGB32);
}

int largestDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return 256;
    int most = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            for (int shift : {0, 8, 16, 24})
                most =
                    std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return most;
}

// Colours and alphas of the alpha fixtures: every alpha of the list meets many
// colours; the alpha 0 pixels have colour 0, as associated alpha requires.
int alphaAt(uint32_t x) {
    static const int alphas[] = {0, 64, 128, 192, 255};
    return alphas[x % 5];
}
int colourAt(uint32_t x, uint32_t y, int s) {
    return alphaAt(x) == 0 ? 0 : int((x * 37 + y * 11 + uint32_t(s) * 80) % 256);
}

struct AlphaCase {
    const char* name;
    uint16_t bits, samples, photometric, format;
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.name;
}

class TiffAlpha : public ::testing::TestWithParam<std::tuple<AlphaCase, uint16_t>> {};

// Each pixel keeps its own alpha, and an associated alpha is divided out of the
// colours: the box and the load entry's FreeImage route hold them straight, the
// GDI+ stand-in lays them on its back colour by their alpha.
TEST_P(TiffAlpha, EveryPixelKeepsItsColourAndAlpha) {
    const AlphaCase& c = std::get<0>(GetParam());
    const uint16_t kind = std::get<1>(GetParam());
    const bool associated = kind == EXTRASAMPLE_ASSOCALPHA;
    const double top = c.format == SAMPLEFORMAT_IEEEFP ? 1.0 : c.bits == 16 ? 65535.0 : 255.0;
    Page page;
    page.bits = c.bits;
    page.samples = c.samples;
    page.photometric = c.photometric;
    page.format = c.format;
    page.extra = kind;
    page.sample = [&](uint32_t x, uint32_t y, int s) {
        const double alpha = alphaAt(x) / 255.0;
        if (s == c.samples - 1)
            return c.format == SAMPLEFORMAT_IEEEFP ? alpha : std::round(alpha * top);
        const double colour = colourAt(x, y, s) / 255.0;
        const double stored = associated ? colour * alpha : colour;
        return c.format == SAMPLEFORMAT_IEEEFP ? stored : std::round(stored * top);
    };
    TempAppFolder folder;
    const QString path = folder.file("alpha.tif");
    ASSERT_TRUE(writePage(path, page));
    const QImage box = boxPicture(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(box.size(), QSize(40, 10));
    for (const char* name : loadNames) {
        SCOPED_TRACE(name);
        const QImage entry = loadPicPicture(path, name).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(entry.size(), QSize(40, 10));
        // The GDI+ stand-in gives an opaque picture, the FreeImage route keeps alpha.
        const bool opaque = QByteArray(name) == ".tif";
        const bool grey = c.samples == 2;
        for (uint32_t y = 0; y < page.height; ++y)
            for (uint32_t x = 0; x < page.width; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                const int alpha = alphaAt(x);
                const int r = colourAt(x, y, 0), g = colourAt(x, y, grey ? 0 : 1),
                          b = colourAt(x, y, grey ? 0 : 2);
                const QRgb held = box.pixel(int(x), int(y));
                ASSERT_EQ(qAlpha(held), alpha);
                // Dividing a rounded product by a small alpha widens the rounding.
                const int slack = alpha == 0 ? 255 : 1 + 128 / alpha;
                EXPECT_NEAR(qRed(held), r, slack);
                EXPECT_NEAR(qGreen(held), g, slack);
                EXPECT_NEAR(qBlue(held), b, slack);
                const QRgb shown = entry.pixel(int(x), int(y));
                if (opaque) {
                    // Laid on the white back colour by its alpha, never darkened twice.
                    const auto onWhite = [alpha](int v) {
                        return (v * alpha + 255 * (255 - alpha)) / 255.0;
                    };
                    EXPECT_NEAR(qRed(shown), onWhite(r), 2);
                    EXPECT_NEAR(qGreen(shown), onWhite(g), 2);
                    EXPECT_NEAR(qBlue(shown), onWhite(b), 2);
                    continue;
                }
                ASSERT_EQ(qAlpha(shown), alpha);
                EXPECT_NEAR(qRed(shown), r, slack);
                EXPECT_NEAR(qGreen(shown), g, slack);
                EXPECT_NEAR(qBlue(shown), b, slack);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffAlpha,
    ::testing::Combine(
        ::testing::Values(AlphaCase{"grey8", 8, 2, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT},
                          AlphaCase{"rgb8", 8, 4, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT},
                          AlphaCase{"rgb16", 16, 4, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT},
                          AlphaCase{"rgbfloat", 32, 4, PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP}),
        ::testing::Values(uint16_t(EXTRASAMPLE_UNASSALPHA), uint16_t(EXTRASAMPLE_ASSOCALPHA))),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == EXTRASAMPLE_ASSOCALPHA ? "_associated" : "_straight");
    });

// The found 64 x 8 ramp (alpha 0 to 252 across, one grey per column) against
// ImageMagick's reading of it.
TEST(TiffAlphaFinding, GreyAlphaRampMatchesAnOutsideReader) {
    TempAppFolder folder;
    const QString path = finding(folder, "tiff-grey-alpha-ramp.tif");
    const QImage box = boxPicture(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(box.size(), QSize(64, 8));
    EXPECT_EQ(qAlpha(box.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(box.pixel(63, 0)), 252);
    const QImage reference = convertRgba(path, box.size());
    if (reference.isNull())
        GTEST_SKIP() << "ImageMagick's /usr/bin/convert is not installed or cannot read TIFF";
    EXPECT_LE(largestDifference(box, reference), 1);
}

// White-is-zero grey of 16 bits turned round, kept deep by the box and brought to
// 8 bits by the load entry.
TEST(TiffGrey16, WhiteIsZeroIsTurnedRound) {
    Page page;
    page.bits = 16;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.sample = [](uint32_t x, uint32_t y, int) { return double((x * 1601 + y * 97) % 65536); };
    TempAppFolder folder;
    const QString path = folder.file("white-is-zero.tif");
    ASSERT_TRUE(writePage(path, page));
    const QImage box = boxPicture(path);
    ASSERT_EQ(box.format(), QImage::Format_Grayscale16);
    for (const char* name : loadNames) {
        const QImage entry = loadPicPicture(path, name).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(entry.size(), box.size()) << name;
        for (uint32_t y = 0; y < page.height; ++y)
            for (uint32_t x = 0; x < page.width; ++x) {
                const int white = 65535 - int(page.sample(x, y, 0));
                EXPECT_EQ(reinterpret_cast<const uint16_t*>(box.constScanLine(int(y)))[x], white);
                EXPECT_NEAR(entry.constScanLine(int(y))[x], white * 255.0 / 65535, 0.51) << name;
            }
    }
}

struct PlaneCase {
    const char* name;
    uint32_t width, height, rowsPerStrip;
    uint16_t bits, planar, compression;
};

void PrintTo(const PlaneCase& c, std::ostream* os) {
    *os << c.name;
}

class TiffPlanes : public ::testing::TestWithParam<PlaneCase> {};

// RGB in one plane or a plane per sample, in small strips and in strips too large
// to hold at once (read row by row, each plane on its own handle): the box holds
// the stored samples exactly, the load entry their 8-bit reduction.
TEST_P(TiffPlanes, RgbPagesGiveTheirStoredSamples) {
    const PlaneCase& c = GetParam();
    Page page;
    page.width = c.width;
    page.height = c.height;
    page.rowsPerStrip = c.rowsPerStrip;
    page.bits = c.bits;
    page.samples = 3;
    page.photometric = PHOTOMETRIC_RGB;
    page.planar = c.planar;
    page.compression = c.compression;
    const uint32_t top = c.bits == 16 ? 65536 : 256;
    page.sample = [top](uint32_t x, uint32_t y, int s) {
        return double((x * 257 + y * 4099 + uint32_t(s) * 21011 + (x * y) % 13) % top);
    };
    TempAppFolder folder;
    const QString path = folder.file("rgb.tif");
    ASSERT_TRUE(writePage(path, page));
    const QImage box = boxPicture(path);
    ASSERT_EQ(box.size(), QSize(int(c.width), int(c.height)));
    const QImage wide = box.convertToFormat(QImage::Format_RGBX64);
    const QImage entries[] = {loadPicPicture(path, ".tif").convertToFormat(QImage::Format_RGB888),
                              loadPicPicture(path, ".pcx").convertToFormat(QImage::Format_RGB888)};
    ASSERT_EQ(entries[0].size(), box.size());
    ASSERT_EQ(entries[1].size(), box.size());
    int wrongBox = 0, wrongEntry[2] = {0, 0};
    for (uint32_t y = 0; y < c.height; ++y) {
        const auto* held = reinterpret_cast<const uint16_t*>(wide.constScanLine(int(y)));
        for (uint32_t x = 0; x < c.width; ++x)
            for (int s = 0; s < 3; ++s) {
                const double v = page.sample(x, y, s);
                const double v16 = c.bits == 16 ? v : v * 257;
                wrongBox += held[x * 4 + uint32_t(s)] != uint16_t(v16);
                for (int e = 0; e < 2; ++e)
                    wrongEntry[e] +=
                        std::abs(entries[e].constScanLine(int(y))[x * 3 + uint32_t(s)] -
                                 v16 * 255 / 65535) > 0.51;
            }
    }
    EXPECT_EQ(wrongBox, 0);
    EXPECT_EQ(wrongEntry[0], 0) << "named .tif";
    EXPECT_EQ(wrongEntry[1], 0) << "named .pcx";
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffPlanes,
                         ::testing::Values(PlaneCase{"rgb16_planar", 37, 23, 5, 16,
                                                     PLANARCONFIG_SEPARATE, COMPRESSION_NONE},
                                           PlaneCase{"rgb16_planar_lzw_one_strip", 37, 23, 23, 16,
                                                     PLANARCONFIG_SEPARATE, COMPRESSION_LZW},
                                           PlaneCase{"rgb16_planar_large_strips", 1500, 1500, 1500,
                                                     16, PLANARCONFIG_SEPARATE,
                                                     COMPRESSION_ADOBE_DEFLATE},
                                           PlaneCase{"rgb8_large_strip", 1500, 1000, 1000, 8,
                                                     PLANARCONFIG_CONTIG, COMPRESSION_LZW}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound old-style JPEG page (libtiff warns that the coding is deprecated) is
// shown on every route, as ImageMagick reads it; one whose entropy data is
// garbled stays refused.
TEST(TiffOldStyleJpeg, SoundPageLoadsAndGarbledOneIsRefused) {
    TempAppFolder folder;
    const QString path = finding(folder, "tiff-old-style-jpeg-refused.tif");
    const QImage box = boxPicture(path);
    ASSERT_EQ(box.size(), QSize(16, 12));
    for (const char* name : loadNames) {
        EXPECT_LE(largestDifference(loadPicPicture(path, name), box), 1) << name;
        EXPECT_EQ(loadPicPicture(path, name, sizemode::Fit, 8).size(), QSize(8, 6)) << name;
    }
    // The page's JPEG stream (tiffinfo: JpegInterchangeFormat 152, length 672)
    // decoded on its own by djpeg, its chroma widened by repeating samples as
    // libtiff does.
    const QString djpeg = QStandardPaths::findExecutable("djpeg");
    if (djpeg.isEmpty()) {
        std::printf("djpeg is not installed: the old-style JPEG page is not compared\n");
    } else {
        const QString stream = folder.file("stream.jpg");
        ASSERT_TRUE(writeFileBytes(stream, fileBytes(path).mid(152, 672)));
        QProcess p;
        p.start(djpeg, {"-nosmooth", "-pnm", "-outfile", folder.file("stream.ppm"), stream});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0);
        const QImage reference(folder.file("stream.ppm"));
        std::printf("old-style JPEG against djpeg: %d\n", largestDifference(box, reference));
        EXPECT_LE(largestDifference(box, reference), 6);
    }

    // The strip at 152 holds 672 bytes of JPEG; garble its entropy-coded end.
    QByteArray garbled = fileBytes(path);
    for (int i = 152 + 560; i < 152 + 660; ++i)
        garbled[i] = char(garbled[i] ^ 0x5A);
    const QString damaged = folder.file("garbled.tif");
    ASSERT_TRUE(writeFileBytes(damaged, garbled));
    ImageBox refusing;
    EXPECT_THROW(refusing.LoadFromFile(damaged), AppError);
    for (const char* name : loadNames)
        EXPECT_TRUE(loadPicPicture(damaged, name).isNull()) << name;
}

// Pages whose tags claim far more than their data can give are refused before
// the page is allocated (the memory each route takes is measured by
// bench/decode_memory).
TEST(TiffClaimsCorrupt, FewBytesClaimingAHugePageAreRefusedEverywhere) {
    TempAppFolder folder;
    for (const char* name :
         {"tiff-lzw-strip-claims-16000x16000.tif", "tiff-8192x8192-float-rgba-2gb.tif",
          "tiff-16384x16384-float-rgba-8gb.tif"}) {
        SCOPED_TRACE(name);
        const QString path = finding(folder, name);
        expectRefusedEverywhere(path);
        ImageBox box;
        try {
            box.LoadFromFile(path);
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().contains("cut short")) << qPrintable(e.description());
        }
    }
}

// Halves the StripByteCounts value of a little-endian classic TIFF's first page,
// a single strip's count held in the entry itself.
bool halveFirstStripByteCount(QByteArray& tiff) {
    const auto u16 = [&](qsizetype at) {
        return uint32_t(uint8_t(tiff[at]) | uint8_t(tiff[at + 1]) << 8);
    };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    const qsizetype ifd = qsizetype(u32(4));
    for (uint32_t i = 0; i < u16(ifd); ++i) {
        const qsizetype entry = ifd + 2 + qsizetype(i) * 12;
        if (u16(entry) != TIFFTAG_STRIPBYTECOUNTS || u32(entry + 4) != 1)
            continue;
        const uint32_t half = u32(entry + 8) / 2;
        for (int b = 0; b < 4; ++b)
            tiff[entry + 8 + b] = char((half >> (8 * b)) & 0xFF);
        return true;
    }
    return false;
}

// A page that passes the ratio check but needs proving (64 MiB claimed by data
// far smaller): when whole it decodes exactly, when cut it is refused.
TEST(TiffClaimsCorrupt, LargePageOfLittleDataIsProvenFirst) {
    Page page;
    page.width = 8200;
    page.height = 8200;
    page.rowsPerStrip = 8200;
    page.compression = COMPRESSION_ADOBE_DEFLATE;
    page.sample = [](uint32_t x, uint32_t y, int) { return double((x / 64 + y / 64) % 256); };
    TempAppFolder folder;
    const QString path = folder.file("large.tif");
    ASSERT_TRUE(writePage(path, page));
    const QByteArray whole = fileBytes(path);
    ASSERT_LT(whole.size(), 8200 * 8200 / 8);
    ASSERT_GT(qint64(whole.size()) * 1032, qint64(8200) * 8200);
    const QImage box = boxPicture(path).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(box.size(), QSize(8200, 8200));
    int wrong = 0;
    for (uint32_t y = 0; y < page.height; y += 7)
        for (uint32_t x = 0; x < page.width; x += 3)
            wrong += box.constScanLine(int(y))[x] != uint8_t(page.sample(x, y, 0));
    EXPECT_EQ(wrong, 0);

    // The strip's byte count halved: the data stops halfway down the page.
    QByteArray cut = whole;
    ASSERT_TRUE(halveFirstStripByteCount(cut));
    const QString damaged = folder.file("cut.tif");
    ASSERT_TRUE(writeFileBytes(damaged, cut));
    expectRefusedEverywhere(damaged);
    // The proof comes before the page: the box never holds the page's 64 MiB.
    const RouteOutcome o = runRouteInChild("box", damaged);
    ASSERT_TRUE(o.ran);
    EXPECT_FALSE(o.loaded);
    EXPECT_GE(o.rise, 0);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(o.rise, 40 << 20) << o.rise / (1 << 20) << " MiB";
#endif
}

// Whether the proof every route runs before a page is allocated passes the file
// (the proof itself, on a page that asks for it).
QString proofWords(const QByteArray& bytes) {
    try {
        imagebox::TiffHandle handle(bytes, "rm");
        const imagebox::TiffPageLayout page = imagebox::tiffPageLayout(handle);
        if (!imagebox::tiffPageNeedsProof(handle, page))
            return "not asked for";
        imagebox::checkTiffDataCanHoldPage(handle, page);
        imagebox::proveTiffData(handle, page);
        return {};
    } catch (const AppError& e) {
        return e.description();
    }
}

// A sound page needing the proof passes it; the same with its strip's count
// halved is refused on every route, and the box never holds the page.
void expectProvenAndCutRefused(const QString& path, const TempAppFolder& folder) {
    const QByteArray whole = fileBytes(path);
    EXPECT_EQ(proofWords(whole), QString());
    QByteArray cut = whole;
    ASSERT_TRUE(halveFirstStripByteCount(cut));
    EXPECT_FALSE(proofWords(cut).isEmpty());
    const QString damaged = folder.file("cut-" + QFileInfo(path).fileName());
    ASSERT_TRUE(writeFileBytes(damaged, cut));
    expectRefusedEverywhere(damaged);
    const RouteOutcome o = runRouteInChild("box", damaged);
    ASSERT_TRUE(o.ran);
    EXPECT_FALSE(o.loaded);
    EXPECT_TRUE(o.words.contains("cut short") || o.words.contains("damaged"))
        << qPrintable(o.words);
    EXPECT_GE(o.rise, 0);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(o.rise, 40 << 20) << o.rise / (1 << 20) << " MiB";
#endif
}

// Luma and chroma of the subsampled fixtures.
uint8_t lumaAt(uint32_t x, uint32_t y) {
    return uint8_t(16 + (x * 3 + y * 5) % 220);
}
uint8_t chromaAt(uint32_t bx, uint32_t by, int c) {
    return uint8_t(c == 0 ? 64 + (bx * 7 + by) % 128 : 200 - (bx + by * 3) % 120);
}

// YCbCr subsampled 2 x 2, written as blocks of four luma and two chroma samples
// in the coding given; a strip `rows` rows long.
bool writeSubsampled(const QString& path, uint32_t width, uint32_t height, uint32_t rows,
                     uint16_t compression) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    const uint32_t across = (width + 1) / 2;
    bool ok = true;
    for (uint32_t top = 0, strip = 0; top < height && ok; top += rows, ++strip) {
        std::vector<uint8_t> blocks;
        for (uint32_t by = top / 2; by < (std::min(top + rows, height) + 1) / 2; ++by)
            for (uint32_t bx = 0; bx < across; ++bx) {
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx)
                        blocks.push_back(lumaAt(2 * bx + dx, 2 * by + dy));
                blocks.push_back(chromaAt(bx, by, 0));
                blocks.push_back(chromaAt(bx, by, 1));
            }
        ok = TIFFWriteEncodedStrip(tif, strip, blocks.data(), tmsize_t(blocks.size())) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// The colour of a pixel of the subsampled fixtures, worked out by hand: the
// default reference black and white (full range) and luma coefficients.
QRgb subsampledColourAt(uint32_t x, uint32_t y) {
    const double l = lumaAt(x, y), cb = chromaAt(x / 2, y / 2, 0) - 128.0,
                 cr = chromaAt(x / 2, y / 2, 1) - 128.0;
    const auto clamp = [](double v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
    return qRgb(clamp(l + 1.402 * cr), clamp(l - 0.344136 * cb - 0.714136 * cr),
                clamp(l + 1.772 * cb));
}

// The largest difference of a picture from the subsampled fixture's colours.
int subsampledDifference(const QImage& picture) {
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    if (p.size() != QSize(62, 40))
        return 256;
    int most = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 62; ++x) {
            const QRgb got = p.pixel(x, y), want = subsampledColourAt(uint32_t(x), uint32_t(y));
            most = std::max({most, std::abs(qRed(got) - qRed(want)),
                             std::abs(qGreen(got) - qGreen(want)),
                             std::abs(qBlue(got) - qBlue(want))});
        }
    return most;
}

// Subsampled colour in codings without a ratio of ours (and deflate) loads with
// the colours its samples give, and a large page of it is proved row by row
// before it is allocated.
TEST(TiffClaimsCorrupt, SubsampledColourOfEveryCodingLoadsRightAndIsProven) {
    TempAppFolder folder;
    for (const uint16_t coding : {COMPRESSION_ZSTD, COMPRESSION_LZMA, COMPRESSION_ADOBE_DEFLATE}) {
        SCOPED_TRACE(coding);
        const QString path = folder.file(QString("ycbcr-%1.tif").arg(coding));
        ASSERT_TRUE(writeSubsampled(path, 62, 40, 16, coding));
        EXPECT_LE(subsampledDifference(boxPicture(path)), 1);
        EXPECT_LE(subsampledDifference(loadPicPicture(path)), 1);
    }
    // 7000 x 7000: 73.5 MB of blocks in one strip, compressed far.
    const QString large = folder.file("large-ycbcr.tif");
    ASSERT_TRUE(writeSubsampled(large, 7000, 7000, 7000, COMPRESSION_ZSTD));
    expectProvenAndCutRefused(large, folder);
}

// RGB samples of the WebP fixtures.
uint8_t rgbAt(uint32_t x, uint32_t y, int s) {
    return uint8_t((x * (3 + s) + y * (7 - s) + uint32_t(s) * 90) % 256);
}

bool writeWebp(const QString& path, uint32_t width, uint32_t height, uint16_t samples,
               uint32_t rows, bool lossless) {
    Page page;
    page.width = width;
    page.height = height;
    page.samples = samples;
    page.photometric = PHOTOMETRIC_RGB;
    page.compression = COMPRESSION_WEBP;
    page.rowsPerStrip = rows;
    page.extra = samples == 4 ? EXTRASAMPLE_UNASSALPHA : 0xFFFF;
    page.sample = [](uint32_t x, uint32_t y, int s) {
        return s == 3 ? double(255 - (x % 4) * 60) : double(rgbAt(x, y, s));
    };
    if (!lossless)
        page.sample = [](uint32_t x, uint32_t y, int s) {
            return double((x / 64 + y / 64 + uint32_t(s)) % 4 * 60);
        };
    page.webpLossless = lossless;
    return writePage(path, page);
}

// WebP strips, lossless and lossy, with and without alpha, load as written and
// as ImageMagick reads them; a large page of them is proved through libwebp
// before libtiff or the page take its memory.
TEST(TiffClaimsCorrupt, WebpStripsLoadRightAndAreProven) {
    TempAppFolder folder;
    for (const uint16_t samples : {uint16_t(3), uint16_t(4)}) {
        SCOPED_TRACE(samples);
        const QString path = folder.file(QString("webp-%1.tif").arg(samples));
        ASSERT_TRUE(writeWebp(path, 61, 40, samples, 8, true));
        const QImage box = boxPicture(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(box.size(), QSize(61, 40));
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 61; ++x) {
                const QRgb p = box.pixel(x, y);
                const int alpha = samples == 4 ? 255 - (x % 4) * 60 : 255;
                wrong += qRed(p) != rgbAt(x, y, 0) || qGreen(p) != rgbAt(x, y, 1) ||
                         qBlue(p) != rgbAt(x, y, 2) || qAlpha(p) != alpha;
            }
        EXPECT_EQ(wrong, 0);
        const QImage reference = convertRgba(path, QSize(61, 40));
        if (!reference.isNull()) {
            EXPECT_EQ(largestDifference(box, reference), 0);
        }
    }
    // 4800 x 4800 RGB, 69 MB in one strip of a few kilobytes.
    const QString large = folder.file("large-webp.tif");
    ASSERT_TRUE(writeWebp(large, 4800, 4800, 3, 4800, false));
    expectProvenAndCutRefused(large, folder);
}

} // namespace
} // namespace picbasket::test
