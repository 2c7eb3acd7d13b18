#pragma once
#include "core/ImageLimits.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

struct FIBITMAP;

namespace picbasket::imagebox {

// FreeImage's share of decoding: the fallback decode of the formats that have no
// decoder of their own in the table of decoders (DecoderTable.h), and the one
// conversion of a decoded bitmap into the box's QImage formats. Every failure
// raises AppError 0x8000FFFF with FreeImage's own message when it gave one.

// Largest image the box accepts, in pixels and per side (core/ImageLimits.h).
inline constexpr qint64 MaxPixels = MaxImagePixels;
inline constexpr int MaxSide = int(MaxImageSide);

// How samples deeper than 8 bits come out of FreeImage: 16-bit grey, RGB and
// RGBA kept in QImage's 16-bit formats, or brought to 8 bits on a straight line
// (v x 255 / 65535, rounded). Floating-point samples always give 8 bits, 0 to 1
// mapped onto 0 to 255.
enum class DeepSamples { Keep, Reduce };

struct FreeImageDibDeleter {
    void operator()(FIBITMAP* dib) const;
};
using FreeImageDib = std::unique_ptr<FIBITMAP, FreeImageDibDeleter>;

// Starts FreeImage once for the process (its message callback installed) and
// clears the calling thread's last FreeImage message; every FreeImage call of
// the program comes after it.
void startFreeImage();
// Raises AppError 0x8000FFFF with `what` and FreeImage's last message on this
// thread, when it gave one.
[[noreturn]] void failWithFreeImageMessage(const QString& what);

// FreeImage's reader of `fif` (a FREE_IMAGE_FORMAT) on bytes held in memory, with
// its load `flags`: the bitmap decode of a table row, handed a file its row has
// checked. Null where FreeImage could not read it (its message kept for
// failWithFreeImageMessage).
FreeImageDib loadWithFreeImage(const QByteArray& bytes, int fif, int flags);
// The one conversion of a FreeImage bitmap into a QImage: 1 and 8-bit palettes
// (a linear grey one as Grayscale8), 4 bits as Indexed8, 24 bits as BGR888, 32
// bits as ARGB32 (RGB32 without transparency), deep samples as `deep` says,
// other depths through 24 bits; the resolution kept.
QImage pictureOfDib(FIBITMAP* dib, DeepSamples deep);

// The bitmap in the box's held formats, deep samples kept (24-bit colour straight
// into RGB888 in one copy).
QImage boxPictureOfDib(FIBITMAP* dib);
// The FREE_IMAGE_FORMAT the bytes hold, FIF_UNKNOWN (-1) when none. A TIFF is
// known by its signature, without FreeImage.
int freeImageFormatOf(const QByteArray& bytes);

// The held-image format for an arbitrary QImage (see ImageBox.h).
QImage toBoxFormat(const QImage& image);

} // namespace picbasket::imagebox
