#pragma once
#include <QByteArray>
#include <QSize>
#include <optional>

namespace picbasket::jp2 {

// What the first bytes of a file say it is.
enum class StreamKind { Jp2, Codestream, Unknown };

StreamKind detectStreamKind(const QByteArray& bytes);

// The image size and depth a JPEG 2000 file's image size segment states, read from
// the file's first bytes (a JP2 file's codestream comes after its header boxes)
// without checking the rest: for estimates made before a file is decoded. None
// when the bytes are no JPEG 2000 file, hold no whole image size segment, or
// state an image beyond the program's one limit (isWithinImageLimits).
struct StatedImage {
    QSize size;
    bool deep = false; // a component of more than 8 bits
};
std::optional<StatedImage> statedImageOf(const QByteArray& head);

// The most tiles a codestream may announce: a picture of the largest size
// decoded (16384 x 16384) in tiles of 128 x 128. Each announced tile costs the
// decoder memory and time before a single one is read.
inline constexpr int maxTiles = 16384;
// And the most tile components (tiles times components).
inline constexpr int maxTileComponents = 4 * maxTiles;
// The decoder keeps every component whole: all of them together may hold as many
// samples as this many components of the largest image (isWithinImageLimits).
inline constexpr int maxComponentsOfLargestImage = 4;

// Checks the file's structure against its real length before any decoding: every
// JP2 box up to the codestream's fits in the file, there is exactly one codestream
// box (or the file is a bare codestream), the codestream starts with its start
// marker, its image size segment fits, announces an image within the program's one
// limit (isWithinImageLimits), components holding at most
// maxComponentsOfLargestImage such images of samples, and at most maxTiles tiles
// (maxTileComponents tile components). Its header segments follow each other
// (markers 0xFF30 to 0xFF3F stand alone) and its tile-parts follow each other by
// their lengths to the codestream's end: its end marker, or the end of the data
// where it lacks one (a last tile-part of unstated length runs to either). A
// stream is judged by whether its tile-parts hold their data, as the decoders read
// it: what follows the end marker, a codestream box stating more than the file
// holds and bytes after the last box making no whole box do not refuse it. Every
// tile that holds a sample of some component has a tile-part (a tile holding none
// may be left out), and every tile as many as its tile-parts state. Throws
// AppError 481 naming what is wrong.
void checkStreamIsWhole(const QByteArray& bytes);

} // namespace picbasket::jp2
