#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// One PSD row of PackBits runs must unpack to exactly the row's bytes.
void checkPackBitsRow(const Bytes& b, qint64 at, qint64 count, qint64 rowBytes) {
    b.need(at, count, "its pixel data ends too early");
    const qint64 end = at + count;
    qint64 produced = 0;
    while (at < end) {
        const int n = int(static_cast<signed char>(b.u8(at++)));
        if (n >= 0) {
            b.require(at + n + 1 <= end, "a pixel row runs past its length");
            produced += n + 1;
            at += n + 1;
        } else if (n != -128) {
            b.require(at + 1 <= end, "a pixel row runs past its length");
            produced += 1 - n;
            at += 1;
        }
        b.require(produced <= rowBytes, "a pixel row is too long");
    }
    b.require(produced == rowBytes, "a pixel row is too short");
}

// Colour modes and the channels and depths they need.
void checkPsdMode(const Bytes& b, int mode, int channels, int depth, qint64 colourData) {
    const bool known = mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 7 ||
                       mode == 8 || mode == 9;
    b.require(known, "its colour mode is unknown");
    b.require((depth == 1) == (mode == 0), "its depth does not fit its colour mode");
    const int needed = mode == 3 || mode == 9 ? 3 : mode == 4 ? 4 : 1;
    b.require(channels >= needed, "it has too few channels for its colour mode");
    if (mode == 2)
        b.require(depth == 8 && colourData == 768, "its palette is damaged");
}

qint64 skipPsdSection(const Bytes& b, qint64 at, bool large) {
    const qint64 length = large ? (b.be32(at) << 32 | b.be32(at + 4)) : b.be32(at);
    const qint64 width = large ? 8 : 4;
    b.need(at + width, length, "a section ends too early");
    return at + width + length;
}

} // namespace

void checkPsd(const Bytes& b) {
    b.require(b.startsWith("8BPS"), "it does not start as a PSD");
    const int version = b.be16(4), channels = b.be16(12), depth = b.be16(22);
    b.require(version == 1 || version == 2, "its version is unknown");
    b.require(channels >= 1 && channels <= 56, "its channel count is impossible");
    const qint64 h = b.be32(14), w = b.be32(18);
    b.checkSize(w, h);
    b.require(depth == 1 || depth == 8 || depth == 16 || depth == 32, "its bit depth is unknown");
    checkPsdMode(b, b.be16(24), channels, depth, b.be32(26));
    qint64 at = skipPsdSection(b, 26, false);
    at = skipPsdSection(b, at, false);
    at = skipPsdSection(b, at, version == 2);
    const int compression = b.be16(at);
    at += 2;
    const qint64 rows = h * channels, rowBytes = (w * depth + 7) / 8;
    if (compression == 0) {
        b.need(at, rows * rowBytes, "its pixel data ends too early");
        return;
    }
    b.require(compression == 1, "its compression is unknown");
    const int countWidth = version == 2 ? 4 : 2;
    b.need(at, rows * countWidth, "its row table ends too early");
    qint64 data = at + rows * countWidth;
    for (qint64 row = 0; row < rows; ++row) {
        const qint64 count = countWidth == 2 ? b.be16(at + row * 2) : b.be32(at + row * 4);
        checkPackBitsRow(b, data, count, rowBytes);
        data += count;
    }
}

} // namespace picbasket::imagebox
