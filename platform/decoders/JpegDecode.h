#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

// JPEG pixels for every route: libjpeg with the accurate DCT, at full size or
// reduced in its DCT, so the thumbnail, the preview, the full picture and the batch
// of one photo come from the same decode. CMYK and YCCK photos are left to
// FreeImage, which converts them to RGB.
namespace picbasket::decoders {

// The largest reduction in the DCT (1, 2, 4 or 8) whose picture of a `stored`
// image keeps its longer side at least `leastSide` long; 1 when leastSide is not
// above 0 or the image is too small to reduce.
int jpegReduction(QSize stored, int leastSide);

// The JPEG decoded by libjpeg, reduced by 1 / `denominator` (1, 2, 4 or 8): colour
// (YCbCr or RGB) as RGB888 in one buffer that asks for huge pages, grey as
// Grayscale8, with the resolution FreeImage would give (the JFIF header's, else
// 72 dpi). A null picture for the layouts it leaves to FreeImage (CMYK, YCCK).
// Damaged data (a warning isJpegDamageWarning counts) and a stored size past the
// image limits raise AppError 0x8000FFFF. The caller has run the JPEG structure
// check on the bytes.
QImage decodeJpeg(const QByteArray& bytes, int denominator);

} // namespace picbasket::decoders
