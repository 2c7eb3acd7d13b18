#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <utility>

class QIODevice;

// The one reader of a TIFF's header and first directory by hand, classic and
// BigTIFF, either byte order: what the header reader, the batch's estimate and
// the details view know of a TIFF before libtiff opens it. It reads fields and
// judges nothing; each caller keeps its own rule of what it takes. Nothing is
// allocated by what a field claims: a directory is read no further than the data
// goes, a value no further than its first number.
namespace picbasket::decoders {

// An entry of the directory as stored.
struct TiffEntry {
    int type = 0; // 1 BYTE, 3 SHORT, 4 LONG, 5 RATIONAL, 16 LONG8, ...
    uint64_t count = 0;
    // The first value of an entry of an integer type (BYTE, SHORT, LONG, LONG8),
    // where the entry has one and it lies within the data.
    std::optional<uint64_t> number;
};

struct TiffFirstDirectory {
    bool littleEndian = true;
    bool bigTiff = false;
    qint64 offset = 0;
    // The directory states more entries than the data holds (or than any
    // directory has, 65535); those before were read.
    bool entriesCut = false;
    // Each field as its last entry gives it; absent when no entry gives it.
    std::optional<TiffEntry> width, height, bitsPerSample, samplesPerPixel, photometric,
        compression, resolutionUnit, xResolution;
    // XResolution's numerator and denominator, where the entry is a RATIONAL
    // within the data.
    std::optional<std::pair<uint32_t, uint32_t>> xResolutionValue;
    // Where the next page's directory starts; 0 for none, or where the data ends
    // before the pointer.
    qint64 nextDirectory = 0;
};

// Nothing when the data does not start as a TIFF or its first directory's entry
// count lies past the data.
std::optional<TiffFirstDirectory> readTiffFirstDirectory(const QByteArray& bytes);
// The same, read from an open device by seeking, so a directory at the end of a
// large file costs no more than the directory.
std::optional<TiffFirstDirectory> readTiffFirstDirectory(QIODevice& device);

} // namespace picbasket::decoders
