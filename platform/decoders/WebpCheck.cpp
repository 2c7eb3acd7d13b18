#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// A WebP file is a RIFF container: "RIFF", the size of what follows, "WEBP",
// then chunks of a type, a length and the data padded to an even length. Returns
// 1 for a chunk that holds an image, after checking the size it claims.
int webpImageChunk(const Bytes& b, qint64 at, qint64 length) {
    if (b.matches(at, "VP8X")) {
        b.require(length >= 10, "its extended header is too short");
        const qint64 w = 1 + (b.le32(at + 12) & 0xFFFFFF), h = 1 + (b.le32(at + 15) & 0xFFFFFF);
        b.checkSize(w, h);
        return 0;
    }
    if (b.matches(at, "VP8L")) {
        b.require(length >= 5 && b.u8(at + 8) == 0x2F, "its lossless header is damaged");
        const qint64 bits = b.le32(at + 9);
        b.checkSize(1 + (bits & 0x3FFF), 1 + ((bits >> 14) & 0x3FFF));
        return 1;
    }
    if (b.matches(at, "VP8 ")) {
        b.require(length >= 10 && b.u8(at + 11) == 0x9D && b.u8(at + 12) == 0x01 &&
                      b.u8(at + 13) == 0x2A,
                  "its lossy header is damaged");
        b.checkSize(b.le16(at + 14) & 0x3FFF, b.le16(at + 16) & 0x3FFF);
        return 1;
    }
    return 0;
}

} // namespace

void checkWebp(const Bytes& b) {
    b.require(b.startsWith("RIFF") && b.matches(8, "WEBP"), "it does not start as a WebP");
    const qint64 end = 8 + b.le32(4);
    b.need(0, end, "it ends too early");
    qint64 at = 12, images = 0;
    while (at < end) {
        const qint64 length = b.le32(at + 4);
        b.require(length <= end - at - 8, "a chunk ends too early");
        images += webpImageChunk(b, at, length);
        at += 8 + length + (length & 1);
    }
    b.require(images > 0, "it holds no image");
}

} // namespace picbasket::imagebox
