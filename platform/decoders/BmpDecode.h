#pragma once
#include "platform/imagebox/FreeImageCodec.h"

#include <QByteArray>

// The program's decoder of direct-colour BMP pixels: 16 and 32 bits a pixel,
// uncompressed (BI_RGB) or described by bit masks (BI_BITFIELDS, and
// BI_ALPHABITFIELDS with its alpha mask). Palette, 24-bit and run-length BMPs are
// FreeImage's.
//
//   BI_RGB, 16 bits         x555: five bits each of red, green, blue
//   BI_RGB, 32 bits         8 bits each of blue, green, red; the fourth byte unused
//   bit fields              each channel where its mask says, of any width
//
// A channel of fewer than 8 bits is widened by repeating its bits (five bits
// 11111 give 255, not 248); a wider one keeps its high 8 bits. The picture has
// alpha only when the header gives an alpha mask (bit fields in a header of 56
// bytes or more, or BI_ALPHABITFIELDS); otherwise the unused bits are no alpha
// and the picture is opaque, as many programs write zeros there.
namespace picbasket::decoders {

// True when the bytes hold a BMP this decoder takes (by its header alone).
bool isDirectColourBmp(const QByteArray& bytes);

// Decodes such a BMP into a FreeImage bitmap: 24 bits, or 32 bits with alpha.
// The header and the pixel data are checked against the file's length before
// the bitmap is allocated; a file that fails raises AppError 0x8000FFFF.
imagebox::FreeImageDib decodeDirectColourBmp(const QByteArray& bytes);

} // namespace picbasket::decoders
