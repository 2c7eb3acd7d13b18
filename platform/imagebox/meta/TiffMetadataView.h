#pragma once
#include "platform/imagebox/meta/TiffStructureRanges.h"

#include <QByteArray>
#include <optional>
#include <vector>

// A classic TIFF file as its metadata readers and writers see it, read through
// a descriptor without its image data. The buffer is as long as the file and
// holds at their offsets the header, every directory the file reaches (the
// chain of pages, SubIFDs, the Exif, GPS and interoperability directories),
// every value those directories hold out of line, and the camera's maker note
// with the values it points at; the strips and tiles are never read. The bytes
// not read are zeros: for a large file they are pages of a fresh allocation
// never touched, so the view costs the memory of the metadata, not of the file.
namespace picbasket::tiffview {

struct View {
    QByteArray bytes;
    // What was read, by offset, with the bytes as they were read: what a patch
    // changed is told by comparing with these.
    std::vector<tiffstructure::Range> read;
    std::vector<QByteArray> asRead;
    qint64 fileSize = 0;
};

// The view of the file open on fd, or nothing when it is no classic TIFF or
// cannot be read. Damaged directories are read as far as they go.
std::optional<View> read(int fd);

// Whether the bytes begin as a classic TIFF does.
bool isClassicTiff(const QByteArray& head);

struct Change {
    qint64 at;
    QByteArray bytes;
};

// What the view's bytes, patched where they stand (tiffpatch::applyInPlace),
// differ in from the file as read: the ranges read that changed, and every byte
// past the file's old end. A patch changes no byte it did not read, other than
// those past the old end (and the few pad bytes after a value, which are read
// with it).
std::vector<Change> changesOf(const View& view);

// Writes the changes into the file open on fd and gives it its new length.
// False when a write fails.
bool writeChanges(int fd, const std::vector<Change>& changes, qint64 newSize);

} // namespace picbasket::tiffview
