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
    const qint64 offBits = b.le32(10), header = b.le32(14);
    // The Windows headers and the two the program reads of the older layout (12
    // and 64 bytes); that layout's shortened headers (16 to 64 bytes) are sound
    // files it does not read, any other length is damage.
    const bool known = header == 12 || header == 40 || header == 52 || header == 56 ||
                       header == 64 || header == 108 || header == 124;
    if (!known && header >= 16 && header < 64)
        b.unread("a shortened header of the older layout");
    b.require(known, "its header size is unknown");
    b.need(14, header, "its header ends too early");
    const bool os2 = header == 12;
    const qint64 w = os2 ? b.le16(18) : qint32(b.le32(18));
    const qint64 rawHeight = os2 ? b.le16(20) : qint32(b.le32(22));
    const int bpp = os2 ? b.le16(24) : b.le16(28);
    const qint64 compression = os2 ? 0 : b.le32(30);
    const qint64 h = rawHeight < 0 ? -rawHeight : rawHeight;
    b.require(b.le16(os2 ? 22 : 26) == 1, "its header states other than one colour plane");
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
        checkBmpRle(b, offBits, compression == 2, w, h);
        return;
    }
    b.require(compression == 0 || compression == 3 || compression == 6,
              "its compression is unknown");
    const qint64 stride = ((w * bpp + 31) / 32) * 4;
    b.need(offBits, stride * h, "its pixel data ends too early");
}

} // namespace picbasket::imagebox
