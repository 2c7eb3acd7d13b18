#include "platform/decoders/FormatChecks.h"
#include "platform/decoders/JpegHeader.h"

namespace picbasket::imagebox {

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
        if (decoders::isJpegFrameMarker(marker)) {
            const std::optional<decoders::JpegFrameHeader> f = decoders::jpegFrameOfSegment(
                marker, QByteArrayView(b.data()).sliced(at + 4, length - 2));
            b.require(f.has_value(), "its frame header is cut short");
            b.checkSize(f->width, f->height);
            const size_t components = f->components.size();
            b.require(components >= 1 && components <= 4, "its component count is impossible");
            frame = true;
        }
        if (marker == 0xDA) {
            b.require(frame, "its image data comes before its frame header");
            // The end of the image stands last in a file but for trailing bytes: its
            // last occurrence is found from the end in a few steps, where a search
            // from the scan would read all the data.
            b.require(b.data().lastIndexOf("\xFF\xD9") >= at + 2 + length,
                      "its image data ends too early");
            return;
        }
        at += 2 + length;
    }
}

} // namespace picbasket::imagebox
