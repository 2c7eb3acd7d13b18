#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// Walks TGA run-length packets until the image's pixels are all there.
void checkTgaRle(const Bytes& b, qint64 at, qint64 pixels, int pixelBytes) {
    qint64 produced = 0;
    while (produced < pixels) {
        const int packet = b.u8(at++);
        const int count = (packet & 0x7F) + 1;
        const qint64 payload = (packet & 0x80) ? pixelBytes : qint64(count) * pixelBytes;
        b.need(at, payload, "its pixel data ends too early");
        at += payload;
        produced += count;
    }
}

} // namespace

void checkTga(const Bytes& b) {
    b.need(0, 18, "its header ends too early");
    const int idLength = b.u8(0), mapType = b.u8(1), type = b.u8(2), depth = b.u8(16);
    const int mapLength = b.le16(5), mapEntryBits = b.u8(7);
    b.require(mapType <= 1, "its colour map type is unknown");
    b.checkSize(b.le16(12), b.le16(14));
    const int kind = type & ~8;
    if (kind == 1 || kind == 3)
        b.require(depth == 8 && (kind == 3 || mapType == 1), "its depth does not fit its type");
    else
        b.require(kind == 2 && (depth == 15 || depth == 16 || depth == 24 || depth == 32),
                  "its depth does not fit its type");
    qint64 at = 18 + idLength;
    if (mapType == 1) {
        b.require(mapEntryBits == 15 || mapEntryBits == 16 || mapEntryBits == 24 ||
                      mapEntryBits == 32,
                  "its colour map entries are of an unknown size");
        b.require(kind != 1 || (mapLength >= 1 && b.le16(3) + mapLength <= 256),
                  "its colour map does not fit its depth");
        at += qint64(mapLength) * ((mapEntryBits + 7) / 8);
    }
    const qint64 pixels = qint64(b.le16(12)) * b.le16(14);
    const int pixelBytes = (depth + 7) / 8;
    if (type & 8)
        checkTgaRle(b, at, pixels, pixelBytes);
    else
        b.need(at, pixels * pixelBytes, "its pixel data ends too early");
}

} // namespace picbasket::imagebox
