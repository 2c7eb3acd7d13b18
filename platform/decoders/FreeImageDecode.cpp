#include "platform/decoders/FreeImageDecode.h"
#include "core/AppError.h"
#include "core/RowBands.h"
#include "platform/decoders/DecoderDamage.h"

#include <FreeImage.h>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace picbasket::imagebox {

namespace {

// FreeImage reports problems through one global callback; the message of the
// current operation is kept here and cleared before each call. Messages about
// the data also go to the decode's damage watch.
thread_local QString lastMessage;

void onFreeImageMessage(FREE_IMAGE_FORMAT fif, const char* message) {
    lastMessage = QString::fromUtf8(message ? message : "");
    if (isDamageMessage(fif, lastMessage))
        DamageWatch::report(lastMessage);
}

using Dib = FreeImageDib;

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

Memory openMemory(const QByteArray& bytes) {
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()));
    return Memory(FreeImage_OpenMemory(data, static_cast<DWORD>(bytes.size())));
}

QList<QRgb> paletteOf(FIBITMAP* dib) {
    QList<QRgb> colours;
    const RGBQUAD* palette = FreeImage_GetPalette(dib);
    const unsigned count = FreeImage_GetColorsUsed(dib);
    const BYTE* alpha =
        FreeImage_IsTransparent(dib) ? FreeImage_GetTransparencyTable(dib) : nullptr;
    const unsigned alphaCount = alpha ? FreeImage_GetTransparencyCount(dib) : 0;
    for (unsigned i = 0; palette && i < count; ++i) {
        const int a = i < alphaCount ? alpha[i] : 255;
        colours.append(qRgba(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, a));
    }
    return colours;
}

bool isLinearGrey(const QList<QRgb>& colours) {
    if (colours.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i) {
        if (colours[i] != qRgb(i, i, i))
            return false;
    }
    return true;
}

// FreeImage rows run bottom-up; QImage rows top-down.
const BYTE* sourceRow(FIBITMAP* dib, int y) {
    return FreeImage_GetScanLine(dib, static_cast<int>(FreeImage_GetHeight(dib)) - 1 - y);
}

QImage fromIndexed(FIBITMAP* dib, int w, int h, int bpp) {
    const QList<QRgb> colours = paletteOf(dib);
    if (bpp == 8 && isLinearGrey(colours)) {
        QImage image(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h && !image.isNull(); ++y)
            std::memcpy(image.scanLine(y), sourceRow(dib, y), size_t(w));
        return image;
    }
    QImage image(w, h, bpp == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    image.setColorTable(colours);
    for (int y = 0; y < h; ++y) {
        const BYTE* in = sourceRow(dib, y);
        uchar* out = image.scanLine(y);
        if (bpp == 1)
            std::memcpy(out, in, size_t((w + 7) / 8));
        else if (bpp == 8)
            std::memcpy(out, in, size_t(w));
        else
            for (int x = 0; x < w; ++x)
                out[x] = (x & 1) ? (in[x / 2] & 0x0F) : (in[x / 2] >> 4);
    }
    return image;
}

// FreeImage keeps 24 and 32-bit pixels in the byte order B, G, R (, A), which on
// this little-endian platform is QImage's BGR888 and ARGB32.
QImage fromBitmap24or32(FIBITMAP* dib, int w, int h, int bpp) {
    const bool alpha = bpp == 32;
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    for (int y = 0; y < h && !image.isNull(); ++y)
        std::memcpy(image.scanLine(y), sourceRow(dib, y), size_t(w) * size_t(bpp / 8));
    if (alpha && !image.isNull() && !FreeImage_IsTransparent(dib))
        return image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// The 8-bit sample nearest a 16-bit one, v x 255 / 65535 rounded: a straight line
// from black to white, the reduction other decoders make too.
uchar eightBitsOf(uint16_t v) {
    return uchar((uint32_t(v) * 255 + 32767) / 65535);
}

uchar eightBitsOf(float v) {
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uchar(clamped * 255.0f + 0.5f);
}

// 16-bit grey, RGB or RGBA kept as they are.
QImage wordsKept(FIBITMAP* dib, int w, int h, int channels) {
    const QImage::Format format = channels == 1   ? QImage::Format_Grayscale16
                                  : channels == 3 ? QImage::Format_RGBX64
                                                  : QImage::Format_RGBA64;
    QImage image(w, h, format);
    for (int y = 0; y < h && !image.isNull(); ++y) {
        const auto* in = reinterpret_cast<const uint16_t*>(sourceRow(dib, y));
        auto* out = reinterpret_cast<uint16_t*>(image.scanLine(y));
        if (channels != 3) {
            std::memcpy(out, in, size_t(w) * size_t(channels) * 2);
            continue;
        }
        for (int x = 0; x < w; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0xFFFF;
        }
    }
    return image;
}

// Samples of 16 bits or floating point brought to 8 bits, channel by channel.
template <typename Sample> QImage samplesReduced(FIBITMAP* dib, int w, int h, int channels) {
    const QImage::Format format = channels == 1   ? QImage::Format_Grayscale8
                                  : channels == 3 ? QImage::Format_RGB888
                                                  : QImage::Format_ARGB32;
    QImage image(w, h, format);
    for (int y = 0; y < h && !image.isNull(); ++y) {
        const auto* in = reinterpret_cast<const Sample*>(sourceRow(dib, y));
        uchar* out = image.scanLine(y);
        if (channels == 4) {
            auto* argb = reinterpret_cast<QRgb*>(out);
            for (int x = 0; x < w; ++x, in += 4)
                argb[x] = qRgba(eightBitsOf(in[0]), eightBitsOf(in[1]), eightBitsOf(in[2]),
                                eightBitsOf(in[3]));
            continue;
        }
        for (int i = 0; i < w * channels; ++i)
            out[i] = eightBitsOf(in[i]);
    }
    return image;
}

int channelsOf(FREE_IMAGE_TYPE type) {
    switch (type) {
    case FIT_UINT16:
    case FIT_FLOAT:
        return 1;
    case FIT_RGB16:
    case FIT_RGBF:
        return 3;
    case FIT_RGBA16:
    case FIT_RGBAF:
        return 4;
    default:
        return 0;
    }
}

bool isWordType(FREE_IMAGE_TYPE type) {
    return type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16;
}

QImage fromConverted(FIBITMAP* converted, DeepSamples deep) {
    if (!converted)
        failWithFreeImageMessage("The image could not be converted");
    Dib owner(converted);
    return pictureOfDib(converted, deep);
}

QImage fromSamples(FIBITMAP* dib, int w, int h, DeepSamples deep) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    const int channels = channelsOf(type);
    if (channels == 0)
        // Signed, 32-bit and complex samples have no black and white of their
        // own: they are shown stretched from their minimum to their maximum.
        return fromConverted(FreeImage_ConvertToStandardType(dib, TRUE), deep);
    if (!isWordType(type))
        return samplesReduced<float>(dib, w, h, channels);
    if (deep == DeepSamples::Keep)
        return wordsKept(dib, w, h, channels);
    return samplesReduced<uint16_t>(dib, w, h, channels);
}

// The TIFF signatures (classic and BigTIFF, either byte order), recognised here so
// that FreeImage's TIFF plugin is never handed a TIFF, not even to probe it.
bool isTiffSignature(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView("II*\0", 4)) ||
           bytes.startsWith(QByteArrayView("MM\0*", 4)) ||
           bytes.startsWith(QByteArrayView("II+\0", 4)) ||
           bytes.startsWith(QByteArrayView("MM\0+", 4));
}

} // namespace

void startFreeImage() {
    static std::once_flag once;
    std::call_once(once, [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(onFreeImageMessage);
    });
    lastMessage.clear();
}

void failWithFreeImageMessage(const QString& what) {
    QString text = what;
    if (!lastMessage.isEmpty())
        text += ": " + lastMessage;
    raiseError(err::Unexpected, text);
}

QImage toBoxFormat(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB888:
    case QImage::Format_ARGB32:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        return image;
    case QImage::Format_MonoLSB:
        return image.convertToFormat(QImage::Format_Mono);
    case QImage::Format_RGBA64_Premultiplied:
        return image.convertToFormat(QImage::Format_RGBA64);
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                             : QImage::Format_RGB888);
    }
}

int freeImageFormatOf(const QByteArray& bytes) {
    if (isTiffSignature(bytes))
        return FIF_TIFF;
    startFreeImage();
    Memory memory = openMemory(bytes);
    return FreeImage_GetFileTypeFromMemory(memory.get(), 0);
}

void FreeImageDibDeleter::operator()(FIBITMAP* dib) const {
    FreeImage_Unload(dib);
}

FreeImageDib loadWithFreeImage(const QByteArray& bytes, int fif, int flags) {
    startFreeImage();
    Memory memory = openMemory(bytes);
    return Dib(FreeImage_LoadFromMemory(FREE_IMAGE_FORMAT(fif), memory.get(), flags));
}

QImage pictureOfDib(FIBITMAP* dib, DeepSamples deep) {
    const int w = static_cast<int>(FreeImage_GetWidth(dib));
    const int h = static_cast<int>(FreeImage_GetHeight(dib));
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide || qint64(w) * h > MaxPixels)
        failWithFreeImageMessage("The image has no size the box can hold");
    const int bpp = static_cast<int>(FreeImage_GetBPP(dib));
    QImage image;
    if (FreeImage_GetImageType(dib) != FIT_BITMAP)
        image = fromSamples(dib, w, h, deep);
    else if (bpp == 1 || bpp == 4 || bpp == 8)
        image = fromIndexed(dib, w, h, bpp);
    else if (bpp == 24 || bpp == 32)
        image = fromBitmap24or32(dib, w, h, bpp);
    else
        return fromConverted(FreeImage_ConvertTo24Bits(dib), deep);
    if (image.isNull())
        raiseError(err::OutOfMemory);
    if (FreeImage_GetDotsPerMeterX(dib) > 0 && FreeImage_GetDotsPerMeterY(dib) > 0) {
        image.setDotsPerMeterX(static_cast<int>(FreeImage_GetDotsPerMeterX(dib)));
        image.setDotsPerMeterY(static_cast<int>(FreeImage_GetDotsPerMeterY(dib)));
    }
    return image;
}

namespace {

// 24-bit colour straight into the box's RGB888 in one copy, the rows spread over
// the edit threads (a photo's pixels would otherwise be copied twice, once into
// BGR888 and once more into RGB888).
QImage rgbOf24Bits(FIBITMAP* dib) {
    const int w = static_cast<int>(FreeImage_GetWidth(dib));
    const int h = static_cast<int>(FreeImage_GetHeight(dib));
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide || qint64(w) * h > MaxPixels)
        failWithFreeImageMessage("The image has no size the box can hold");
    QImage image(w, h, QImage::Format_RGB888);
    if (image.isNull())
        raiseError(err::OutOfMemory);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    pixelops::forEachRowBand(h, w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const BYTE* from = sourceRow(dib, y);
            uchar* to = bits + y * stride;
            for (int x = 0; x < w; ++x, from += 3, to += 3) {
                to[0] = from[FI_RGBA_RED];
                to[1] = from[FI_RGBA_GREEN];
                to[2] = from[FI_RGBA_BLUE];
            }
        }
    });
    if (FreeImage_GetDotsPerMeterX(dib) > 0 && FreeImage_GetDotsPerMeterY(dib) > 0) {
        image.setDotsPerMeterX(static_cast<int>(FreeImage_GetDotsPerMeterX(dib)));
        image.setDotsPerMeterY(static_cast<int>(FreeImage_GetDotsPerMeterY(dib)));
    }
    return image;
}

} // namespace

QImage boxPictureOfDib(FIBITMAP* dib) {
    if (FreeImage_GetImageType(dib) == FIT_BITMAP && FreeImage_GetBPP(dib) == 24)
        return rgbOf24Bits(dib);
    return toBoxFormat(pictureOfDib(dib, DeepSamples::Keep));
}

} // namespace picbasket::imagebox
