#include "core/OleColor.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/gdiplus/modGDIPlus.h"
#include "platform/imagebox/ExifOrientation.h"
#include "tests/common/DjpegOracle.h"
#include "tests/platform/metadata/CameraFixtures.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace picbasket {
namespace {

// A thumbnail of a JPEG is drawn from the decode reduced in the DCT whatever name
// the file goes by: the GDI+ route's own names and the names LoadPic sends to its
// FreeImage route (JPEG's other extension, and a photo renamed to another format
// FreeImage reads) give the bicubic draw of djpeg's reduced picture, the image's
// own upright size in outW x outH. The reduction is the largest that keeps the
// picture twice the drawn size each way.
TEST(ReducedThumbnails, JpegsUnderEveryLoadedNameDrawTheReducedDecode) {
    if (QStandardPaths::findExecutable("djpeg").isEmpty())
        GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is missing";
    QTemporaryDir dir;
    const QImage stored = test::patternPhoto(1000, 750);
    const struct {
        const char* name;
        int orientation;
        int32_t sizeMode, maxW, maxH;
        int denominator;
    } rows[] = {
        {"photo.jpg", 1, sizemode::Box, 160, 120, 2},
        {"photo.jif", 1, sizemode::Box, 160, 120, 2},
        {"photo.jif", 1, sizemode::Fit, 100, 100, 4},
        {"photo.jif", 1, sizemode::Box, 40, 30, 8},
        {"renamed.tga", 1, sizemode::Box, 160, 120, 2},
        {"renamed.pcx", 1, sizemode::Fit, 100, 100, 4},
        // Turned upright: the box is 120 x 160 after the turn, the stored picture
        // still 1000 x 750, so the half keeps 240 x 320 each way.
        {"turned.jif", 6, sizemode::Box, 120, 160, 2},
        {"photo.jif", 1, sizemode::Original, -1, -1, 1},
    };
    for (const auto& row : rows) {
        const QString path = dir.filePath(QString("%1-%2").arg(row.maxW).arg(row.name));
        test::CameraExif exif;
        exif.orientation = row.orientation;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::jpegWithBlocks(stored, test::cameraExif(exif)));
        file.close();

        int32_t w = 0, h = 0;
        const QImage got = LoadPic(path, row.sizeMode, row.maxW, row.maxH, OleColor(0xFFFFFF), w, h);
        const QImage reduced = imagebox::orientUpright(test::djpegScaled(path, row.denominator), row.orientation);
        const QSize upright = row.orientation >= 5 ? QSize(750, 1000) : QSize(1000, 750);
        EXPECT_EQ(QSize(w, h), upright) << path.toStdString();
        const QImage expected =
            row.sizeMode == sizemode::Original
                ? reduced
                : fncResizePictureGDIPlus(reduced, upright.width(), upright.height(), 1, row.maxW,
                                          row.maxH, row.sizeMode, 0xFFFFFF, true);
        ASSERT_EQ(got.size(), expected.size()) << path.toStdString();
        EXPECT_EQ(got.convertToFormat(QImage::Format_RGB888),
                  expected.convertToFormat(QImage::Format_RGB888))
            << path.toStdString();
    }
}

} // namespace
} // namespace picbasket
