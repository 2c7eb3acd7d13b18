#pragma once
#include "platform/decoders/FreeImageDecode.h"

#include <QByteArray>

// The program's one BMP decoder; FreeImage's BMP reader is never used.
//
//   1, 4, 8 bits            palette rows, whole or run-length coded (RLE4, RLE8),
//                           with the Windows headers and both OS/2 headers
//   24 bits                 blue, green, red
//   16 bits, BI_RGB         x555: five bits each of red, green, blue
//   32 bits, BI_RGB         8 bits each of blue, green, red; the fourth byte unused
//   bit fields              each channel where its mask says, of any width
//
// A channel of fewer than 8 bits is widened by repeating its bits (five bits
// 11111 give 255, not 248); a wider one keeps its high 8 bits. The picture has
// alpha only when the header gives an alpha mask (bit fields in a header of 56
// bytes or more, or BI_ALPHABITFIELDS); otherwise the unused bits are no alpha
// and the picture is opaque, as many programs write zeros there. Runs may go on
// into a row's padding, as some writers make them; pixels that no run reaches
// (a delta, an early end of line or of the bitmap) keep the palette's first
// colour. Huffman-coded, 24-bit run-length and embedded JPEG or PNG pictures
// are refused.
namespace picbasket::decoders {

// Decodes the BMP into a FreeImage bitmap laid out as FreeImage's reader gave
// it: palette bitmaps of 1, 4 and 8 bits (run-length pictures as 4 or 8 bits),
// 24 bits, or 32 bits with alpha. Every read is checked against the file's
// length and the size against the image limits before the bitmap is allocated;
// a file that fails raises AppError 0x8000FFFF.
imagebox::FreeImageDib decodeBmp(const QByteArray& bytes);

} // namespace picbasket::decoders
