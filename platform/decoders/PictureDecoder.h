#pragma once
#include "platform/decoders/FreeImageDecode.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// The one place every route asks for a file's pixels, its pages or the size its
// header states: the image box (its load, the preview's fitted view, the page
// split), the load entry's GDI+ stand-in and FreeImage route at every size, the
// thumbnails, the batch and its estimate. Each entry finds the format's row in the
// table of decoders (DecoderTable.h) and runs its steps, each once: the structure
// check, the proof of data, the decode (libjpeg for JPEG, reduced in its DCT when a
// smaller picture will do; libtiff for TIFF; the program's own for BMP; FreeImage
// for the rest and for CMYK JPEG), then the one conversion into a picture. So the
// thumbnail, the full picture, the preview and the batch of one file show the same
// pixels. Metafiles are drawn by their player (their bitmaps through the BMP row)
// and JPEG 2000 by its control.
namespace picbasket::decoders {

// Samples deeper than 8 bits: kept in QImage's 16-bit formats (the box), or
// brought to 8 bits on a straight line, v x 255 / 65535 rounded (the load entry).
enum class SampleDepth { Kept, EightBits };

struct DecodeRequest {
    // The format the content holds (a FREE_IMAGE_FORMAT), not the name's.
    int format = -1;
    // The page of a multipage file (TIFF), from 0.
    int page = 0;
    // Above 0: the decoder may reduce while decoding, as long as the picture's
    // longer side stays at least this long. Formats that cannot reduce decode whole.
    int leastSide = 0;
    SampleDepth depth = SampleDepth::Kept;
};

struct DecodedPicture {
    // The pixels as stored (no EXIF orientation applied): with SampleDepth::Kept
    // in one of the box's formats, with EightBits in a format of 8 bits a sample.
    QImage image;
    // The stored image's own size, whatever reduction was made.
    QSize storedSize;
};

// Decodes the bytes as the request asks. Raises AppError 0x8000FFFF, in the
// decoder's words, for a format without a structure check, a file the check
// refuses, damaged data, or a size past the image limits.
DecodedPicture decodePicture(const QByteArray& bytes, const DecodeRequest& request);

// The same decode kept as a FreeImage bitmap (page `page` of a TIFF), for the load
// entry's depth conversion and rescale: the format's own decoder, or FreeImage's
// where it has none.
imagebox::FreeImageDib decodeBitmap(const QByteArray& bytes, int format, int page = 0);

// The pages of the file after its structure check: a TIFF's as libtiff counts
// them, one for every other format. Raises as decodePicture does.
int pageCountOf(const QByteArray& bytes, int format);

// The stored size a format's header gives before any decode, from the header
// alone (no pixels decoded, nothing allocated by what it claims): JPEG, PNG, BMP,
// GIF, TIFF (the first page). An invalid size for other formats and for a header
// that cannot be read or states a size past the image limits; the caller then
// learns the size from the decoded picture.
QSize storedSizeBeforeDecode(const QByteArray& bytes, int format);

// True when the header states samples deeper than 8 bits (a PNG or a TIFF page of
// 16 bits a sample), which a picture that keeps its samples holds in 16-bit formats.
bool headerStatesDeepSamples(const QByteArray& bytes, int format);

// The least side to ask for so that a reduced picture of a `stored` image keeps
// both sides at least `atLeast` (a box of another aspect than the image's).
int leastSideFor(QSize stored, QSize atLeast);

} // namespace picbasket::decoders
