#pragma once
#include <QByteArray>
#include <optional>

// What an image file's header states about its picture, read from the header's
// bytes alone: no pixels are decoded and nothing is allocated by what the header
// claims, so a hostile header costs nothing. Each is the header slot of its
// format's row in the table of decoders (DecoderTable.h); callers ask the table's
// entries (storedSizeBeforeDecode, headerStatesDeepSamples in PictureDecoder.h),
// which hold the stated size to the image limits.
namespace picbasket::decoders {

struct StatedHeader {
    qint64 width = 0, height = 0;
    int bitsPerSample = 8;
};

// PNG: its IHDR.
std::optional<StatedHeader> pngStatedHeader(const QByteArray& bytes);
// BMP: both OS/2 headers and the Windows ones, through the one BMP header reader
// (BmpHeader.h).
std::optional<StatedHeader> bmpStatedHeader(const QByteArray& bytes);
// GIF: the logical screen.
std::optional<StatedHeader> gifStatedHeader(const QByteArray& bytes);
// TIFF: the first page, classic and BigTIFF, either byte order, through the one
// TIFF header reader (TiffHeader.h).
std::optional<StatedHeader> tiffStatedHeader(const QByteArray& bytes);

} // namespace picbasket::decoders
