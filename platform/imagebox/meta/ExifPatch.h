#pragma once
#include "core/AppError.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// An EXIF block (the TIFF structure of a JPEG's EXIF segment or a PSD's EXIF
// resource) changed where it stands, so that every byte not edited keeps its
// offset:
//
//   header | IFD0 | values | Exif IFD | maker note | IFD1 | thumbnail | ... | appended
//                                                                            ^ values that
//   no longer fit their place, directories that grew (their parent's pointer follows)
//
// The edited entry changes; a value that still fits its old place is written
// there, one that does not goes to the end of the block; a directory that keeps
// its size or shrinks is rewritten where it is, one that grows moves whole to
// the end. Old values and directories left behind are zeroed where nothing else
// points at them, so a replaced value cannot be read from the file any more.
// Maker notes, the thumbnail and every value not edited stay where they were.
namespace Exiv2 {
class Exifdatum;
}

namespace picbasket::exifpatch {

// A directory of the block, as Exiv2 groups name them.
enum class Ifd { Image, Photo, Gps, Iop };

// One entry's new value in the block's byte order; no value deletes the entry.
struct Value {
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray bytes;
};
struct Edit {
    Ifd ifd = Ifd::Image;
    uint16_t tag = 0;
    std::optional<Value> value;
};

struct Options {
    // The picture's size, for the pixel size of an Exif directory made anew.
    QSize pixels;
    // A new thumbnail (a JPEG) in place of the block's; an empty one drops the
    // thumbnail directory. No value keeps the block's thumbnail as it is.
    std::optional<QByteArray> thumbnail;
};

// The block with the edits made. A second directory that loops back to one
// already read is dropped. Raises AppError when the block's first directory
// cannot be read, or when the result does not fit a JPEG segment (the message
// says so in a user's words).
QByteArray apply(const QByteArray& block, const std::vector<Edit>& edits,
                 const Options& options = {});

// The entry an attribute is written as, in the block's byte order: a comment as
// the bytes of its character-set prefix and text (type 7). Raises AppError for
// an attribute of a type no EXIF block holds.
Value valueOf(const Exiv2::Exifdatum& datum, bool little);

// Whether an error of apply is that the result would not fit a JPEG segment.
bool isTooLarge(const AppError& error);

// The Exiv2 group of a directory ("Image", "Photo", "GPSInfo", "Iop"), and the
// directory of a group; no value for a group not patched here.
std::optional<Ifd> ifdOfGroup(const std::string& group);
// The name readback gives the directory ("IFD0", "Exif", "GPS", "Interop").
QString itemDirectory(Ifd ifd);

} // namespace picbasket::exifpatch
