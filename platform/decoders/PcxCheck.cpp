#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// Decodes the PCX run lengths far enough to know the pixel data is all there.
qint64 checkPcxRuns(const Bytes& b, qint64 needed) {
    qint64 at = 128, produced = 0;
    while (produced < needed) {
        const int value = b.u8(at);
        if (value >= 0xC0) {
            b.u8(at + 1);
            produced += value & 0x3F;
            at += 2;
        } else {
            produced += 1;
            at += 1;
        }
    }
    return at;
}

} // namespace

void checkPcx(const Bytes& b) {
    b.need(0, 128, "its header ends too early");
    b.require(b.u8(0) == 0x0A && b.u8(2) <= 1, "it does not start as a PCX");
    const int bpp = b.u8(3), planes = b.u8(65), bytesPerLine = b.le16(66);
    b.require(bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8, "its bit depth is unknown");
    b.require(planes >= 1 && planes <= 4, "its plane count is impossible");
    const qint64 w = qint64(b.le16(8)) - b.le16(4) + 1, h = qint64(b.le16(10)) - b.le16(6) + 1;
    b.checkSize(w, h);
    b.require(bytesPerLine >= (w * bpp + 7) / 8, "its line length is too short");
    const qint64 needed = qint64(bytesPerLine) * planes * h;
    const qint64 end = b.u8(2) == 1 ? checkPcxRuns(b, needed) : 128 + needed;
    b.need(128, end - 128, "its pixel data ends too early");
    if (bpp == 8 && planes == 1) {
        b.require(b.size() - 769 >= end && b.u8(b.size() - 769) == 0x0C, "its palette is missing");
    }
}

} // namespace picbasket::imagebox
