#pragma once
#include <QByteArray>
#include <QSize>

// What an image file's header states about its picture, read from the header's
// bytes alone: no pixels are decoded and nothing is allocated by what the header
// claims, so a hostile header costs nothing. PNG (its IHDR), BMP (both OS/2
// headers and the Windows ones), GIF (the logical screen) and TIFF (the first
// page, classic and BigTIFF, either byte order).
namespace picbasket::decoders {

// The size the header states; an invalid size for another format, a header cut
// short or one that states a size past the image limits (core/ImageLimits.h).
QSize headerSizeOf(const QByteArray& bytes, int format);

// True when the header states samples deeper than 8 bits (a PNG or a TIFF page of
// 16 bits a sample), which a picture that keeps its samples holds in 16-bit formats.
bool headerStatesDeepSamples(const QByteArray& bytes, int format);

} // namespace picbasket::decoders
