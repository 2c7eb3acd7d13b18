#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// One row of SGI run-length data must unpack to exactly the row's samples.
void checkSgiRow(const Bytes& b, qint64 at, qint64 length, qint64 width, int sampleBytes) {
    b.need(at, length, "a pixel row runs past the file");
    const qint64 end = at + length;
    qint64 produced = 0;
    while (at + sampleBytes <= end) {
        const int code = sampleBytes == 1 ? b.u8(at) : b.be16(at) & 0xFF;
        at += sampleBytes;
        const int count = code & 0x7F;
        if (count == 0)
            break;
        const qint64 payload = ((code & 0x80) ? count : 1) * qint64(sampleBytes);
        b.require(at + payload <= end, "a pixel row runs past its length");
        at += payload;
        produced += count;
        b.require(produced <= width, "a pixel row is too long");
    }
    b.require(produced == width, "a pixel row is too short");
}

} // namespace

void checkSgi(const Bytes& b) {
    b.need(0, 512, "its header ends too early");
    b.require(b.be16(0) == 474, "it does not start as an SGI image");
    const int storage = b.u8(2), sampleBytes = b.u8(3), dimension = b.be16(4);
    b.require(storage <= 1, "its storage is unknown");
    b.require(sampleBytes == 1 || sampleBytes == 2, "its sample size is unknown");
    b.require(dimension >= 1 && dimension <= 3, "its dimension count is impossible");
    const qint64 w = b.be16(6), h = dimension >= 2 ? b.be16(8) : 1;
    const qint64 channels = dimension == 3 ? b.be16(10) : 1;
    b.checkSize(w, h);
    b.require(channels >= 1 && channels <= 4, "its channel count is impossible");
    b.require(b.be32(104) == 0, "it is a colour map, not an image");
    const qint64 rows = h * channels;
    if (storage == 0) {
        b.need(512, rows * w * sampleBytes, "its pixel data ends too early");
        return;
    }
    b.need(512, rows * 8, "its row table ends too early");
    for (qint64 row = 0; row < rows; ++row)
        checkSgiRow(b, b.be32(512 + row * 4), b.be32(512 + (rows + row) * 4), w, sampleBytes);
}

} // namespace picbasket::imagebox
