#include "engine/loading/clsImageHeaderInfo.h"
#include "core/AppError.h"
#include "platform/decoders/PictureDecoder.h"
#include "platform/imagebox/meta/JpegSegments.h"
#include "tests/common/TestSupport.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace picbasket;

namespace {

QByteArray le16(uint16_t v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(uint32_t v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray be16(uint16_t v) {
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}
QByteArray be32(uint32_t v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray gif(uint16_t w, uint16_t h, uint8_t packed) {
    return "GIF89a" + le16(w) + le16(h) + QByteArray(1, char(packed)) + QByteArray(3, '\0');
}

QByteArray bmp(int32_t w, int32_t h, uint8_t bpp, uint32_t headerLength = 40) {
    return "BM" + QByteArray(12, '\0') + le32(headerLength) + le32(uint32_t(w)) +
           le32(uint32_t(h)) + le16(1) + QByteArray(1, char(bpp)) + QByteArray(25, '\0');
}

// The old 12-byte core header: 16-bit width and height, planes, bits per pixel.
QByteArray os2Bmp(uint16_t w, uint16_t h, uint16_t bpp) {
    return "BM" + QByteArray(12, '\0') + le32(12) + le16(w) + le16(h) + le16(1) + le16(bpp) +
           QByteArray(24, '\x7F');
}

struct TiffTag {
    uint16_t tag;
    uint32_t value;
};

// A little-endian TIFF with one directory; xResolution, when given, is stored as
// a rational after the directory and tag 282 points at it.
QByteArray tiff(std::vector<TiffTag> tags, uint32_t num = 0, uint32_t den = 0) {
    const uint32_t rationalAt = 8 + 2 + uint32_t(tags.size() + (num ? 1 : 0)) * 12 + 4;
    if (num)
        tags.push_back({282, rationalAt});
    QByteArray out = "II" + le16(42) + le32(8) + le16(uint16_t(tags.size()));
    for (const TiffTag& t : tags)
        out += le16(t.tag) + le16(t.tag == 282 ? 5 : 4) + le32(1) + le32(t.value);
    out += le32(0);
    if (num)
        out += le32(num) + le32(den);
    return out;
}

QByteArray jpegSegment(uint8_t marker, const QByteArray& data) {
    return QByteArray("\xFF") + char(marker) + be16(uint16_t(data.size() + 2)) + data;
}
QByteArray jfif(uint8_t units, uint16_t density) {
    return jpegSegment(0xE0, QByteArray("JFIF\0\x01\x02", 7) + char(units) + be16(density) +
                                 be16(density) + QByteArray(2, '\0'));
}
QByteArray frame(uint8_t marker, uint16_t w, uint16_t h, uint8_t components) {
    QByteArray data = QByteArray(1, 8) + be16(h) + be16(w) + char(components);
    for (int i = 0; i < components; ++i)
        data += QByteArray("\x01\x11\x00", 3);
    return jpegSegment(marker, data);
}
QByteArray jpeg(const QByteArray& segments) {
    return "\xFF\xD8" + segments + jpegSegment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6)) +
           QByteArray("\x12\x34\x56", 3) + "\xFF\xD9";
}

// The chunk with its check value, the CRC-32 zlib computes.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray typeAndData = type + data;
    const auto crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                    uInt(typeAndData.size())));
    return be32(uint32_t(data.size())) + typeAndData + be32(crc);
}
QByteArray ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType) {
    return pngChunk("IHDR",
                    be32(w) + be32(h) + char(depth) + char(colourType) + QByteArray(3, '\0'));
}
QByteArray phys(uint32_t perUnit, uint8_t unit) {
    return pngChunk("pHYs", be32(perUnit) + be32(perUnit) + char(unit));
}
QByteArray png(const QByteArray& chunks) {
    return "\x89PNG\r\n\x1A\n" + chunks + pngChunk("IDAT", QByteArray(8, 'x')) +
           pngChunk("IEND", {});
}

struct Expected {
    bool result;
    int32_t width, height;
    int bpp, dpi;
    bool grey;
};

class HeaderFiles : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QString("f%1").arg(++count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void expectRead(const char* what, const QByteArray& bytes, const Expected& e) {
        clsImageHeaderInfo info;
        EXPECT_EQ(info.ReadJPEG_TIFF_PNG_Header(write(bytes)), e.result) << what;
        EXPECT_EQ(info.Width(), e.width) << what;
        EXPECT_EQ(info.Height(), e.height) << what;
        EXPECT_EQ(info.BitsPerPixel(), e.bpp) << what;
        EXPECT_EQ(info.dpi(), e.dpi) << what;
        EXPECT_EQ(info.IsGray(), e.grey) << what;
    }
    QTemporaryDir dir;
    int count = 0;
};

} // namespace

TEST_F(HeaderFiles, GifAndBmpHeaders) {
    struct Row {
        const char* what;
        QByteArray bytes;
        int32_t w, h;
        int bpp;
    } rows[] = {
        {"GIF packed 0xF7", gif(320, 200, 0xF7), 320, 200, 8},
        {"GIF packed 0x80", gif(1, 2, 0x80), 1, 2, 1},
        {"BMP 640 x 480 x 24", bmp(640, 480, 24), 640, 480, 24},
        {"BMP width 40000 kept whole", bmp(40000, 10, 8), 40000, 10, 8},
        {"BMP of 40000 rows", bmp(10, 40000, 1), 10, 40000, 1},
        // Sizes every decoder refuses are none, as in the details view.
        {"BMP wider than any image", bmp(70000, 10, 8), 0, 0, 0},
        {"BMP of more pixels than any image", bmp(3000000, 2000000, 24), 0, 0, 0},
        {"BMP of 20000 x 20000", bmp(20000, 20000, 24), 0, 0, 0},
        {"GIF of 65535 x 65535", gif(65535, 65535, 0xF7), 0, 0, 0},
        {"top-down BMP", bmp(300, -200, 32), 300, 200, 32},
        {"V5 header", bmp(17, 9, 32, 124), 17, 9, 32},
        {"OS/2 core header, 16-bit fields", os2Bmp(127, 64, 8), 127, 64, 8},
        {"OS/2 core header, widest", os2Bmp(65535, 1, 1), 65535, 1, 1},
        {"header length of no layout", bmp(640, 480, 24, 7), 0, 0, 0},
        {"header length between layouts", bmp(640, 480, 24, 66), 0, 0, 0},
        {"a depth no bitmap has", bmp(640, 480, 48), 0, 0, 0},
        {"no width", bmp(0, 480, 24), 0, 0, 0},
        {"no rows", bmp(640, 0, 24), 0, 0, 0},
        {"neither", QByteArray("PNG and more"), 0, 0, 0},
        {"short file", QByteArray("BM"), 0, 0, 0},
    };
    for (const Row& row : rows) {
        clsImageHeaderInfo info;
        info.ReadGIF_BMP_Header(write(row.bytes));
        EXPECT_EQ(info.Width(), row.w) << row.what;
        EXPECT_EQ(info.Height(), row.h) << row.what;
        EXPECT_EQ(info.BitsPerPixel(), row.bpp) << row.what;
        EXPECT_EQ(info.dpi(), 0) << row.what;
    }
}

TEST_F(HeaderFiles, GifBmpReadLeavesDpiAndGreyAndRaisesForMissingFiles) {
    clsImageHeaderInfo info;
    ASSERT_TRUE(info.ReadJPEG_TIFF_PNG_Header(write(png(ihdr(4, 4, 8, 0) + phys(11811, 1)))));
    info.ReadGIF_BMP_Header(write(gif(7, 8, 0)));
    EXPECT_EQ(info.Width(), 7);
    EXPECT_EQ(info.dpi(), 300);
    EXPECT_TRUE(info.IsGray());
    try {
        info.ReadGIF_BMP_Header(dir.filePath("missing.gif"));
        ADD_FAILURE() << "no error for a missing file";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), err::FileNotFound);
    }
}

TEST_F(HeaderFiles, TiffHeaders) {
    const std::vector<TiffTag> size{{256, 1200}, {257, 800}};
    auto with = [&](std::vector<TiffTag> extra) {
        std::vector<TiffTag> all = size;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    expectRead("unit 2", tiff(with({{296, 2}}), 72, 1), {true, 1200, 800, 24, 72, false});
    expectRead("unit 3", tiff(with({{296, 3}}), 72, 1), {true, 1200, 800, 24, 182, false});
    expectRead("no unit", tiff(size, 72, 1), {true, 1200, 800, 24, 182, false});
    expectRead("half to even", tiff(with({{296, 2}}), 145, 2), {true, 1200, 800, 24, 72, false});
    expectRead("no resolution", tiff(size), {true, 1200, 800, 24, 0, false});
    expectRead("big width kept", tiff({{256, 40000}, {257, 6000}}),
               {true, 40000, 6000, 24, 0, false});
    expectRead("more pixels than any image", tiff({{256, 40000}, {257, 50000}}),
               {false, 0, 0, 0, 0, false});
    expectRead("zero denominator", tiff(size, 72, 0), {false, 1200, 800, 0, 0, false});
    QByteArray bigEndian = tiff(size, 72, 1);
    bigEndian[0] = bigEndian[1] = 'M';
    expectRead("MM TIFF", bigEndian, {false, 0, 0, 0, 0, false});
    QByteArray noMagic = tiff(size);
    noMagic[2] = 0x2B;
    expectRead("not 42", noMagic, {false, 0, 0, 0, 0, false});
    // Width and height as shorts, the value fields' upper halves holding junk.
    QByteArray shorts = tiff(size);
    for (const int entry : {10, 22}) {
        shorts[entry + 2] = 3;
        shorts[entry + 10] = shorts[entry + 11] = 0x55;
    }
    expectRead("sizes as shorts", shorts, {true, 1200, 800, 24, 0, false});
    expectRead("no height", tiff({{256, 1200}}), {false, 1200, 0, 0, 0, false});
}

TEST_F(HeaderFiles, JpegHeaders) {
    expectRead("units 1", jpeg(jfif(1, 300) + frame(0xC0, 640, 480, 3)),
               {true, 640, 480, 24, 300, false});
    expectRead("units 2", jpeg(jfif(2, 118) + frame(0xC0, 640, 480, 3)),
               {true, 640, 480, 24, 300, false});
    expectRead("units 0 leave dpi", jpeg(jfif(0, 1) + frame(0xC0, 64, 48, 3)),
               {true, 64, 48, 24, 1, false});
    expectRead("no APP0", jpeg(frame(0xC0, 64, 48, 3)), {true, 64, 48, 24, 1, false});
    expectRead("progressive", jpeg(jfif(1, 96) + frame(0xC2, 64, 48, 3)),
               {true, 64, 48, 24, 96, false});
    expectRead("extended grey", jpeg(frame(0xC1, 9, 7, 1)), {true, 9, 7, 24, 1, true});
    expectRead("arithmetic progressive", jpeg(frame(0xCA, 640, 480, 3)),
               {true, 640, 480, 24, 1, false});
    expectRead("no frame before the scan", jpeg(jfif(1, 96)), {false, 0, 0, 0, 96, false});
    expectRead("tables are no frame", jpeg(jpegSegment(0xC4, QByteArray(20, '\0'))),
               {false, 0, 0, 0, 0, false});
    expectRead("height left to a later marker", jpeg(frame(0xC0, 64, 0, 3)),
               {false, 64, 0, 0, 0, false});
    expectRead("grey baseline", jpeg(frame(0xC0, 16, 8, 1)), {true, 16, 8, 24, 1, true});
    expectRead("other segments skipped",
               jpeg(jpegSegment(0xE1, QByteArray(300, 'e')) + jfif(1, 72) + frame(0xC0, 5, 6, 3)),
               {true, 5, 6, 24, 72, false});
}

// Every reader of a JPEG's frame (the details view, the stated size the batch's
// estimate and the reduced decode take, the size the EXIF writer gives) reads the
// same frame the same way: every frame kind, samples of 8 and 12 bits, the frame
// after tables and metadata, the first of two frames. The headers are hand-built,
// so the size each states is known.
TEST_F(HeaderFiles, EveryReaderTakesTheSameJpegFrame) {
    const auto frameOf = [](uint8_t marker, int precision, uint16_t w, uint16_t h, int n) {
        QByteArray data = QByteArray(1, char(precision)) + be16(h) + be16(w) + char(n);
        for (int i = 0; i < n; ++i)
            data += QByteArray(1, char(i + 1)) + (i == 0 ? "\x22" : "\x11") + '\0';
        return jpegSegment(marker, data);
    };
    struct Row {
        const char* what;
        QByteArray file;
        int width, height;
        bool grey;
    };
    const QByteArray tables = jpegSegment(0xDB, QByteArray(65, '\1')) +
                              jpegSegment(0xC4, QByteArray("\0\1", 2) + QByteArray(16, '\0')) +
                              jpegSegment(0xCC, QByteArray("\x00\x10", 2));
    const Row rows[] = {
        {"baseline", jpeg(frameOf(0xC0, 8, 3000, 2000, 3)), 3000, 2000, false},
        {"extended, 12 bits", jpeg(frameOf(0xC1, 12, 640, 480, 3)), 640, 480, false},
        {"progressive grey", jpeg(frameOf(0xC2, 8, 17, 9, 1)), 17, 9, true},
        {"lossless", jpeg(frameOf(0xC3, 16, 1024, 768, 1)), 1024, 768, true},
        {"arithmetic sequential", jpeg(frameOf(0xC9, 8, 5, 4000, 3)), 5, 4000, false},
        {"arithmetic progressive", jpeg(frameOf(0xCA, 8, 16384, 12288, 1)), 16384, 12288, true},
        {"after tables and metadata",
         jpeg(jfif(1, 72) + jpegSegment(0xE1, QByteArray(900, 'e')) + tables +
              frameOf(0xC2, 8, 321, 123, 4)),
         321, 123, false},
        {"the first of two frames",
         jpeg(frameOf(0xC0, 8, 64, 32, 3) + frameOf(0xC0, 8, 128, 96, 1)), 64, 32, false},
    };
    for (const Row& r : rows) {
        clsImageHeaderInfo info;
        EXPECT_TRUE(info.ReadJPEG_TIFF_PNG_Header(write(r.file))) << r.what;
        EXPECT_EQ(QSize(info.Width(), info.Height()), QSize(r.width, r.height)) << r.what;
        EXPECT_EQ(info.IsGray(), r.grey) << r.what;
        EXPECT_EQ(decoders::storedSizeBeforeDecode(r.file, FIF_JPEG), QSize(r.width, r.height))
            << r.what;
        EXPECT_EQ(jpegsegments::frameSize(r.file), QSize(r.width, r.height)) << r.what;
    }
}

TEST_F(HeaderFiles, PngHeaders) {
    struct Row {
        const char* what;
        uint8_t depth, colourType;
        int bpp;
        bool grey;
    } rows[] = {
        {"RGBA 8", 8, 6, 24, false}, {"RGB 8", 8, 2, 24, false},    {"palette 8", 8, 3, 8, false},
        {"grey 8", 8, 0, 8, true},   {"grey alpha", 8, 4, 8, true}, {"RGB 16", 16, 2, 16, false},
        {"grey 1", 1, 0, 1, false},
    };
    for (const Row& row : rows)
        expectRead(row.what, png(ihdr(30, 20, row.depth, row.colourType)),
                   {true, 30, 20, row.bpp, 0, row.grey});
    expectRead("pHYs 11811 per metre", png(ihdr(3, 2, 8, 2) + phys(11811, 1)),
               {true, 3, 2, 24, 300, false});
    expectRead("pHYs without unit", png(ihdr(3, 2, 8, 2) + phys(11811, 0)),
               {true, 3, 2, 24, 0, false});
    expectRead("other chunks skipped",
               png(ihdr(3, 2, 8, 2) + pngChunk("tEXt", "Comment\0hi") + phys(2835, 1)),
               {true, 3, 2, 24, 72, false});
    expectRead("big size kept", png(ihdr(60000, 4000, 8, 6)),
               {true, 60000, 4000, 24, 0, false});
    expectRead("wider than any image", png(ihdr(100000, 40, 8, 6)), {false, 0, 0, 0, 0, false});
}

TEST_F(HeaderFiles, ImpossiblePngHeadersGiveNoSize) {
    struct Row {
        const char* what;
        QByteArray bytes;
    } rows[] = {
        {"bit depth 99, colour type 9", png(ihdr(32, 32, 99, 9))},
        {"colour type 9", png(ihdr(32, 32, 8, 9))},
        {"16-bit palette", png(ihdr(32, 32, 16, 3))},
        {"4-bit RGB", png(ihdr(32, 32, 4, 2))},
        {"no width", png(ihdr(0, 32, 8, 2))},
        {"no height", png(ihdr(32, 0, 8, 2))},
        {"interlace method 2", png(pngChunk("IHDR", be32(3) + be32(2) + "\x08\x02\x00\x00\x02"))},
        {"IHDR of 14 bytes", png(pngChunk("IHDR", be32(3) + be32(2) + "\x08\x02\x00\x00\x00\x00"))},
        {"a chunk before IHDR", png(pngChunk("tEXt", "Comment\0hi") + ihdr(3, 2, 8, 2))},
        {"no IHDR at all", png({})},
        {"two IHDR", png(ihdr(3, 2, 8, 2) + ihdr(5, 5, 8, 2))},
        {"IHDR check value wrong",
         [] {
             QByteArray b = png(ihdr(3, 2, 8, 2));
             b[8 + 8 + 13] = char(b[8 + 8 + 13] ^ 1);
             return b;
         }()},
    };
    for (const Row& row : rows) {
        clsImageHeaderInfo info;
        EXPECT_FALSE(info.ReadJPEG_TIFF_PNG_Header(write(row.bytes))) << row.what;
    }
}

TEST_F(HeaderFiles, FilesNoParserTakes) {
    clsImageHeaderInfo info;
    EXPECT_FALSE(info.ReadJPEG_TIFF_PNG_Header(dir.filePath("missing.png")));
    EXPECT_FALSE(info.ReadJPEG_TIFF_PNG_Header(write({})));
    EXPECT_FALSE(info.ReadJPEG_TIFF_PNG_Header(write("GIF89a")));
    EXPECT_FALSE(info.ReadJPEG_TIFF_PNG_Header(write("\x89PNX\r\n\x1A\n")));
}

// Headers cut short or claiming sizes the file does not hold: the parse gives up
// without reading outside the file or allocating what the file claims.
class HeaderCorrupt : public HeaderFiles {};

TEST_F(HeaderCorrupt, DamagedHeadersEndTheParse) {
    const QByteArray goodPng = png(ihdr(30, 20, 8, 2));
    expectRead("PNG cut inside IHDR", goodPng.left(20), {false, 0, 0, 0, 0, false});
    expectRead("PNG chunk longer than the file",
               "\x89PNG\r\n\x1A\n" + be32(0x7FFFFFF0) + "tEXt" + "abc", {false, 0, 0, 0, 0, false});
    expectRead("PNG IHDR too short", png(pngChunk("IHDR", be32(5))), {false, 0, 0, 0, 0, false});
    expectRead("PNG without IDAT", QByteArray("\x89PNG\r\n\x1A\n") + ihdr(3, 4, 8, 2),
               {false, 3, 4, 24, 0, false});
    expectRead("JPEG segment length 0", QByteArray("\xFF\xD8\xFF\xE0\x00\x00", 6),
               {false, 0, 0, 0, 0, false});
    expectRead("JPEG APP0 too short", jpeg(jpegSegment(0xE0, "JF")), {false, 0, 0, 0, 0, false});
    expectRead("JPEG cut after its start", QByteArray("\xFF\xD8"), {false, 0, 0, 0, 0, false});
    expectRead("TIFF directory beyond the end", "II" + le16(42) + le32(0xFFFFFFF0),
               {false, 0, 0, 0, 0, false});
    expectRead("TIFF directory count beyond the end", "II" + le16(42) + le32(8) + le16(0xFFFF),
               {false, 0, 0, 0, 0, false});
    expectRead("TIFF rational beyond the end",
               "II" + le16(42) + le32(8) + le16(1) + le16(282) + le16(5) + le32(1) +
                   le32(0x7FFFFFFF),
               {false, 0, 0, 0, 0, false});
}

namespace {

// The public suites' folder: $PICBASKET_CONFORMANCE, else shared/conformance beside
// the checkout or beside the folder holding it (a worktree). Empty when absent;
// `looked` names every place tried.
QString conformanceFolder(QStringList& looked) {
    const QString named = qEnvironmentVariable("PICBASKET_CONFORMANCE");
    if (!named.isEmpty())
        looked << named;
    QDir checkout(test::testDataFolder() + "/../..");
    looked << checkout.absoluteFilePath("../shared/conformance")
           << checkout.absoluteFilePath("../../shared/conformance");
    for (const QString& place : looked)
        if (QFileInfo(place).isDir())
            return place;
    return {};
}

// identify's width and height of the file; an invalid size when it refuses it.
QSize sizeByIdentify(const QString& path) {
    QProcess identify;
    identify.start("identify", {"-format", "%w %h\n", path + "[0]"});
    identify.waitForFinished(30000);
    const QStringList parts = QString::fromLatin1(identify.readAllStandardOutput()).split(' ');
    if (identify.exitCode() != 0 || parts.size() != 2)
        return {};
    return QSize(parts[0].trimmed().toInt(), parts[1].trimmed().toInt());
}

} // namespace

// The details view's sizes of the suites' files against ImageMagick's: a file the
// reader takes gives identify's size, and a PNG whose header is damaged (its
// signature, its IHDR check value, an impossible bit depth or colour type) gives
// False. Progressive and other frame kinds come from cjpeg.
TEST_F(HeaderFiles, SuiteFilesGiveTheSizeIdentifyGives) {
    QStringList looked;
    const QString suites = conformanceFolder(looked);
    if (suites.isEmpty())
        GTEST_SKIP() << "no conformance suites; looked in " << looked.join(", ").toStdString();
    if (QStandardPaths::findExecutable("identify").isEmpty() ||
        QStandardPaths::findExecutable("cjpeg").isEmpty())
        GTEST_SKIP() << "identify (imagemagick) or cjpeg (libjpeg-turbo-progs) is missing";
    QStringList files;
    for (const QString& name : QDir(suites + "/bmp/g").entryList({"*.bmp"}))
        files << suites + "/bmp/g/" + name;
    for (const QString& name : QDir(suites + "/png").entryList({"*.png"}))
        files << suites + "/png/" + name;
    const QString ppm = dir.filePath("source.ppm");
    QImage source(97, 61, QImage::Format_RGB888);
    source.fill(QColor(20, 140, 220));
    ASSERT_TRUE(source.save(ppm, "PPM"));
    for (const QStringList& options :
         {QStringList{"-progressive"}, QStringList{"-arithmetic"}, QStringList{"-grayscale"},
          QStringList{"-progressive", "-arithmetic"}}) {
        const QString out = dir.filePath(options.join("").remove('-') + ".jpg");
        ASSERT_EQ(QProcess::execute("cjpeg", options + QStringList{"-outfile", out, ppm}), 0);
        files << out;
    }
    const QStringList damagedHeaders{"xc1n0g08", "xc9n2c08", "xcrn0g04", "xd0n2c08",
                                     "xd3n2c08", "xd9n2c08", "xhdn0g08", "xlfn0g04",
                                     "xs1n0g01", "xs2n0g01", "xs4n0g01", "xs7n0g01"};
    for (const QString& file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        clsImageHeaderInfo info;
        bool read = true;
        if (file.endsWith(".bmp"))
            info.ReadGIF_BMP_Header(file);
        else
            read = info.ReadJPEG_TIFF_PNG_Header(file);
        if (damagedHeaders.contains(base)) {
            EXPECT_FALSE(read) << base.toStdString();
            continue;
        }
        if (base.startsWith('x'))
            continue;
        EXPECT_TRUE(read) << base.toStdString();
        EXPECT_EQ(QSize(info.Width(), info.Height()), sizeByIdentify(file)) << base.toStdString();
    }
}
