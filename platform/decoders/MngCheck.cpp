#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// MNG and JNG are PNG-style chunk streams: a length (below 2^31), a type, the
// data and a CRC, every chunk inside the file. An MNG opens with its frame header
// and closes with MEND; a JNG opens with its image header and closes with IEND.
// Each embedded image needs its header, its data and its IEND, and every size
// that allocates (frame and image) is bounded before a reader sees the file.
struct MngImage {
    bool header = false, data = false;
};

void checkMngImageHeader(const Bytes& b, qint64 at, qint64 length, MngImage& image) {
    b.require(length >= 8, "an image header is too short");
    b.checkSize(b.be32(at + 8), b.be32(at + 12));
    b.require(!image.header, "an image has two headers");
    image.header = true;
}

} // namespace

void checkMng(const Bytes& b, bool jng) {
    const char* signature = jng ? "\x8BJNG\r\n\x1A\n" : "\x8AMNG\r\n\x1A\n";
    b.require(b.startsWith(signature), "it does not start as an MNG or JNG");
    qint64 at = 8;
    bool first = true, images = false;
    MngImage image;
    while (true) {
        const qint64 length = b.be32(at);
        b.require(length < (qint64(1) << 31), "a chunk length is impossible");
        b.need(at, 12 + length, "a chunk ends too early");
        auto is = [&](const char* name) { return b.matches(at + 4, name); };
        if (first) {
            b.require(is(jng ? "JHDR" : "MHDR"), "its header is missing");
            b.require(length >= (jng ? 16 : 28), "its header is too short");
            if (!jng)
                b.checkSize(b.be32(at + 8), b.be32(at + 12));
        }
        if (is("IHDR") || is("JHDR"))
            checkMngImageHeader(b, at, length, image);
        if (is("IDAT") || is("JDAT") || is("JDAA")) {
            b.require(image.header, "its image data comes before its image header");
            image.data = true;
        }
        if (is("IEND")) {
            b.require(image.header && image.data, "an image has no data");
            images = true;
            image = MngImage{};
            if (jng)
                return;
        }
        if (!jng && is("MEND")) {
            b.require(images && !image.header, "it holds no whole image");
            return;
        }
        first = false;
        at += 12 + length;
    }
}

} // namespace picbasket::imagebox
