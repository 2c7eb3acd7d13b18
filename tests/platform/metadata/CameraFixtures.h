#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

// Camera-like JPEG files built byte by byte: an EXIF block with a maker note
// of one of the two common layouts, a thumbnail, and the blocks photos carry.
namespace picbasket::test {

enum class NoteStyle {
    HeaderRelative, // a bare directory whose values lie at offsets from the EXIF's TIFF header
    OwnHeader,      // "Nikon\0" and a TIFF header of its own, offsets counted from there
};

struct CameraExif {
    NoteStyle style = NoteStyle::HeaderRelative;
    int orientation = 1;
    uint32_t xDpi = 300;
    uint32_t pixelWidth = 2272, pixelHeight = 1704;
    bool thumbnail = true;
};

// The EXIF block (the TIFF structure after "Exif\0\0"), little-endian.
QByteArray cameraExif(const CameraExif& options);

// EXIF blocks of the layouts whose edits once lost data, little-endian, each
// with the thumbnail bytes it carries (for exiftool's comparisons).
enum class ExifLayout {
    StripThumbnail,   // a second directory with a 96 x 72 uncompressed RGB strip
    Thumbnail180,     // a JPEG thumbnail whose directory has 180 dpi, Make, Model, ...
    NikonOwnHeader,   // a Nikon note of its own TIFF header, NEFBitDepth, a GPS directory
    MinoltaNote,      // a header-relative Minolta note with a value past its stated length
    CiffStyle,        // only a first directory: Make, Model, a comment and a preview
    NoExifDirectory,  // a first directory without an Exif directory
    UnknownNote,      // a maker note of a layout no writer knows (it cannot be moved)
    PhotoshopExport,  // a first directory with the picture's size, depth and colour layout
    LoopedThumbnail,  // a second directory pointer that leads back to the first directory
    // A Canon note whose offsets all say 128 bytes more than where its values
    // lie, with the footer that tells readers so (as a PowerShot SX60 HS
    // writes), followed by the thumbnail's directory and bytes.
    CanonSkewedOffsets,
    // A Canon note one of whose values is the block's own first eight bytes
    // (the TIFF header), as an IXUS 40 note points at them.
    CanonValueAtHeader,
    // A big-endian Nikon note of its own header (a COOLPIX P6000's) whose
    // NikonScan sub-directory lies just past the note's stated end, and whose
    // NEFBitDepth value runs past it too; a thumbnail follows.
    NikonScanPastEnd,
};
struct LayoutExif {
    QByteArray block;
    QByteArray thumbnail; // the bytes of its thumbnail or preview
};
LayoutExif layoutExif(ExifLayout layout);

// A JPEG without EXIF whose camera data is a CIFF block in an APP0 segment
// after the JFIF one, as cameras wrote before EXIF: a heap of records with the
// make and model, the owner's name, the firmware, the picture's settings.
QByteArray ciffJpeg(const QImage& picture);

// Photoshop image resources holding an IPTC record stream of only the
// envelope (record 1: version, destination, file format, service, date sent).
QByteArray envelopeOnlyResources();

// A JPEG of the picture with the given blocks (empty ones are left out).
QByteArray jpegWithBlocks(const QImage& picture, const QByteArray& exif, const QByteArray& icc = {},
                          const QByteArray& xmp = {});

// The content of a JPEG's first APP1 segment that starts with "Exif".
QByteArray exifSegmentOf(const QByteArray& jpeg);

// A JPEG segment: marker, length, content.
QByteArray jpegSegment(int marker, const QByteArray& content);
// The file with the segment put right after its start-of-image marker.
QByteArray withSegmentAfterStart(const QByteArray& jpeg, const QByteArray& segment);

// A picture whose four quadrants differ, so every turn and mirror shows.
QImage quadrantPicture(int width, int height);

// A matrix ICC profile with Display P3 primaries, made by Qt.
QByteArray displayP3Profile();

// One Photoshop image resource ("8BIM", number, empty name, padded value).
QByteArray photoshopResource(uint16_t id, const QByteArray& value);

// An 8-bit RGB PSD of the picture (one layer, raw channels) whose image
// resources are the given bytes.
QByteArray psdWithResources(const QImage& picture, const QByteArray& resources);

} // namespace picbasket::test
