#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

// The one reader of a BMP's headers, for every part of the program that looks at
// one: the structure check, the decoder, the header size (the batch's estimate and
// the load entry's reduced decode), the details view and the bitmaps inside
// metafiles. It reads the fields where they stand and judges nothing; each user
// keeps its own rule about which values it takes.
//
//   file header (14 bytes)  "BM", file length, reserved, offset of the pixels at 10
//   info header             its own length first, which names its layout:
//     core (12)             16-bit width at +4, height +6, planes +8, depth +10
//     every later one       32-bit width at +4, signed height +8 (negative: rows
//                           top-down), planes +12, depth +14, compression +16,
//                           image length +20, densities +24 and +28, colours
//                           used +32; the colour masks follow at +40
namespace picbasket::decoders {

constexpr qint64 BmpFileHeaderLength = 14;
constexpr uint32_t BmpCoreHeaderLength = 12;
constexpr uint32_t BmpRgb = 0, BmpRle8 = 1, BmpRle4 = 2, BmpBitfields = 3,
                   BmpAlphaBitfields = 6;

struct BmpHeader {
    // Where the info header starts: 14 in a file, 0 in a bare bitmap.
    qint64 infoAt = BmpFileHeaderLength;
    // The pixels' offset in the file; 0 for a bare bitmap, which has no file header.
    qint64 pixelOffset = 0;
    uint32_t infoLength = 0;
    qint64 width = 0;
    // The stored height, negative for a top-down bitmap; height() is its magnitude.
    qint64 signedHeight = 0;
    int planes = 0;
    int bitCount = 0;
    // Fields of the longer headers; a core header has none of them (all 0). A field
    // that lies past the bytes given reads as 0.
    uint32_t compression = BmpRgb;
    uint32_t imageLength = 0;
    uint32_t xDensity = 0, yDensity = 0;
    uint32_t coloursUsed = 0;
    // Red, green, blue and alpha masks as they stand after a 40-byte header (the
    // fields of a longer one); 0 past the bytes given.
    uint32_t masks[4] = {};
    // The width and height lie within the bytes given.
    bool hasSize = false;
    // The whole info header (infoLength bytes) lies within the bytes given.
    bool infoComplete = false;

    bool isCore() const { return infoLength == BmpCoreHeaderLength; }
    bool topDown() const { return signedHeight < 0; }
    qint64 height() const { return signedHeight < 0 ? -signedHeight : signedHeight; }
    // Bytes of one stored row of whole pixels, padded to four bytes.
    qint64 stride() const { return ((width * bitCount + 31) / 32) * 4; }
    // Where a field of the info header lies in the bytes.
    qint64 at(qint64 field) const { return infoAt + field; }
};

// The headers of a BMP file: nullopt when it does not start with "BM" or ends
// before the info header's length.
std::optional<BmpHeader> readBmpHeader(const QByteArray& bytes);

// The info header of a bare bitmap (a metafile's), which starts the bytes: nullopt
// when they end before its length.
std::optional<BmpHeader> readBareBmpHeader(const QByteArray& bytes);

} // namespace picbasket::decoders
