#include "platform/decoders/PictureDecoder.h"
#include "core/AppError.h"
#include "platform/gdiplus/modGDIPlus.h"
#include "tests/common/DjpegOracle.h"

#include <FreeImage.h>
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace picbasket;

namespace {

QImage photo(int width, int height) {
    return test::patternPhoto(width, height);
}

QByteArray jpegOf(const QImage& image) {
    QBuffer buffer;
    EXPECT_TRUE(image.save(&buffer, "JPEG", 85));
    return buffer.data();
}

class JpegDecodes : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("djpeg").isEmpty())
            GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is missing";
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // djpeg's picture of the file, reduced by 1 / denominator in the DCT.
    QImage byDjpeg(const QString& path, int denominator) {
        return test::djpegScaled(path, denominator);
    }
    QTemporaryDir dir;
};

QImage sameLayout(const QImage& image) {
    return image.convertToFormat(image.isGrayscale() ? QImage::Format_Grayscale8
                                                     : QImage::Format_RGB888);
}

} // namespace

// The reduced decode is libjpeg's own: the least side picks the largest reduction
// that keeps the longer side at least that long, and the pixels are djpeg's at that
// scale, for colour and grey photos alike; the stored size is the full one.
TEST_F(JpegDecodes, ReducedDecodesAreDjpegsAtTheChosenScale) {
    const QImage colour = photo(1000, 750);
    const struct {
        const char* what;
        QImage source;
        int leastSide, denominator;
    } rows[] = {
        {"whole", colour, 0, 1},
        {"no room to reduce", colour, 1000, 1},
        {"half", colour, 500, 2},
        {"a side just past a half", colour, 501, 1},
        {"quarter", colour, 250, 4},
        {"eighth", colour, 1, 8},
        {"grey eighth", colour.convertToFormat(QImage::Format_Grayscale8), 100, 8},
        {"odd size rounds up", photo(1001, 333), 126, 8},
    };
    for (const auto& row : rows) {
        const QByteArray bytes = jpegOf(row.source);
        const QString path = write(QString(row.what) + ".jpg", bytes);
        const decoders::DecodedPicture decoded =
            decoders::decodePicture(bytes, {FIF_JPEG, 0, row.leastSide});
        EXPECT_EQ(decoded.storedSize, row.source.size()) << row.what;
        const QImage oracle = byDjpeg(path, row.denominator);
        EXPECT_EQ(decoded.image.size(), oracle.size()) << row.what;
        EXPECT_EQ(sameLayout(decoded.image), sameLayout(oracle)) << row.what;
    }
}

// A thumbnail of a photo comes from the reduced decode: exactly the bicubic draw of
// djpeg's half-size picture, not of the full one.
TEST_F(JpegDecodes, ThumbnailsDrawTheReducedDecode) {
    const QString path = write("photo.jpg", jpegOf(photo(1000, 750)));
    int32_t w = 0, h = 0;
    const QImage thumbnail = fncLoadPictureGDIPlus(path, 2, 160, 120, 0xFFFFFF, true, w, h);
    EXPECT_EQ(QSize(w, h), QSize(1000, 750));
    const QImage expected =
        fncResizePictureGDIPlus(byDjpeg(path, 2), 500, 375, 1, 160, 120, 2, 0xFFFFFF, true);
    EXPECT_EQ(thumbnail, expected);
}

TEST(PictureDecoder, FormatsWithoutACheckAndDamageRaise) {
    const QByteArray jpeg = jpegOf(photo(64, 48));
    EXPECT_THROW(decoders::decodePicture(jpeg, {FIF_UNKNOWN}), AppError);
    EXPECT_THROW(decoders::decodePicture(jpeg.left(jpeg.size() / 2), {FIF_JPEG}), AppError);
    EXPECT_THROW(decoders::decodePicture(jpeg, {FIF_PNG}), AppError);
    EXPECT_THROW(decoders::decodePicture({}, {FIF_JPEG, 0, 16}), AppError);
}

// Deep samples stay for the box and come to 8 bits for the load entry.
TEST(PictureDecoder, SampleDepthKeptOrBroughtToEightBits) {
    QImage deep(4, 2, QImage::Format_Grayscale16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<quint16*>(deep.scanLine(y))[x] = quint16(x * 21845);
    QBuffer buffer;
    ASSERT_TRUE(deep.save(&buffer, "PNG"));
    const QImage kept = decoders::decodePicture(buffer.data(), {FIF_PNG}).image;
    EXPECT_EQ(kept.format(), QImage::Format_Grayscale16);
    EXPECT_EQ(kept, deep);
    const QImage eight =
        decoders::decodePicture(buffer.data(), {FIF_PNG, 0, 0, decoders::SampleDepth::EightBits})
            .image;
    EXPECT_EQ(eight.depth(), 8);
    EXPECT_EQ(qGray(eight.pixel(3, 1)), 255);
    EXPECT_EQ(qGray(eight.pixel(1, 0)), 85);
}
