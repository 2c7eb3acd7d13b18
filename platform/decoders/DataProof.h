#pragma once
#include "platform/decoders/CheckBytes.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The proof of data: before a picture of more than ProofPictureBytes is allocated,
// the file shows that its data can fill it. A few bytes may claim a picture of
// gigabytes, and a decoder that believed the header would allocate it before
// reading a byte of the data.
//
// Where a coding has a largest ratio, the data's length is held to it:
//   BMP run-length   a picture may leave at most ProofPictureBytes undrawn; the
//                    rest its runs must draw (deltas, ends of line and the end of
//                    the bitmap skip pixels, which cost memory all the same)
//   PNG              deflate gives at most 1032 bytes a stored byte, so the image
//                    data must be at least the filtered rows / 1032
//   JPEG (Huffman)   every 8 x 8 block of every component takes at least one bit
//                    in the scans that hold its DC coefficient
// Where it has none (arithmetic-coded JPEG; in TIFF, see TiffBandReader.h), the
// data is decoded once without being kept. Each prove* function gives the words of
// the refusal, or nothing when the data is proven; requireProven raises them. A
// refusal says the file is cut short, in the check's own form ("The BMP file is
// damaged: ...").
namespace picbasket::decoders {

// Pictures above this many decoded bytes prove their data first.
constexpr qint64 ProofPictureBytes = qint64(64) << 20;

// Raises AppError 0x8000FFFF with the refusal's words, if any.
void requireProven(const std::optional<QString>& refusal);

// The run-length pixel data of a 4 or 8-bit BMP: where it starts, the picture it
// draws.
struct BmpRuns {
    qint64 offset = 0;
    qint64 width = 0, height = 0;
    bool fourBit = false;
};

// Walks the runs to their end-of-bitmap code, following the pen: every run must
// lie inside the picture's rows (which may run on into the row's padding), the
// pen must not pass the bottom. Raises through `b` where they do not; gives the
// pixels the runs drew.
qint64 walkBmpRuns(const imagebox::Bytes& b, const BmpRuns& runs);

// Whether the pixels a walk drew can fill the picture (see above).
std::optional<QString> judgeBmpRuns(const BmpRuns& runs, qint64 drawn);

// The walk and its judgement; for a picture of at most ProofPictureBytes nothing
// is walked.
std::optional<QString> proveBmpData(const QByteArray& bytes, const BmpRuns& runs);

// A PNG's image data against the filtered rows its header claims (the passes of an
// interlaced one counted each). Nothing for a picture of at most
// ProofPictureBytes, or a header that does not read (the check judges that).
std::optional<QString> provePngData(const QByteArray& bytes);

// A JPEG's entropy-coded data against the blocks of its frame. Huffman coding: at
// least one bit a block in the data of its DC scans (only bytes inside those scans
// count, so padding proves nothing). Arithmetic coding: every scan decoded once to
// the end of the image, its coefficients thrown away as they come, so nothing of
// the picture's size is allocated; the file is refused where the data meets the end
// of the file, a first scan's codes are garbled or a component gets no DC. Nothing
// for a picture (or the coefficients of a file of several scans) of at most
// ProofPictureBytes, or a frame header that does not read.
std::optional<QString> proveJpegData(const QByteArray& bytes);

} // namespace picbasket::decoders
