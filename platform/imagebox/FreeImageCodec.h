#pragma once
#include "platform/decoders/FreeImageDecode.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace picbasket::imagebox {

// The image box's own use of the decoders and its bridge to FreeImage's
// writers: encoding the box's QImage formats. The FreeImage load and its one
// conversion into a picture are platform/decoders/FreeImageDecode.h. Every
// failure raises AppError 0x8000FFFF with FreeImage's own message when it gave
// one.

// A JPEG decoded by the program's one JPEG decoder (decoders::decodePicture)
// reduced in libjpeg's DCT by the largest of 1/2, 1/4 and 1/8 that leaves its
// longer side at least `longSide`; `fullSize` gets the full image's size. A JPEG
// too small to reduce comes out whole.
QImage decodeReducedJpeg(const QByteArray& bytes, int longSide, QSize& fullSize);
// Pages of a TIFF held in memory, after the TIFF check, as libtiff counts them.
int tiffPageCountWithFreeImage(const QByteArray& bytes);
// Encodes the image, already in a depth the format takes, with the save flags.
QByteArray encodeWithFreeImage(const QImage& image, int fif, int flags);

} // namespace picbasket::imagebox
