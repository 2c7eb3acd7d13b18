#pragma once
#include "platform/decoders/FreeImageDecode.h"

#include <QByteArray>
#include <QImage>

namespace picbasket::imagebox {

// The image box's bridge to FreeImage's writers: encoding the box's QImage
// formats. Every decode is the table of decoders' (platform/decoders/
// PictureDecoder.h). Every failure raises AppError 0x8000FFFF with FreeImage's own
// message when it gave one.

// Encodes the image, already in a depth the format takes, with the save flags.
QByteArray encodeWithFreeImage(const QImage& image, int fif, int flags);

} // namespace picbasket::imagebox
