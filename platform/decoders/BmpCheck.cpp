#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/DataProof.h"
#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

void checkBmp(const Bytes& b) {
    b.require(b.startsWith("BM"), "it does not start as a BMP");
    const std::optional<decoders::BmpHeader> read = decoders::readBmpHeader(b.data());
    b.require(read.has_value(), "it ends too early");
    const qint64 offBits = read->pixelOffset, header = read->infoLength;
    // The Windows headers and the two the program reads of the older layout (12
    // and 64 bytes); that layout's shortened headers (16 to 64 bytes) are sound
    // files it does not read, any other length is damage.
    const bool known = header == 12 || header == 40 || header == 52 || header == 56 ||
                       header == 64 || header == 108 || header == 124;
    if (!known && header >= 16 && header < 64)
        b.unread("a shortened header of the older layout");
    b.require(known, "its header size is unknown");
    b.require(read->infoComplete, "its header ends too early");
    const bool os2 = read->isCore();
    const qint64 w = read->width, h = read->height();
    const int bpp = read->bitCount;
    const qint64 compression = read->compression;
    b.require(read->planes == 1, "its header states other than one colour plane");
    b.checkSize(w, h);
    if (bpp == 2)
        b.unread("2 bits a pixel");
    if (bpp == 64)
        b.unread("64 bits a pixel");
    // A Windows header may say the pixels are a JPEG or a PNG of their own, for
    // printers; the 64-byte header of the older layout has fax and 24-bit
    // run-length codings of its own.
    if (!os2 && header != 64 && compression == 4)
        b.unread("a JPEG inside");
    if (!os2 && header != 64 && compression == 5)
        b.unread("a PNG inside");
    if (header == 64 && compression == 3)
        b.unread("fax coding");
    if (header == 64 && compression == 4)
        b.unread("24-bit run-length coding");
    b.require(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32,
              "its bit depth is unknown");
    b.require(offBits >= 14 + header && offBits < b.size(), "its pixel offset is impossible");
    if (compression == 1 || compression == 2) {
        b.require((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4),
                  "its compression does not fit its depth");
        // The runs are followed to their end: each must lie inside the picture.
        decoders::walkBmpRuns(b, {offBits, w, h, compression == 2});
        return;
    }
    b.require(compression == 0 || compression == 3 || compression == 6,
              "its compression is unknown");
    const qint64 stride = ((w * bpp + 31) / 32) * 4;
    b.need(offBits, stride * h, "its pixel data ends too early");
}

} // namespace picbasket::imagebox
