#pragma once
#include "platform/imagebox/meta/TiffStructure.h"

#include <QByteArray>
#include <vector>

// Which bytes of a TIFF structure its directories use: the directories, their
// values, and the strips, tiles and other data they point at. The metadata
// writers take this to tell bytes that must stay from bytes left unreferenced by
// an edit, which are cleared so that a removed value is gone from the file.
namespace picbasket::tiffstructure {

struct Range {
    qint64 at = 0;
    qint64 length = 0;
    qint64 end() const { return at + length; }
};

class Ranges {
public:
    // Adds a range, clipped to the bytes; an empty or wholly outside one is ignored.
    void add(qint64 at, qint64 length, qint64 limit);
    // The ranges sorted and merged, each byte once.
    std::vector<Range> merged() const;
    bool empty() const { return list_.empty(); }

private:
    std::vector<Range> list_;
};

// The directory at offset (its entries and next field) and its values, with
// the Exif, GPS and interoperability directories below it.
void addDirectoryTree(const Reader& r, qint64 offset, Ranges& out, int depth = 0);
// The out-of-line value of the entry whose 12 bytes start at at.
void addValue(const Reader& r, qint64 at, Ranges& out);
// The strips, tiles, JPEG stream and tables the directory at offset points at.
void addImageData(const Reader& r, qint64 offset, Ranges& out);
// Every page directory in the chain starting at offset, with their values,
// image data and sub-directories (SubIFDs, Exif, GPS). False when a directory
// cannot be read: then not every byte in use is known.
bool addPages(const Reader& r, qint64 offset, Ranges& out);

// What of a lies in no range of b.
std::vector<Range> without(const std::vector<Range>& a, const std::vector<Range>& b);

} // namespace picbasket::tiffstructure
