#pragma once
#include "platform/imagebox/meta/MakerNote.h"
#include "platform/imagebox/meta/MetadataReadBack.h"
#include "platform/imagebox/meta/TiffStructureRanges.h"

#include <QByteArray>
#include <exiv2/exiv2.hpp>
#include <functional>

namespace picbasket::tiffpatch {

// What goes with the EXIF and IPTC besides the attributes: the camera's maker
// note as it came, and the colour profile, XMP packet and Photoshop image
// resources for a file that has none of its own. formerMetadata names bytes of
// the file that held metadata nothing will point at any more (an EXIF block
// laid at its start), to be cleared as the old first directory is, and
// firstAt where the new first directory goes when it fits there (so the
// header stays as the block had it); sourceHadExif that the metadata came
// with an Exif directory of its own.
struct Extras {
    makernote::Note makerNote;
    QByteArray iccProfile;
    QByteArray xmp;
    QByteArray photoshop;
    std::vector<tiffstructure::Range> formerMetadata;
    qint64 firstAt = -1;
    bool sourceHadExif = false;
    // Whether the IPTC is written anew. When not, the file's IPTC tag and the
    // IPTC and digest of its resources stay as they stand.
    bool iptcChanged = true;
    // The XMP packet and the Photoshop resources the new file holds (its own
    // or those above), each given as it stands and returned as it must stand
    // to agree with the metadata written; unset keeps them as they are.
    std::function<QByteArray(const QByteArray&)> xmpInStep, resourcesInStep;
};

// Returns the TIFF file with the metadata of its first page replaced by the
// given EXIF and IPTC, every byte still in use left where it was:
//
//   header --> new IFD0 -> page 2 -> page 3 ...
//                 +-> Exif IFD -> interoperability IFD, GPS IFD
//
// The old first directory, its Exif, GPS and interoperability directories and
// the values nothing points at any more are cleared to zeros, so no removed or
// replaced value stays readable; those at the end of the file are cut off. The
// new directories and values go into the cleared space where they fit (the
// largest first, each into the smallest gap that holds it) and at the end
// otherwise, so an edit grows the file by no more than it adds.
//
// The new first directory keeps the entries of the old one that describe the
// pixels (sizes, strips, tiles, compression, page number, colour profile, XMP)
// verbatim, so strips and later pages are never moved or re-encoded; the
// resolution is the metadata's when it has one. A maker note still lying in
// the file is pointed at where it is; one from elsewhere is moved with its
// offsets when its layout is known and left out when not. The IPTC goes into
// the IPTC tag only. The Photoshop image resources (the file's, else those of
// extras) never hold a second copy of what the file holds in tags of its own:
// their EXIF copies go, and their IPTC and XMP copies where the IPTC and XMP
// tags decide those; the IPTC digest among them is that of the IPTC tag's
// stored value, pad bytes included. Resources that need none of this stay
// byte for byte. Raises AppError for a file that is no classic TIFF or whose first
// directory is damaged.
QByteArray apply(const QByteArray& file, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc,
                 const Extras& extras = {});
// As apply, changing the bytes where they are: a file held only in part (its
// metadata read, its image data not) is patched without a copy of the whole.
// The new metadata is laid out as a whole before it is written, the largest
// values first, so that a value as large as one it replaces takes that one's
// place.
void applyInPlace(QByteArray& file, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc,
                  const Extras& extras = {});

// A TIFF just written from a picture (page), given the metadata of the file
// the picture came from. A JPEG's EXIF block (sourceExif) holding a maker note
// is laid at the start of the file in its own byte order, so the note and
// every value it points at keep their offsets whatever its layout
// (tifflayout::withExifBlockFirst); the note is left out when the block
// cannot be laid so. A note from a TIFF is moved as apply moves it.
QByteArray applyToNewFile(const QByteArray& page, const Exiv2::ExifData& exif,
                          const Exiv2::IptcData& iptc, Extras extras,
                          const QByteArray& sourceExif);

// What a save into a new file may change without naming it: the attributes
// the save itself sets (held differently from before), the thumbnail and its
// directory, and the layout of the picture (a TIFF's own, a JPEG's none).
readback::Allowance savedItems(const readback::Inventory& before, const Exiv2::ExifData& exif,
                               bool little);

// What a write of the given EXIF (and, when iptcChanged, IPTC) into the TIFF
// whose metadata before describes may change: each EXIF entry the attributes
// no longer hold or hold with another value, and the IPTC and its Photoshop
// resources when the IPTC was edited. Everything else must read back as it was.
readback::Allowance editedItems(const readback::Inventory& before, const Exiv2::ExifData& exif,
                                bool iptcChanged, bool little);

} // namespace picbasket::tiffpatch
