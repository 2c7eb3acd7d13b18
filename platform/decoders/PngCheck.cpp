#include "platform/decoders/FormatChecks.h"
#include "platform/decoders/PngHeader.h"

namespace picbasket::imagebox {

void checkPng(const Bytes& b) {
    b.require(b.startsWith("\x89PNG\r\n\x1A\n"), "it does not start as a PNG");
    const std::optional<decoders::PngHeader> header = decoders::readPngHeader(b.data());
    b.require(header && b.be32(8) == 13, "its header is missing");
    b.checkSize(header->width, header->height);
    qint64 at = 8;
    bool data = false;
    while (true) {
        const qint64 length = b.be32(at);
        b.require(length < (qint64(1) << 31), "a chunk length is impossible");
        b.need(at, 12 + length, "a chunk ends too early");
        const bool idat = b.find("IDAT", at + 4) == at + 4;
        const bool iend = b.find("IEND", at + 4) == at + 4;
        data = data || idat;
        if (iend) {
            b.require(data, "it has no image data");
            return;
        }
        at += 12 + length;
    }
}

} // namespace picbasket::imagebox
