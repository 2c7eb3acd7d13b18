#pragma once
#include "platform/imagebox/meta/MakerNote.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// The check every metadata write makes before its file takes the place of the
// user's: the metadata of the bytes about to be put in place is read back item
// by item and compared with what the write must keep. An item is one EXIF
// entry's value (in its directory), the maker note's bytes, the thumbnail's
// bytes, one IPTC dataset, one Photoshop resource, the XMP packet or the colour
// profile. Each block is read on its own: a block that does not parse is one
// item, its bytes, so damage in one block hides nothing in another.
//
// Item keys read like "exif/IFD0/0x013b", "exif/Exif/0x9003#1" (a second entry
// of the same tag), "exif/makernote", "exif/thumbnail", "exif/block",
// "iptc/2:25#3", "photoshop/0x03ed#0", "xmp", "icc", "ciff".
namespace picbasket::readback {

struct Inventory {
    std::map<QString, QByteArray> items;
    // The maker note with its place, so that a note moved with its offsets
    // still compares equal.
    makernote::Note note;
};

// The metadata blocks of a file's first image, as they stand.
struct Blocks {
    QByteArray exif;      // a TIFF structure: a JPEG's EXIF block, a PSD's resource
    QByteArray photoshop; // Photoshop image resources (the IPTC in resource 0x0404)
    QByteArray iptc;      // an IIM record stream held outside Photoshop resources
    QByteArray xmp;
    QByteArray icc;
    QByteArray ciff;         // a JPEG's camera data in a CIFF block (APP0)
    bool exifIsFile = false; // the structure is a TIFF file: its second directory is a page
    bool psd = false;        // the resources are a PSD's, holding its EXIF, XMP and profile
    QByteArray whole;        // a file whose blocks could not be told apart
};

// What the blocks hold, item by item. Never raises.
Inventory inventoryOf(const Blocks& blocks);
// The blocks of a JPEG, TIFF or PSD file (a TIFF's first directory, its Exif,
// GPS and interoperability directories, its IPTC, resources, XMP and profile).
// Other bytes give an inventory of one item, "file". Never raises.
Blocks blocksOfFile(const QByteArray& file);
Inventory inventoryOfFile(const QByteArray& file);

// The items a write may change or drop: what the user edited, and what follows
// from it (the IPTC digest of a new IPTC, the thumbnail of a new picture).
class Allowance {
public:
    Allowance& allow(const QString& key);
    // Every key that starts with prefix ("iptc/", "exif/IFD0/").
    Allowance& allowPrefix(const QString& prefix);
    bool allows(const QString& key) const;
    // The item the write must leave with this value (as exifValue gives it);
    // an empty value: the write must remove it.
    Allowance& expect(const QString& key, const QByteArray& value);
    const std::map<QString, QByteArray>& expected() const { return expected_; }

private:
    std::vector<QString> keys_, prefixes_;
    std::map<QString, QByteArray> expected_;
};

// Whether an item is an EXIF entry whose value cannot be read (of no type a
// TIFF knows, or lying past its block): such an item holds the entry's fields
// as they stand, not a value.
bool isUnreadable(const QByteArray& itemValue);

// An EXIF entry's item value, from its type, count and value bytes in the
// block's byte order.
QByteArray exifValue(uint16_t type, uint32_t count, const QByteArray& bytes, bool little);

// The keys of the items of before that after lacks or holds changed and that
// the allowance does not cover, in key order, then those the allowance expects
// that after does not hold as expected.
QStringList lostItems(const Inventory& before, const Inventory& after, const Allowance& allowed);

// What a user is told an item is: "the EXIF attribute Artist", "the camera's
// maker note", "the IPTC keywords", ...
QString describe(const QString& key);

// Reads back the bytes about to be written (the file's whole new content) and
// compares them with before. Raises AppError (0x8000FFFF) naming the first
// items that would be lost, with the sentence that the file was left as it
// was; returns quietly when everything is kept.
void checkBeforeReplacing(const Inventory& before, const QByteArray& written,
                          const Allowance& allowed);

} // namespace picbasket::readback
