#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// The multi-byte integers of WBMP: seven bits per byte, high bit set on all but the last.
qint64 wbmpInteger(const Bytes& b, qint64& at) {
    qint64 value = 0;
    for (int i = 0; i < 4; ++i) {
        const int byte = b.u8(at++);
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return value;
    }
    b.fail("a number in its header is too long");
}

} // namespace

void checkWbmp(const Bytes& b) {
    qint64 at = 0;
    b.require(wbmpInteger(b, at) == 0, "its type is unknown");
    b.require((b.u8(at++) & 0x80) == 0, "it has extension headers");
    const qint64 w = wbmpInteger(b, at), h = wbmpInteger(b, at);
    b.checkSize(w, h);
    b.need(at, ((w + 7) / 8) * h, "its pixel data ends too early");
}

} // namespace picbasket::imagebox
