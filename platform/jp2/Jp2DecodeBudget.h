#pragma once
#include <QString>
#include <QtGlobal>

#include <grok.h>

namespace picbasket::jp2 {

// The memory one JPEG 2000 decode may take. A codestream's header alone says how
// large its picture is, and a few hundred bytes may claim gigabytes: no ratio of
// data to pixels tells a hostile stream from a blank page (a blank 8192 x 8192
// page codes to some 300 bytes). So every decode is estimated from its header
// before Grok allocates the picture, and refused when the estimate passes the
// budget.
struct DecodeBudget {
    qint64 bytes = 0;
    // The memory the machine had free when the budget was taken from it; 0 when
    // the budget was set (setDecodeBudget).
    qint64 freeBytes = 0;
};

// The budget now: the one set for the process, or three quarters of what the
// process may still take (usableMemory, core/UsableMemory.h: the machine's free
// memory, its control group's room or its address-space limit, whichever is
// least). Read again for each decode, so a machine that is
// busy elsewhere decodes less at once.
DecodeBudget currentDecodeBudget();

// Sets one budget for every decode of the process, on every thread (0 gives back
// the machine's), and returns the one set before. For the fuzz entries, which
// must stay under their memory limit, and for tests.
qint64 setDecodeBudget(qint64 bytes);

// What a decode of the image after dropping `reduce` resolution levels holds at
// its peak: Grok's working set for every sample of every component (a palette's
// columns counted as components), and the picture it becomes.
//
// Measured (peak resident memory above the start, less the picture, per decoded
// sample, of streams written by grk_compress and by our encoder; 1 to 16
// megapixels, grey and RGB, 8 and 16 bits, lossless and lossy): one tile 4.5 to
// 5.3 bytes (8.3 for our 16-bit lossy 12-megapixel stream), tiles of 128 to 512
// 7.4 to 9.6 bytes. Grok keeps each tile's samples as 32-bit values and, when
// there is more than one tile, a composited image of the same size besides. The
// estimate takes 9 bytes a sample in one tile and 12 in more, so that it stays
// above every measured peak.
qint64 estimateDecodeBytes(const grk_image& image, const grk_header_info& header, uint8_t reduce);

// A side of the image after dropping `reduce` resolution levels, as Grok sizes
// it: the side from origin to end divided by 2^reduce, rounded up.
qint64 reducedSide(uint32_t origin, uint32_t end, uint8_t reduce);

// Refuses the decode (AppError OutOfMemory) when the estimate passes the budget,
// with a message naming the file, its size in pixels and components, the memory
// it would take and what there is.
void checkDecodeBudget(const QString& path, const grk_image& image, qint64 estimate);

} // namespace picbasket::jp2
