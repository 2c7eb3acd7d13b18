#pragma once
#include "platform/decoders/TiffBandReader.h"

// WebP-coded TIFF pages, judged through libwebp before libtiff is let near them.
// libtiff's WebP codec allocates a whole decoded strip or tile as soon as it is
// asked for one row of it, before a byte of its data is read; a strip of a few
// bytes claiming 16383 x 16383 pixels would cost a gigabyte even in the proof.
namespace picbasket::imagebox {

// Each strip's or tile's bitstream header, read without decoding: it must be a
// WebP image (a RIFF container holding VP8 or VP8L, or a bare one) of exactly the
// strip's width and rows, and its container must lie within the strip's stored
// bytes. Raises where one is cut short or states another size.
void checkTiffWebpHeaders(const TiffHandle& handle, const TiffPageLayout& page);

// Decodes every strip or tile once through libwebp, scaled to a few pixels, so
// that its rows are produced and dropped one at a time (the lossy coding keeps a
// few rows; the lossless one the strip's own pixels, which its prediction reaches
// back into, never the page's). Raises where the data is cut short or damaged.
void proveTiffWebpData(const TiffHandle& handle, const TiffPageLayout& page);

} // namespace picbasket::imagebox
