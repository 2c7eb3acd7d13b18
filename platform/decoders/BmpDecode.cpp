#include "platform/decoders/BmpDecode.h"
#include "core/AppError.h"
#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/CheckBytes.h"

#include <FreeImage.h>
#include <QList>
#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>

namespace picbasket::decoders {

namespace {

constexpr qint64 InfoHeader = BmpFileHeaderLength;
constexpr uint32_t BiRgb = BmpRgb, BiBitfields = BmpBitfields, BiAlphaBitfields = BmpAlphaBitfields;

[[noreturn]] void damaged(const char* why) {
    raiseError(err::Unexpected, QString("The BMP file is damaged: %1").arg(why));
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

// The OS/2 headers of 12 and 64 bytes and the Windows headers.
bool isKnownHeader(uint32_t header) {
    return header == 12 || header == 40 || header == 52 || header == 56 || header == 64 ||
           header == 108 || header == 124;
}

bool takesHeader(uint32_t header, uint32_t compression) {
    const bool windows =
        header == 40 || header == 52 || header == 56 || header == 108 || header == 124;
    if (compression == BiRgb)
        return windows || header == 64;
    // In the OS/2 header of 64 bytes, 3 means Huffman coding, not bit fields.
    return windows && (compression == BiBitfields || compression == BiAlphaBitfields);
}

void readMasks(qint64 fileSize, const BmpHeader& h, Layout& l) {
    const uint32_t header = h.infoLength, compression = h.compression;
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
    if (end > fileSize || end > l.pixelOffset)
        damaged("its colour masks are missing");
    const uint32_t limit = l.bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], hasAlphaMask ? h.masks[3] : 0u};
    for (uint32_t mask : masks)
        if (mask > limit)
            damaged("a colour mask lies outside the pixel");
    l.red = channelOf(masks[0]);
    l.green = channelOf(masks[1]);
    l.blue = channelOf(masks[2]);
    l.alpha = channelOf(masks[3]);
}

Layout layoutOf(const QByteArray& b, const BmpHeader& h) {
    if (b.size() < InfoHeader + 40)
        damaged("it ends too early");
    const uint32_t header = h.infoLength;
    const uint32_t compression = h.compression;
    Layout l;
    l.bpp = h.bitCount;
    l.width = h.width;
    l.topDown = h.topDown();
    l.height = h.height();
    l.pixelOffset = h.pixelOffset;
    if (!takesHeader(header, compression) || (l.bpp != 16 && l.bpp != 32))
        damaged("its layout is not direct colour");
    if (l.width <= 0 || l.height <= 0 || l.width > imagebox::MaxSide ||
        l.height > imagebox::MaxSide || l.width * l.height > imagebox::MaxPixels)
        damaged("its dimensions are impossible");
    l.stride = ((l.width * l.bpp + 31) / 32) * 4;
    if (l.pixelOffset < InfoHeader + header || l.pixelOffset > b.size() ||
        l.stride * l.height > b.size() - l.pixelOffset)
        damaged("its pixel data ends too early");
    readMasks(b.size(), h, l);
    l.xDensity = h.xDensity;
    l.yDensity = h.yDensity;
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

// The palette BMPs (1, 4 and 8 bits, whole rows or run-length coded) and 24-bit
// BMPs, with the Windows headers and both OS/2 headers.
struct IndexedLayout {
    qint64 width = 0, height = 0, pixelOffset = 0;
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = BiRgb;
    QList<RGBQUAD> palette;
};

constexpr uint32_t BiRle8 = 1, BiRle4 = 2;

void readPalette(const imagebox::Bytes& b, uint32_t header, uint32_t coloursUsed,
                 IndexedLayout& l) {
    if (l.bpp > 8)
        return;
    // An OS/2 header of 12 bytes has entries of 3 bytes, every other one of 4. A
    // count past the depth's own (a damaged header) reads the depth's; a palette
    // cut short by the pixel data gives what lies before it, the rest is black.
    const qint64 entry = header == 12 ? 3 : 4;
    const qint64 start = InfoHeader + header;
    const qint64 room = std::max<qint64>(0, std::min(l.pixelOffset, b.size()) - start) / entry;
    qint64 count = coloursUsed == 0 ? (qint64(1) << l.bpp) : qint64(coloursUsed);
    count = std::min({count, qint64(1) << l.bpp, room});
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = start + i * entry;
        l.palette.append(RGBQUAD{BYTE(b.u8(at)), BYTE(b.u8(at + 1)), BYTE(b.u8(at + 2)), 0});
    }
}

IndexedLayout indexedLayoutOf(const imagebox::Bytes& b, const BmpHeader& h) {
    const uint32_t header = h.infoLength;
    b.require(h.isCore() || header >= 40, "its header size is unknown");
    // The fields read here, up to the colours used of a longer header.
    b.need(0, h.at(h.isCore() ? 12 : 36), "it ends too early");
    IndexedLayout l;
    l.width = h.width;
    l.topDown = h.topDown();
    l.height = h.height();
    l.bpp = h.bitCount;
    l.compression = h.compression;
    const uint32_t coloursUsed = h.coloursUsed;
    b.checkSize(l.width, l.height);
    l.pixelOffset = h.pixelOffset;
    b.require(l.pixelOffset >= InfoHeader + header && l.pixelOffset < b.size(),
              "its pixel offset is impossible");
    const bool whole = l.compression == BiRgb &&
                       (l.bpp == 1 || l.bpp == 4 || l.bpp == 8 || l.bpp == 24);
    const bool runs = (l.compression == BiRle8 && l.bpp == 8) ||
                      (l.compression == BiRle4 && l.bpp == 4);
    // An OS/2 header of 64 bytes calls Huffman coding 3.
    if (header == 64 && l.compression == 3)
        raiseError(err::Unexpected, "The BMP file is Huffman-coded, which the program cannot read");
    b.require(whole || runs, "its compression does not fit its depth");
    readPalette(b, header, coloursUsed, l);
    return l;
}

FIBITMAP* allocated(const imagebox::FreeImageDib& dib) {
    if (!dib)
        raiseError(err::OutOfMemory);
    return dib.get();
}

// Rows as stored, each padded to four bytes as FreeImage's are; a BMP's rows run
// bottom-up as FreeImage's do, unless it is top-down.
void copyRows(const imagebox::Bytes& b, const IndexedLayout& l, FIBITMAP* dib,
              const QByteArray& bytes) {
    const qint64 stride = ((l.width * l.bpp + 31) / 32) * 4;
    b.need(l.pixelOffset, stride * l.height, "its pixel data ends too early");
    const qint64 pitch = std::min<qint64>(stride, FreeImage_GetPitch(dib));
    const char* data = bytes.constData() + l.pixelOffset;
    for (qint64 y = 0; y < l.height; ++y) {
        const qint64 target = l.topDown ? l.height - 1 - y : y;
        std::memcpy(FreeImage_GetScanLine(dib, int(target)), data + y * stride, size_t(pitch));
    }
}

void putIndex(FIBITMAP* dib, const IndexedLayout& l, qint64 x, qint64 y, int index) {
    if (x >= l.width || y >= l.height)
        return; // a run on into the row's padding, which writers fill too
    BYTE* row = FreeImage_GetScanLine(dib, int(l.topDown ? l.height - 1 - y : y));
    if (l.bpp == 8) {
        row[x] = BYTE(index);
        return;
    }
    BYTE& pair = row[x / 2];
    pair = (x & 1) ? BYTE((pair & 0xF0) | (index & 0x0F)) : BYTE((pair & 0x0F) | (index << 4));
}

// The run-length codes of 4 and 8-bit BMPs, the pen followed as the structure
// check follows it; pixels no code reaches keep index 0.
void decodeRuns(const imagebox::Bytes& b, const IndexedLayout& l, FIBITMAP* dib) {
    const bool four = l.bpp == 4;
    const qint64 rowPixels = ((l.width * l.bpp + 31) / 32) * 32 / l.bpp;
    qint64 at = l.pixelOffset, x = 0, y = 0;
    auto inside = [&](qint64 count) {
        b.require(y < l.height && x + count <= rowPixels, "its pixel data runs outside the image");
    };
    while (true) {
        const int count = b.u8(at), code = b.u8(at + 1);
        at += 2;
        if (count > 0) {
            inside(count);
            for (int i = 0; i < count; ++i, ++x)
                putIndex(dib, l, x, y, four ? ((i & 1) ? code & 0x0F : code >> 4) : code);
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            x += b.u8(at);
            y += b.u8(at + 1);
            at += 2;
        } else {
            inside(code);
            for (int i = 0; i < code; ++i, ++x) {
                const int value = b.u8(at + (four ? i / 2 : i));
                putIndex(dib, l, x, y, four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            }
            at += four ? ((code + 3) / 4) * 2 : ((code + 1) / 2) * 2;
        }
        b.require(y <= l.height && x <= rowPixels, "its pixel data runs outside the image");
    }
}

imagebox::FreeImageDib decodeIndexedOrTrueColour(const QByteArray& bytes, const BmpHeader& h) {
    const imagebox::Bytes b(bytes, "BMP");
    const IndexedLayout l = indexedLayoutOf(b, h);
    imagebox::FreeImageDib dib(FreeImage_Allocate(int(l.width), int(l.height), l.bpp));
    FIBITMAP* target = allocated(dib);
    if (l.bpp <= 8) {
        RGBQUAD* palette = FreeImage_GetPalette(target);
        const unsigned size = FreeImage_GetColorsUsed(target);
        std::memset(palette, 0, size * sizeof(RGBQUAD));
        for (unsigned i = 0; i < size && i < unsigned(l.palette.size()); ++i)
            palette[i] = l.palette[int(i)];
    }
    if (l.compression == BiRgb)
        copyRows(b, l, target, bytes);
    else
        decodeRuns(b, l, target);
    return dib;
}

void setDensity(FIBITMAP* dib, uint32_t x, uint32_t y) {
    // Densities past a million dots a metre (25,400 dpi) are noise in the header.
    if (x > 0 && y > 0 && x <= 1000000 && y <= 1000000) {
        FreeImage_SetDotsPerMeterX(dib, x);
        FreeImage_SetDotsPerMeterY(dib, y);
    }
}

imagebox::FreeImageDib decodeDirectColour(const QByteArray& bytes, const BmpHeader& h) {
    const Layout l = layoutOf(bytes, h);
    const bool alpha = l.alpha.bits > 0;
    imagebox::FreeImageDib dib(FreeImage_Allocate(int(l.width), int(l.height), alpha ? 32 : 24,
                                                  FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                                  FI_RGBA_BLUE_MASK));
    decodeRows(bytes, l, allocated(dib));
    setDensity(dib.get(), l.xDensity, l.yDensity);
    return dib;
}

bool isDirectColour(const QByteArray& bytes, const BmpHeader& h) {
    if (bytes.size() < InfoHeader + 40 || h.isCore())
        return false;
    return (h.bitCount == 16 || h.bitCount == 32) && takesHeader(h.infoLength, h.compression);
}

} // namespace

imagebox::FreeImageDib decodeBmp(const QByteArray& bytes) {
    const std::optional<BmpHeader> read = readBmpHeader(bytes);
    if (bytes.size() < InfoHeader + 16 || !read)
        damaged("it does not start as a BMP");
    const BmpHeader& h = *read;
    if (!isKnownHeader(h.infoLength))
        damaged("its header size is unknown");
    if (h.planes != 1)
        damaged("its plane count is not 1");
    if (isDirectColour(bytes, h))
        return decodeDirectColour(bytes, h);
    if (h.bitCount == 16 || h.bitCount == 32)
        damaged("its direct-colour layout is unknown");
    imagebox::FreeImageDib dib = decodeIndexedOrTrueColour(bytes, h);
    if (!h.isCore())
        setDensity(dib.get(), h.xDensity, h.yDensity);
    return dib;
}

} // namespace picbasket::decoders
