#pragma once
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// djpeg as the oracle of JPEG decodes reduced in the DCT, and the photo-like
// pattern the tests encode for it.
namespace picbasket::test {

// A pattern with detail in every channel, so a wrong scale or filter shows.
inline QImage patternPhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 3 + y) % 256, (y * 5) % 256, (x ^ y) % 256));
    return image;
}

// djpeg's picture of the file, reduced by 1 / denominator in the DCT with the
// accurate integer transform.
inline QImage djpegScaled(const QString& path, int denominator) {
    const QString out = path + QString(".%1.pnm").arg(denominator);
    EXPECT_EQ(QProcess::execute("djpeg", {"-dct", "int", "-scale", QString("1/%1").arg(denominator),
                                          "-outfile", out, path}),
              0);
    return QImage(out);
}

} // namespace picbasket::test
