#include "engine/batch/BatchMemoryBudget.h"
#include "platform/imagebox/FreeImageCodec.h"
#include "platform/imagebox/TiffCodec.h"

#include <FreeImage.h>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>

using namespace picbasket;

namespace {

// A row holds its decoded picture (4 bytes a pixel, 8 for 16-bit samples) and the
// encoder's working set (26 bytes a pixel), as BatchMemoryBudget.h documents.
constexpr int64_t EncoderBytesPerPixel = 26;

QImage picture(int w, int h, QImage::Format format = QImage::Format_RGB888) {
    QImage image(w, h, format);
    image.fill(QColor(40, 90, 160));
    return image;
}

QByteArray encodedByQt(const QImage& image, const char* format) {
    QBuffer buffer;
    EXPECT_TRUE(image.save(&buffer, format));
    return buffer.data();
}

// A BigTIFF, big-endian, whose first directory gives 3000 x 2000 pixels of 16
// bits a sample, the sizes as LONG8 values; it holds no strips, which the estimate
// does not read.
QByteArray bigTiffHeader() {
    QByteArray b("MM\0+\0\x08\0\0", 8);
    auto be16 = [&](int v) { b.append(char(v >> 8)).append(char(v)); };
    auto be64 = [&](quint64 v) {
        for (int i = 7; i >= 0; --i)
            b.append(char(v >> (8 * i)));
    };
    be64(16);
    be64(3);
    const struct {
        int tag, type;
        quint64 value;
    } entries[] = {{256, 16, 3000}, {257, 16, 2000}, {258, 3, 16}};
    for (const auto& e : entries) {
        be16(e.tag);
        be16(e.type);
        be64(1);
        if (e.type == 3) {
            be16(int(e.value));
            b.append(QByteArray(6, '\0'));
        } else {
            be64(e.value);
        }
    }
    be64(0);
    return b;
}

// A PNG whose IHDR claims the largest sides a PNG can state, with no data.
QByteArray pngClaiming(quint32 w, quint32 h) {
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (quint32 v : {w, h})
        for (int i = 3; i >= 0; --i)
            b.append(char(v >> (8 * i)));
    b.append(QByteArray("\x08\x02\0\0\0\0\0\0\0", 9));
    return b;
}

QString written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

// The estimate of a file before its row starts is its pixels, as its header
// states them, times the bytes a pixel takes decoded and encoded: for every format
// whose header our decoders read, whatever the file's name, the first directory of
// a TIFF wherever it lies.
TEST(BatchRowEstimate, IsThePixelsTheHeaderStatesTimesTheBytesOfAPixel) {
    QTemporaryDir dir;
    const QImage colour = picture(300, 200);
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 pixels;
        int decodedBytes;
    } rows[] = {
        {"a.jpg", encodedByQt(colour, "JPEG"), 300 * 200, 4},
        {"a.png", encodedByQt(colour, "PNG"), 300 * 200, 4},
        {"deep.png", encodedByQt(picture(300, 200, QImage::Format_RGBX64), "PNG"), 300 * 200, 8},
        {"a.bmp", imagebox::encodeWithFreeImage(colour, FIF_BMP, 0), 300 * 200, 4},
        {"a.gif", imagebox::encodeWithFreeImage(colour.convertToFormat(QImage::Format_Indexed8),
                                                FIF_GIF, 0),
         300 * 200, 4},
        {"first-page.tif", imagebox::encodeTiff(picture(640, 480), 0), 640 * 480, 4},
        {"deep.tif", imagebox::encodeTiff(picture(64, 48, QImage::Format_RGBX64), 0), 64 * 48, 8},
        {"big.tif", bigTiffHeader(), 3000 * 2000, 8},
        {"photo-named.bmp", encodedByQt(picture(500, 100), "JPEG"), 500 * 100, 4},
        {"directory-at-end.tif", imagebox::encodeTiff(picture(1000, 600), 0), 1000 * 600, 4},
    };
    // The last row's directory lies past the first megabyte, which is all that is
    // read of other files.
    EXPECT_GT(qFromLittleEndian<quint32>(rows[std::size(rows) - 1].bytes.constData() + 4),
              quint32(1) << 20);
    for (const auto& row : rows) {
        const QString path = written(dir, row.name, row.bytes);
        EXPECT_EQ(fncBatchRowEstimate(path), row.pixels * (row.decodedBytes + EncoderBytesPerPixel))
            << row.name;
    }
}

// A header that claims a size past the image limits, or that cannot be read, is
// no size: the row counts as an uncompressed image of the file's length, so a
// hostile header can neither make the estimate allocate nor hold back the run.
TEST(BatchRowEstimate, HostileHeadersCountAsTheFileLength) {
    QTemporaryDir dir;
    QByteArray cutTiff = imagebox::encodeTiff(picture(64, 48), 0);
    // The first directory's offset pointed past the end.
    qToLittleEndian<quint32>(quint32(cutTiff.size() + 1000), cutTiff.data() + 4);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"huge.png", pngClaiming(0x7FFFFFFF, 0x7FFFFFFF)},
        {"past-limit.png", pngClaiming(65535, 65535)},
        {"no-directory.tif", cutTiff},
        {"cut.bmp", QByteArray("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18)},
    };
    for (const auto& row : rows) {
        const QString path = written(dir, row.name, row.bytes);
        const int64_t pixels = std::max<int64_t>(row.bytes.size() / 3, 1);
        EXPECT_EQ(fncBatchRowEstimate(path), fncBatchRowEstimate(QSize(int(pixels), 1), 4))
            << row.name;
    }
}

// Every cut of a sound header gives either the size the sound file states or,
// read as no size, the file's length; the header with any one byte garbled gives
// an estimate within the image limits. Never a crash (this runs under the
// sanitizers).
TEST(BatchRowEstimateCorrupt, CutAndGarbledHeadersStayWithinWhatTheyCanState) {
    QTemporaryDir dir;
    const QImage colour = picture(30, 20);
    const QByteArray sound[] = {
        encodedByQt(colour, "JPEG"),
        encodedByQt(colour, "PNG"),
        imagebox::encodeWithFreeImage(colour, FIF_BMP, 0),
        imagebox::encodeWithFreeImage(colour.convertToFormat(QImage::Format_Indexed8), FIF_GIF, 0),
        imagebox::encodeTiff(colour, 0),
        bigTiffHeader(),
    };
    const int64_t largest = (int64_t(1) << 28) * (8 + EncoderBytesPerPixel);
    for (const QByteArray& file : sound) {
        const int64_t whole = fncBatchRowEstimate(written(dir, "whole", file));
        const int header = int(std::min<qsizetype>(file.size(), 200));
        for (int length = 0; length < header; ++length) {
            const int64_t byLength =
                fncBatchRowEstimate(QSize(int(std::max(length / 3, 1)), 1), 4);
            const int64_t estimate = fncBatchRowEstimate(written(dir, "cut", file.left(length)));
            EXPECT_TRUE(estimate == byLength || estimate == whole)
                << "cut at " << length << " of " << file.left(4).toHex().constData() << ": "
                << estimate;
        }
        for (int at = 0; at < header; ++at) {
            QByteArray garbled = file;
            garbled[at] = char(garbled[at] ^ 0xA5);
            const int64_t estimate = fncBatchRowEstimate(written(dir, "garbled", garbled));
            EXPECT_GT(estimate, 0) << "byte " << at;
            EXPECT_LE(estimate, largest) << "byte " << at;
        }
    }
}
