#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// Walks a BMP run-length stream to its end-of-bitmap code, following the pen:
// every run must lie inside the image's rows, which may run on into the row's
// padding (writers fill the padding too), and the rows must not pass the bottom.
void checkBmpRle(const Bytes& b, qint64 at, bool fourBit, qint64 w, qint64 h) {
    const qint64 rowPixels = fourBit ? ((w * 4 + 31) / 32) * 8 : ((w * 8 + 31) / 32) * 4;
    qint64 x = 0, y = 0;
    auto draw = [&](qint64 count) {
        b.require(y < h && x + count <= rowPixels, "its pixel data runs outside the image");
        x += count;
    };
    while (true) {
        const int count = b.u8(at), code = b.u8(at + 1);
        at += 2;
        if (count > 0) {
            draw(count);
            continue;
        }
        if (code == 0) {
            x = 0;
            ++y;
            b.require(y <= h, "its pixel data runs outside the image");
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            x += b.u8(at);
            y += b.u8(at + 1);
            b.require(y <= h && x <= rowPixels, "its pixel data runs outside the image");
            at += 2;
        } else {
            draw(code);
            at += fourBit ? ((code + 3) / 4) * 2 : ((code + 1) / 2) * 2;
        }
        b.need(at, 0, "its pixel data ends too early");
    }
}

} // namespace

void checkBmp(const Bytes& b) {
    b.require(b.startsWith("BM"), "it does not start as a BMP");
    const std::optional<decoders::BmpHeader> read = decoders::readBmpHeader(b.data());
    b.require(read.has_value(), "it ends too early");
    const qint64 offBits = read->pixelOffset, header = read->infoLength;
    b.require(header == 12 || (header >= 40 && header <= 124), "its header size is unknown");
    b.require(read->infoComplete, "its header ends too early");
    const qint64 w = read->width, h = read->height();
    const int bpp = read->bitCount;
    const qint64 compression = read->compression;
    b.checkSize(w, h);
    b.require(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32,
              "its bit depth is unknown");
    b.require(offBits >= 14 + header && offBits < b.size(), "its pixel offset is impossible");
    if (compression == 1 || compression == 2) {
        b.require((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4),
                  "its compression does not fit its depth");
        checkBmpRle(b, offBits, compression == 2, w, h);
        return;
    }
    b.require(compression == 0 || compression == 3 || compression == 6,
              "its compression is unknown");
    const qint64 stride = ((w * bpp + 31) / 32) * 4;
    b.need(offBits, stride * h, "its pixel data ends too early");
}

} // namespace picbasket::imagebox
