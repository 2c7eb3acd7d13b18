#include "platform/decoders/PngDecode.h"
#include "platform/decoders/PngHeader.h"

#include <FreeImage.h>
#include <algorithm>
#include <iterator>
#include <optional>

namespace picbasket::decoders {

namespace {

uint32_t be32(const QByteArray& b, qint64 at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

constexpr qint64 FirstChunk = 8;
constexpr int GreyColourType = 0;

// The transparent grey value of a grey PNG: the tRNS chunk before the first IDAT.
std::optional<uint32_t> transparentGrey(const QByteArray& b) {
    qint64 at = FirstChunk;
    while (at + 8 <= b.size()) {
        const qint64 length = be32(b, at);
        const QByteArray type = b.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > b.size() - at - 12)
            return std::nullopt;
        if (type == "tRNS")
            return length >= 2 ? std::optional<uint32_t>(be32(b, at + 8) >> 16) : std::nullopt;
        at += 12 + length;
    }
    return std::nullopt;
}

bool isLinearGreyPalette(FIBITMAP* dib) {
    const RGBQUAD* palette = FreeImage_GetPalette(dib);
    if (!palette || FreeImage_GetColorsUsed(dib) != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if (palette[i].rgbRed != i || palette[i].rgbGreen != i || palette[i].rgbBlue != i)
            return false;
    return true;
}

} // namespace

int pngLoadFlags() {
    return PNG_IGNOREGAMMA;
}

void mendPngTransparency(FIBITMAP* dib, const QByteArray& bytes) {
    const std::optional<PngHeader> header = readPngHeader(bytes);
    if (!dib || !header)
        return;
    const int depth = header->depth;
    const int colourType = header->colourType;
    if (colourType != GreyColourType || depth >= 8 || FreeImage_GetBPP(dib) != 8 ||
        !isLinearGreyPalette(dib))
        return;
    const std::optional<uint32_t> grey = transparentGrey(bytes);
    if (!grey)
        return;
    const uint32_t top = (1u << depth) - 1;
    if (*grey > top) {
        // A key past the depth's range matches no pixel.
        FreeImage_SetTransparent(dib, FALSE);
        return;
    }
    BYTE alpha[256];
    std::fill(std::begin(alpha), std::end(alpha), BYTE(255));
    alpha[*grey * 255 / top] = 0;
    FreeImage_SetTransparencyTable(dib, alpha, 256);
}

} // namespace picbasket::decoders
