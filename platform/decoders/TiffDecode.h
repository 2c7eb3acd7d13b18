#pragma once
#include "platform/decoders/FreeImageDecode.h"

#include <QByteArray>

namespace picbasket::imagebox {

// The program's one decoder of TIFF pixels, on libtiff. It hands back a FreeImage
// bitmap laid out as the rest of the load expects (rows bottom-up, 24 and 32 bits
// in FreeImage's byte order, palettes, 16-bit and floating-point sample types), so
// the box, the load entry, the thumbnails, the page split and the batch all take
// it through the same conversion; FreeImage's own TIFF reader never sees a file.
//
// The page's layout decides the decode:
//   1, 2, 4, 8 bits, one sample  grey or palette bitmap (a grey ramp, turned round
//                                where white is zero, or the colour map; 2 bits
//                                widen to 4)
//   8 bits, grey and alpha       32 bits, each pixel with its own alpha
//   8 bits, RGB (and alpha)      24 (32) bits
//   16 bits, 1 / 3 / 4 samples   unsigned 16-bit grey, RGB, RGBA samples
//   16 bits signed, 32 bits      signed 16, unsigned 32, floating-point samples
//                                (grey where white is zero turned round)
// An associated alpha is divided out of the colours: every picture the decode
// gives holds its colours straight.
//   CMYK, 8 bits                 converted to 24-bit RGB
//   YCbCr, CIE L*a*b*            through libtiff's RGBA reader (24 or 32 bits)
// Strips and tiles, contiguous and planar samples, every codec libtiff was built
// with. The resolution is the page's, 300 dots per inch when it states none.
// Strips are read a few MiB at a time. Any error or warning libtiff reports about
// the data while decoding raises (the damage rule of DecoderDamage.h); so does a
// page that is not there, a size past the image limits or a layout not listed
// above. The page must have passed proveTiffPage: the decode trusts its strips'
// and tiles' claims and allocates the page before it reads them.
FreeImageDib decodeTiffPage(const QByteArray& bytes, int page);

// The proof that page `page`'s data can fill it, before it is allocated: every
// strip or tile held to its coding's largest ratio (checkTiffDataCanHoldPage), and
// a large page claimed by little data decoded once without being kept
// (proveTiffData, TiffBandReader.h). A layout no decode takes is refused first, in
// the decode's words. Raises AppError 0x8000FFFF.
void proveTiffPage(const QByteArray& bytes, int page);

} // namespace picbasket::imagebox
