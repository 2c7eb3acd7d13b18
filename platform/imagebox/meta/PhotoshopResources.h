#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

// Photoshop image resources (a JPEG's APP13 content after its identifier, a
// TIFF's tag 34377): a run of resources, each a signature ("8BIM" and the few
// others), a number, a padded name and a padded length-counted value. The IPTC
// record stream is resource 0x0404, and 0x0425 holds its MD5 digest, which
// readers compare to tell whether the XMP was written after the IPTC.
namespace picbasket::photoshopresources {

inline constexpr uint16_t kIptcResource = 0x0404;
inline constexpr uint16_t kIptcDigestResource = 0x0425;
inline constexpr uint16_t kExifResource = 0x0422;
inline constexpr uint16_t kExifResource3 = 0x0423;
inline constexpr uint16_t kXmpResource = 0x0424;
inline constexpr uint16_t kResolutionResource = 0x03ED;

// The resources with the IPTC stream as their IPTC resource: the first one is
// replaced where it stood (or the stream is added at the end), further copies
// are dropped, an empty stream removes it; a digest the resources carry is
// made that of the new stream (and removed with the stream). Every other
// resource is kept byte for byte. Zero bytes after the last resource are
// padding and go. Raises AppError, naming the byte, when the resources do not
// parse to their end: nothing may be written then that would drop data.
QByteArray withIptc(const QByteArray& resources, const QByteArray& iptcStream);

// The resources with value as the first resource of that number (its name
// kept, added at the end when there is none; an empty value removes it).
// Every other resource is kept byte for byte. Raises AppError as withIptc does.
QByteArray withResource(const QByteArray& resources, uint16_t id, const QByteArray& value);

// The resources for a file newly written from the picture they came with:
// every one that parses up to any damage, but the thumbnails of the old
// picture (0x0409, 0x040C). Never raises.
QByteArray forNewPicture(const QByteArray& resources);

// What a TIFF holds in tags of its own, which its resources must not state a
// second time: the EXIF always (its directories), the IPTC when dropIptc (the
// IPTC tag decides it: it holds the IPTC or the IPTC was removed), the XMP
// when dropXmp (the XMP tag holds it).
struct TiffOwnTags {
    bool dropIptc = false;
    bool dropXmp = false;
    // The digest the IPTC digest resource gets (the MD5 of the IPTC tag's
    // stored value, pad bytes included); empty removes it; none leaves it.
    std::optional<QByteArray> iptcDigest;
};

// The resources for a TIFF's resources tag: those copies dropped and the
// digest set. Resources that need none of it are returned byte for byte, even
// damaged ones; otherwise raises AppError as withIptc does.
QByteArray forTiff(const QByteArray& resources, const TiffOwnTags& own);

// The resolution resource's value stating xDpi and yDpi. The value is 16
// bytes: for each direction the resolution in pixels per inch as 16.16 fixed
// point, then the unit it is shown in and the unit sizes are shown in; those
// units are kept from old (inches where old is too short to hold them).
QByteArray resolutionValue(const QByteArray& old, double xDpi, double yDpi);

// One resource as it stands: its number, its bytes from the signature to the
// end of its padded value, and its value.
struct Listed {
    uint16_t id = 0;
    QByteArray whole;
    QByteArray value;
};

// The resources that parse, in their order. damagedAt is -1 when they parse to
// the end (zero padding after the last one aside), else the byte where the
// first one that does not parse starts. Never raises.
std::vector<Listed> list(const QByteArray& resources, qint64& damagedAt);

// The value of the first IPTC resource; empty for none and for resources that
// do not parse up to it. Never raises.
QByteArray iptcOf(const QByteArray& resources);

} // namespace picbasket::photoshopresources
