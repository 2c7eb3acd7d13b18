// A TIFF's first directory as the header reader, the batch's estimate and the
// details view see it, against tiffinfo's reading of the same file: classic and
// BigTIFF, either byte order, values in the entry and out of it, the directory
// after the data (where libtiff writes it) or before it.
#include "engine/batch/BatchMemoryBudget.h"
#include "engine/loading/clsImageHeaderInfo.h"
#include "platform/decoders/PictureDecoder.h"
#include "tests/common/DamagedImageFiles.h"
#include "tests/common/TestSupport.h"

#include <FreeImage.h>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <vector>

namespace picbasket::test {
namespace {

struct HeaderCase {
    const char* name;
    const char* mode; // libtiff's: "w" classic, "w8" BigTIFF, "b" big-endian
    uint32_t width, height;
    uint16_t bits, samples;
    float xResolution;
};

bool writeTiff(const QString& path, const HeaderCase& c) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), c.mode);
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, c.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, c.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 c.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64u);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, c.xResolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, c.xResolution);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize64(tif)), 0x55);
    bool ok = true;
    for (uint32_t y = 0; y < c.height && ok; ++y)
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    TIFFClose(tif);
    return ok;
}

// tiffinfo's width, height and bits a sample of the first page.
struct Stated {
    int width = -1, height = -1, bits = -1;
};
Stated tiffinfo(const QString& path) {
    QProcess p;
    p.start("tiffinfo", {path});
    p.waitForFinished(30000);
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    static const QRegularExpression size("Image Width: (\\d+) Image Length: (\\d+)");
    static const QRegularExpression bits("Bits/Sample: (\\d+)");
    Stated s;
    if (const auto m = size.match(out); m.hasMatch()) {
        s.width = m.captured(1).toInt();
        s.height = m.captured(2).toInt();
    }
    if (const auto m = bits.match(out); m.hasMatch())
        s.bits = m.captured(1).toInt();
    return s;
}

TEST(TiffHeader, EveryReaderOfTheFirstDirectoryAgreesWithTiffinfo) {
    if (QStandardPaths::findExecutable("tiffinfo").isEmpty())
        GTEST_SKIP() << "tiffinfo (libtiff-tools) is missing";
    const HeaderCase cases[] = {
        {"classic, little-endian, grey", "wl", 300, 200, 8, 1, 300},
        {"classic, big-endian, RGB (bits out of the entry)", "wb", 257, 130, 8, 3, 96},
        {"classic, big-endian, 16-bit grey", "wb", 65000, 2, 16, 1, 72},
        {"BigTIFF, little-endian, 16-bit RGB", "w8l", 123, 45, 16, 3, 150},
        {"BigTIFF, big-endian, grey", "w8b", 99, 301, 8, 1, 600},
    };
    TempAppFolder folder;
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString("%1.tif").arg(&c - cases));
        ASSERT_TRUE(writeTiff(path, c));
        const Stated want = tiffinfo(path);
        ASSERT_EQ(want.width, int(c.width));
        const QByteArray bytes = fileBytes(path);
        // The table's header entry, which the header reader and the batch ask.
        EXPECT_EQ(decoders::storedSizeBeforeDecode(bytes, FIF_TIFF),
                  QSize(want.width, want.height));
        EXPECT_EQ(decoders::headerStatesDeepSamples(bytes, FIF_TIFF), want.bits > 8);
        EXPECT_EQ(fncBatchRowEstimate(path),
                  fncBatchRowEstimate(QSize(want.width, want.height), want.bits > 8 ? 8 : 4));
        // The details view reads classic little-endian files only.
        clsImageHeaderInfo info;
        const bool classicLittle = QByteArray(c.mode) == "wl";
        EXPECT_EQ(info.ReadJPEG_TIFF_PNG_Header(path), classicLittle);
        if (classicLittle) {
            EXPECT_EQ(QSize(info.Width(), info.Height()), QSize(want.width, want.height));
            EXPECT_EQ(info.dpi(), int16_t(c.xResolution));
        }
    }
}

// A directory that states more entries than the file holds gives no size to the
// table, however sound its first entries.
TEST(TiffHeaderCorrupt, ADirectoryCutShortStatesNothing) {
    TempAppFolder folder;
    const QString path = folder.file("cut.tif");
    ASSERT_TRUE(writeTiff(path, {"cut", "wl", 40, 30, 8, 1, 72}));
    QByteArray bytes = fileBytes(path);
    const uint32_t at = uint32_t(uint8_t(bytes[4])) | uint32_t(uint8_t(bytes[5])) << 8 |
                        uint32_t(uint8_t(bytes[6])) << 16 | uint32_t(uint8_t(bytes[7])) << 24;
    ASSERT_TRUE(decoders::storedSizeBeforeDecode(bytes, FIF_TIFF).isValid());
    bytes[qsizetype(at)] = char(0xF0);
    bytes[qsizetype(at) + 1] = char(0xFF);
    EXPECT_FALSE(decoders::storedSizeBeforeDecode(bytes, FIF_TIFF).isValid());
}

} // namespace
} // namespace picbasket::test
