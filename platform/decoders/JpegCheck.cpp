#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

bool isFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

void checkJpeg(const Bytes& b) {
    b.require(b.startsWith("\xFF\xD8"), "it does not start as a JPEG");
    qint64 at = 2;
    bool frame = false;
    while (true) {
        b.require(b.u8(at) == 0xFF, "a marker is missing");
        const int marker = b.u8(at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        b.require(marker != 0xD9, "it ends before its image data");
        const int length = b.be16(at + 2);
        b.require(length >= 2, "a segment length is impossible");
        b.need(at + 2, length, "a segment ends too early");
        if (isFrameMarker(marker)) {
            b.checkSize(b.be16(at + 7), b.be16(at + 5));
            const int components = b.u8(at + 9);
            b.require(components >= 1 && components <= 4, "its component count is impossible");
            frame = true;
        }
        if (marker == 0xDA) {
            b.require(frame, "its image data comes before its frame header");
            b.require(b.find("\xFF\xD9", at + 2 + length) >= 0, "its image data ends too early");
            return;
        }
        at += 2 + length;
    }
}

} // namespace picbasket::imagebox
