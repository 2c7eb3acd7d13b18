#pragma once
#include <QByteArray>

struct FIBITMAP;

// What the program adds to FreeImage's PNG reader so that every route shows a
// PNG's stored samples:
// - no gamma conversion: a gAMA chunk is left for colour-managed software, the
//   samples are those of the file (the preview, the thumbnail and a lossless
//   JPEG 2000 all hold them);
// - a grey image of 1, 2 or 4 bits with a transparent grey value: FreeImage
//   widens it to 8-bit grey but keys the value to the narrow index (15 of a
//   4-bit image, where the widened grey is 255); the key is moved to the widened
//   value.
namespace picbasket::decoders {

// The FreeImage load flags of a PNG.
int pngLoadFlags();

// Mends what FreeImage made of the PNG bytes (after its load with
// pngLoadFlags()). The bytes are only read within their length.
void mendPngTransparency(FIBITMAP* dib, const QByteArray& bytes);

} // namespace picbasket::decoders
