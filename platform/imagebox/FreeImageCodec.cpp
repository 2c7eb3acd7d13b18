#include "platform/imagebox/FreeImageCodec.h"
#include "core/AppError.h"

#include <FreeImage.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace picbasket::imagebox {

namespace {

using Dib = FreeImageDib;

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

BYTE* targetRow(FIBITMAP* dib, int y) {
    return FreeImage_GetScanLine(dib, static_cast<int>(FreeImage_GetHeight(dib)) - 1 - y);
}

void setPalette(FIBITMAP* dib, const QList<QRgb>& colours) {
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    BYTE alpha[256];
    bool transparent = false;
    const int count = std::min<int>(colours.size(), int(FreeImage_GetColorsUsed(dib)));
    for (int i = 0; i < int(FreeImage_GetColorsUsed(dib)); ++i) {
        const QRgb c = i < count ? colours[i] : qRgb(0, 0, 0);
        palette[i].rgbRed = BYTE(qRed(c));
        palette[i].rgbGreen = BYTE(qGreen(c));
        palette[i].rgbBlue = BYTE(qBlue(c));
        alpha[i] = BYTE(i < count ? qAlpha(c) : 255);
        transparent = transparent || alpha[i] != 255;
    }
    if (transparent)
        FreeImage_SetTransparencyTable(dib, alpha, count);
}

Dib allocate(FREE_IMAGE_TYPE type, int w, int h, int bpp) {
    Dib dib(FreeImage_AllocateT(type, w, h, bpp));
    if (!dib)
        raiseError(err::OutOfMemory);
    return dib;
}

Dib toIndexedDib(const QImage& image) {
    const int w = image.width(), h = image.height();
    const bool mono = image.format() == QImage::Format_Mono;
    Dib dib = allocate(FIT_BITMAP, w, h, mono ? 1 : 8);
    QList<QRgb> colours = image.colorTable();
    if (image.format() == QImage::Format_Grayscale8)
        for (int i = 0; i < 256; ++i)
            colours.append(qRgb(i, i, i));
    setPalette(dib.get(), colours);
    const size_t bytes = mono ? size_t((w + 7) / 8) : size_t(w);
    for (int y = 0; y < h; ++y)
        std::memcpy(targetRow(dib.get(), y), image.constScanLine(y), bytes);
    return dib;
}

Dib toWordDib(const QImage& image) {
    const int w = image.width(), h = image.height();
    const QImage::Format f = image.format();
    const FREE_IMAGE_TYPE type = f == QImage::Format_Grayscale16 ? FIT_UINT16
                                 : f == QImage::Format_RGBX64    ? FIT_RGB16
                                                                 : FIT_RGBA16;
    Dib dib = allocate(type, w, h, 0);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint16_t*>(image.constScanLine(y));
        auto* out = reinterpret_cast<uint16_t*>(targetRow(dib.get(), y));
        if (type != FIT_RGB16) {
            std::memcpy(out, in, size_t(w) * (type == FIT_UINT16 ? 2 : 8));
            continue;
        }
        for (int x = 0; x < w; ++x, in += 4, out += 3)
            std::memcpy(out, in, 6);
    }
    return dib;
}

Dib toColourDib(const QImage& image) {
    const int w = image.width(), h = image.height();
    const bool alpha = image.format() == QImage::Format_ARGB32;
    Dib dib = allocate(FIT_BITMAP, w, h, alpha ? 32 : 24);
    for (int y = 0; y < h; ++y) {
        const uchar* in = image.constScanLine(y);
        BYTE* out = targetRow(dib.get(), y);
        if (alpha) {
            std::memcpy(out, in, size_t(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x, in += 3, out += 3) {
            out[FI_RGBA_RED] = in[0];
            out[FI_RGBA_GREEN] = in[1];
            out[FI_RGBA_BLUE] = in[2];
        }
    }
    return dib;
}

Dib toFreeImage(const QImage& source) {
    const QImage image = toBoxFormat(source);
    Dib dib;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        dib = toIndexedDib(image);
        break;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        dib = toWordDib(image);
        break;
    default:
        dib = toColourDib(image);
    }
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        FreeImage_SetDotsPerMeterX(dib.get(), unsigned(image.dotsPerMeterX()));
        FreeImage_SetDotsPerMeterY(dib.get(), unsigned(image.dotsPerMeterY()));
    }
    return dib;
}

} // namespace

QByteArray encodeWithFreeImage(const QImage& image, int fif, int flags) {
    startFreeImage();
    Dib dib = toFreeImage(image);
    Memory memory(FreeImage_OpenMemory());
    if (!FreeImage_SaveToMemory(FREE_IMAGE_FORMAT(fif), dib.get(), memory.get(), flags))
        failWithFreeImageMessage("The image could not be encoded");
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || size == 0)
        failWithFreeImageMessage("The image could not be encoded");
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace picbasket::imagebox
