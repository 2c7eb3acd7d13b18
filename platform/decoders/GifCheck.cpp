#include "platform/decoders/FormatChecks.h"

#include <cstdint>
#include <vector>

namespace picbasket::imagebox {

namespace {

// Skips GIF data sub-blocks up to and including their terminator.
qint64 skipSubBlocks(const Bytes& b, qint64 at) {
    while (int length = b.u8(at))
        at += 1 + length;
    return at + 1;
}

// The LZW codes of one GIF image, read across its data sub-blocks.
class GifCodes {
public:
    GifCodes(const Bytes& b, qint64 at) : b_(b), at_(at) {}
    // The next code of `width` bits; -1 when the sub-blocks end first.
    int next(int width) {
        while (bitCount_ < width) {
            const int byte = nextByte();
            if (byte < 0)
                return -1;
            bits_ |= uint32_t(byte) << bitCount_;
            bitCount_ += 8;
        }
        const int code = int(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        bitCount_ -= width;
        return code;
    }

private:
    int nextByte() {
        while (left_ == 0) {
            if (ended_)
                return -1;
            left_ = b_.u8(at_++);
            ended_ = left_ == 0;
        }
        --left_;
        return b_.u8(at_++);
    }

    const Bytes& b_;
    qint64 at_;
    int left_ = 0;
    bool ended_ = false;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// Runs the LZW decoder without keeping pixels: each code must be one the table
// holds (or the one it is about to add), and the codes must give every pixel of
// the image before they end. Damage inside the data breaks one or the other long
// before its end.
void checkGifLzw(const Bytes& b, qint64 at, int minimum, qint64 pixels) {
    GifCodes codes(b, at);
    const int clear = 1 << minimum, end = clear + 1;
    std::vector<qint64> lengths(4096, 1);
    int width = minimum + 1, next = clear + 2, previous = -1;
    qint64 produced = 0;
    while (produced < pixels) {
        const int code = codes.next(width);
        b.require(code >= 0 && code != end, "its image data ends too early");
        if (code == clear) {
            width = minimum + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        const bool known = code < clear || (code > end && code < next);
        b.require(known || (code == next && previous >= 0), "its image data is damaged");
        const qint64 length = known ? lengths[code] : lengths[previous] + 1;
        if (previous >= 0 && next < 4096) {
            lengths[next++] = lengths[previous] + 1;
            if (next == (1 << width) && width < 12)
                ++width;
        }
        previous = code;
        produced += length;
    }
}

} // namespace

namespace {

// Where the first image's data starts (its code size byte) and what it must give.
struct FirstImage {
    qint64 data = 0;
    int minimum = 0;
    qint64 pixels = 0;
};

// Walks the blocks before the first image, and its descriptor, to its data. What
// follows the first image is no part of the picture the program shows.
FirstImage firstImageOf(const Bytes& b) {
    b.require(b.startsWith("GIF87a") || b.startsWith("GIF89a"), "it does not start as a GIF");
    b.checkSize(b.le16(6), b.le16(8));
    const int flags = b.u8(10);
    qint64 at = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    while (b.u8(at) == 0x21)
        at = skipSubBlocks(b, at + 2);
    b.require(b.u8(at) == 0x2C, "it has no image");
    const qint64 w = b.le16(at + 5), h = b.le16(at + 7);
    b.checkSize(w, h);
    const int local = b.u8(at + 9);
    at += 10 + ((local & 0x80) ? 3 * (2 << (local & 7)) : 0);
    const int minimum = b.u8(at);
    b.require(minimum >= 1 && minimum <= 11, "its code size is impossible");
    return {at, minimum, w * h};
}

} // namespace

void checkGif(const Bytes& b) {
    const FirstImage image = firstImageOf(b);
    skipSubBlocks(b, image.data + 1);
    checkGifLzw(b, image.data + 1, image.minimum, image.pixels);
}

QByteArray gifFirstImage(const QByteArray& gif) {
    const Bytes b(gif, "GIF");
    const qint64 end = skipSubBlocks(b, firstImageOf(b).data + 1);
    return gif.left(end) + char(0x3B);
}

} // namespace picbasket::imagebox
