#include "platform/decoders/BmpDecode.h"
#include "core/AppError.h"

#include <FreeImage.h>
#include <bit>
#include <cstdint>

namespace picbasket::decoders {

namespace {

constexpr qint64 InfoHeader = 14; // the info header follows the 14-byte file header
constexpr uint32_t BiRgb = 0, BiBitfields = 3, BiAlphaBitfields = 6;

[[noreturn]] void damaged(const char* why) {
    raiseError(err::Unexpected, QString("The BMP file is damaged: %1").arg(why));
}

uint32_t u8At(const QByteArray& b, qint64 at) {
    return uint8_t(b[at]);
}
uint32_t le16(const QByteArray& b, qint64 at) {
    return u8At(b, at) | u8At(b, at + 1) << 8;
}
uint32_t le32(const QByteArray& b, qint64 at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

// One channel of a pixel: where its mask lies and how many bits it has.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// The channel's 8-bit value: fewer bits repeated to fill the byte, more bits cut
// to their high eight.
uint8_t widen(uint32_t pixel, const Channel& c) {
    if (c.bits == 0)
        return 0;
    const uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8)
        return uint8_t(v >> (c.bits - 8));
    uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << c.bits) | v;
        filled += c.bits;
    }
    return uint8_t(out >> (filled - 8));
}

Channel channelOf(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0)
        return c;
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    // The bits of a channel are one run; a mask with holes has no meaning.
    if ((mask >> c.shift) != (c.bits == 32 ? ~0u : (1u << c.bits) - 1))
        damaged("a colour mask is not one run of bits");
    return c;
}

struct Layout {
    qint64 width = 0, height = 0, pixelOffset = 0, stride = 0;
    bool topDown = false;
    int bpp = 0;
    Channel red, green, blue, alpha;
    uint32_t xDensity = 0, yDensity = 0;
};

uint32_t headerSize(const QByteArray& b) {
    return b.size() >= InfoHeader + 4 ? le32(b, InfoHeader) : 0;
}

bool takesHeader(uint32_t header, uint32_t compression) {
    const bool windows =
        header == 40 || header == 52 || header == 56 || header == 108 || header == 124;
    if (compression == BiRgb)
        return windows || header == 64;
    // In the OS/2 header of 64 bytes, 3 means Huffman coding, not bit fields.
    return windows && (compression == BiBitfields || compression == BiAlphaBitfields);
}

void readMasks(const QByteArray& b, uint32_t header, uint32_t compression, Layout& l) {
    if (compression == BiRgb) {
        const bool five = l.bpp == 16;
        l.red = channelOf(five ? 0x7C00 : 0xFF0000);
        l.green = channelOf(five ? 0x03E0 : 0xFF00);
        l.blue = channelOf(five ? 0x001F : 0xFF);
        return;
    }
    // The masks follow a 40-byte header, or are its fields in a longer one.
    const bool hasAlphaMask = header >= 56 || compression == BiAlphaBitfields;
    const qint64 end = InfoHeader + 40 + (hasAlphaMask ? 16 : 12);
    if (end > b.size() || end > l.pixelOffset)
        damaged("its colour masks are missing");
    const uint32_t limit = l.bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t masks[4] = {le32(b, 54), le32(b, 58), le32(b, 62),
                               hasAlphaMask ? le32(b, 66) : 0u};
    for (uint32_t mask : masks)
        if (mask > limit)
            damaged("a colour mask lies outside the pixel");
    l.red = channelOf(masks[0]);
    l.green = channelOf(masks[1]);
    l.blue = channelOf(masks[2]);
    l.alpha = channelOf(masks[3]);
}

Layout layoutOf(const QByteArray& b) {
    if (b.size() < InfoHeader + 40 || !b.startsWith("BM"))
        damaged("it ends too early");
    const uint32_t header = le32(b, InfoHeader);
    const uint32_t compression = le32(b, 30);
    Layout l;
    l.bpp = int(le16(b, 28));
    l.width = qint32(le32(b, 18));
    const qint64 rawHeight = qint32(le32(b, 22));
    l.topDown = rawHeight < 0;
    l.height = l.topDown ? -rawHeight : rawHeight;
    l.pixelOffset = le32(b, 10);
    if (!takesHeader(header, compression) || (l.bpp != 16 && l.bpp != 32))
        damaged("its layout is not direct colour");
    if (l.width <= 0 || l.height <= 0 || l.width > imagebox::MaxSide ||
        l.height > imagebox::MaxSide || l.width * l.height > imagebox::MaxPixels)
        damaged("its dimensions are impossible");
    l.stride = ((l.width * l.bpp + 31) / 32) * 4;
    if (l.pixelOffset < InfoHeader + header || l.pixelOffset > b.size() ||
        l.stride * l.height > b.size() - l.pixelOffset)
        damaged("its pixel data ends too early");
    readMasks(b, header, compression, l);
    l.xDensity = le32(b, 38);
    l.yDensity = le32(b, 42);
    return l;
}

uint32_t pixelAt(const uchar* row, int x, int bpp) {
    if (bpp == 16)
        return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
    const uchar* p = row + 4 * x;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void decodeRows(const QByteArray& b, const Layout& l, FIBITMAP* dib) {
    const bool alpha = l.alpha.bits > 0;
    const int step = alpha ? 4 : 3;
    const auto* data = reinterpret_cast<const uchar*>(b.constData()) + l.pixelOffset;
    for (qint64 y = 0; y < l.height; ++y) {
        // FreeImage's rows run bottom-up, as a BMP's do unless it is top-down.
        const qint64 target = l.topDown ? l.height - 1 - y : y;
        BYTE* out = FreeImage_GetScanLine(dib, int(target));
        const uchar* row = data + y * l.stride;
        for (int x = 0; x < int(l.width); ++x, out += step) {
            const uint32_t pixel = pixelAt(row, x, l.bpp);
            out[FI_RGBA_RED] = widen(pixel, l.red);
            out[FI_RGBA_GREEN] = widen(pixel, l.green);
            out[FI_RGBA_BLUE] = widen(pixel, l.blue);
            if (alpha)
                out[FI_RGBA_ALPHA] = widen(pixel, l.alpha);
        }
    }
}

} // namespace

bool isDirectColourBmp(const QByteArray& bytes) {
    if (bytes.size() < InfoHeader + 40 || !bytes.startsWith("BM"))
        return false;
    const int bpp = int(le16(bytes, 28));
    return (bpp == 16 || bpp == 32) && takesHeader(headerSize(bytes), le32(bytes, 30));
}

imagebox::FreeImageDib decodeDirectColourBmp(const QByteArray& bytes) {
    const Layout l = layoutOf(bytes);
    const bool alpha = l.alpha.bits > 0;
    imagebox::FreeImageDib dib(FreeImage_Allocate(int(l.width), int(l.height), alpha ? 32 : 24,
                                                  FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                                  FI_RGBA_BLUE_MASK));
    if (!dib)
        raiseError(err::OutOfMemory);
    decodeRows(bytes, l, dib.get());
    // Densities past a million dots a metre (25,400 dpi) are noise in the header.
    if (l.xDensity > 0 && l.yDensity > 0 && l.xDensity <= 1000000 && l.yDensity <= 1000000) {
        FreeImage_SetDotsPerMeterX(dib.get(), l.xDensity);
        FreeImage_SetDotsPerMeterY(dib.get(), l.yDensity);
    }
    return dib;
}

} // namespace picbasket::decoders
