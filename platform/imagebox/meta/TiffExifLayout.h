#pragma once
#include "platform/imagebox/meta/TiffStructureRanges.h"

#include <QByteArray>
#include <optional>
#include <vector>

// A TIFF written from a picture taken with a JPEG's EXIF: the JPEG's EXIF
// block (a TIFF structure) is laid at the start of the file, in its own byte
// order, so that every offset counted from its header stays true. A maker
// note then stands where it stood, with every value it points at, whatever
// its layout, and needs no moving.
//
//   [0, block)   the EXIF block as the JPEG had it (header, directories, note)
//   then         the page's strips or tiles, then the page's directory
//
// The header points at the page's directory; the block's own directories,
// values and thumbnail are named as former metadata, for the metadata writer
// to clear and reuse.
namespace picbasket::tifflayout {

struct Laid {
    QByteArray file;
    std::vector<tiffstructure::Range> formerMetadata;
    qint64 blockFirst = 0; // where the block's first directory stood
};

// The page (a one-page TIFF of either byte order) after the block; no value
// when the block is no readable TIFF structure, or the page has more than one
// directory or a layout whose samples would change meaning in the block's
// byte order (compressed samples wider than a byte).
std::optional<Laid> withExifBlockFirst(const QByteArray& page, const QByteArray& exifBlock);

} // namespace picbasket::tifflayout
