#pragma once
#include "core/AppError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The directory structure of TIFF files and EXIF blocks, read and written by
// the metadata writers: directories of entries whose values lie inline or at
// offsets counted from the TIFF header.
namespace picbasket::tiffstructure {

inline constexpr uint16_t kExifPointer = 34665;
inline constexpr uint16_t kGpsPointer = 34853;
inline constexpr uint16_t kInteropPointer = 40965;
inline constexpr uint16_t kMakerNoteTag = 37500;
inline constexpr int kMaxEntries = 4096;

// What stopped a write in the TIFF structure of a file or of its EXIF: the
// description is the reason alone ("a directory has 0 entries"), for the
// writer to put into a sentence that names the file and its kind.
class StructureFault : public AppError {
public:
    explicit StructureFault(const QString& why);
};

// Raises StructureFault.
[[noreturn]] void fail(const QString& why);

// Bytes of a type (1 for BYTE, ASCII, SBYTE, UNDEFINED, ...), 0 for an unknown type.
int typeSize(uint16_t type);

// Bounded reads in a byte order; a read past the end raises.
class Reader {
public:
    Reader(const QByteArray& bytes, bool little) : b_(bytes), little_(little) {}
    uint16_t u16(qint64 at) const;
    uint32_t u32(qint64 at) const;
    QByteArray slice(qint64 at, qint64 length) const;
    void need(qint64 at, qint64 length) const;
    bool has(qint64 at, qint64 length) const;
    bool little() const { return little_; }
    const QByteArray& bytes() const { return b_; }

private:
    uint32_t byte(qint64 at) const { return static_cast<unsigned char>(b_[at]); }
    const QByteArray& b_;
    bool little_;
};

// One directory entry: the 4-byte value field as it stands, or the value's
// bytes to be written anew, and for a sub-directory pointer the directory.
struct Entry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray field;
    QByteArray data;
    bool hasData = false;
    int child = -1;
};

struct Directory {
    std::vector<Entry> entries;
};

// The number of entries of the directory at offset, checked against the bytes.
qint64 entryCountAt(const Reader& r, qint64 offset);
Entry rawEntry(const Reader& r, qint64 at);
// The value bytes of the entry whose 12 bytes start at at: inline or at its offset.
QByteArray valueOf(const Reader& r, const Entry& e, qint64 at);
// Whether the value of that entry cannot be read: of no type a TIFF knows, lying
// past the end of the bytes, or stated to lie inside the 8-byte header, where no
// value can (Exiv2 skips all three).
bool valueUnreadable(const Reader& r, const Entry& e, qint64 at);
// Reads a directory and its Exif, GPS and interoperability sub-directories into
// dirs; returns the directory's index.
int readTree(const Reader& r, qint64 offset, std::vector<Directory>& dirs, int depth = 0);
// The offset of an entry's value in the directory at ifd, -1 without the tag.
qint64 entryAt(const Reader& r, qint64 ifd, uint16_t tag);

// Where a metadata pointer (Exif, GPS, interoperability) leads as readers
// follow it: the directory at its first SHORT, LONG, SLONG or IFD number. -1
// for an entry of any other type, or without a number in the bytes: such an
// entry leads nowhere. The field is the entry's four bytes.
qint64 pointerTarget(const Reader& r, uint16_t type, uint32_t count, const QByteArray& field);
// The same for the entry whose 12 bytes start at at.
qint64 pointerTarget(const Reader& r, qint64 at);
// Whether the entry is a metadata pointer stored as written: one LONG or IFD.
bool pointerWellTyped(uint16_t type, uint32_t count);
// Whether a whole directory lies at offset.
bool isDirectoryAt(const Reader& r, qint64 offset);

// States the metadata pointers of a TIFF structure's first directory (Exif,
// GPS) and of its Exif directory (interoperability) as a parser of written
// metadata expects them, in place: a pointer of the wrong type or count that
// leads to a whole directory of its own is stated as the one LONG it stands
// for. Every other byte stays; bytes that are no classic TIFF are left as
// they are.
void statePointersAsFollowed(QByteArray& tiff);

// Appends in a byte order. A pinned range holds bytes that must stay at their
// offset: appends skip over it, and the bytes are put there on the way. Ranges
// are pinned before the first append and must not overlap. Holes are free
// ranges inside the bytes: a claim that fits one is written there (the
// smallest that fits) instead of at the end.
class Writer {
public:
    struct Hole {
        qint64 at;
        qint64 end;
    };
    Writer(QByteArray& out, bool little) : out_(out), little_(little) {}
    void u16(uint16_t v);
    void u32(uint32_t v);
    // Writes the bytes where the last claim put the writing position.
    void raw(const QByteArray& bytes);
    void patch16(qint64 at, uint16_t v);
    void patch32(qint64 at, uint32_t v);
    // Pads to a word boundary free for length bytes; returns that offset.
    qint64 claim(qint64 length);
    void pin(qint64 at, const QByteArray& bytes);
    void setHoles(std::vector<Hole> holes) { holes_ = std::move(holes); }
    // The next claim goes to the hole that starts at at when it fits there.
    void preferHoleAt(qint64 at) { preferred_ = at; }
    // Places the next claims ahead, given their lengths in the order they will
    // be made: the largest first, each into the smallest hole that holds it, so
    // that a large value finds the room a value of its size left instead of the
    // room being cut up by the small ones that come before it. Claims that fit
    // no hole are appended as usual.
    void planClaims(const std::vector<qint64>& lengths);
    // Records the length of every claim made from now on.
    void recordClaims(std::vector<qint64>* into) { record_ = into; }
    // Puts the pinned bytes in place if no append has passed them yet.
    void finish();
    qint64 pos() const { return cursor_ >= 0 ? cursor_ : out_.size(); }
    QByteArray& bytes() { return out_; }
    bool little() const { return little_; }

private:
    void put(int b);
    void placePinned();
    qint64 claimHole(qint64 length);
    struct Pinned {
        qint64 at;
        QByteArray bytes;
    };
    QByteArray& out_;
    bool little_;
    std::vector<Pinned> pins_; // by offset; the first not placed yet at pinsPlaced_
    size_t pinsPlaced_ = 0;
    std::vector<Hole> holes_;
    qint64 cursor_ = -1; // inside a hole; -1 while appending
    qint64 preferred_ = -1;
    struct Planned {
        qint64 length;
        qint64 at; // -1: appended
    };
    std::vector<Planned> plan_;
    size_t planned_ = 0; // the next claim's place in plan_
    std::vector<qint64>* record_ = nullptr;
};

uint32_t checkedOffset(qint64 pos);
// Appends a directory (entries sorted by tag), its out-of-line values and its
// sub-directories; returns the directory's offset. next is its next-directory
// offset.
uint32_t writeTree(Writer& w, std::vector<Directory>& dirs, int index, uint32_t next);
// The lengths of the claims writeTree makes for the tree, in order.
std::vector<qint64> claimsOfTree(std::vector<Directory> dirs, int index, bool little);
// The offset of the next-directory field of the directory written at start.
qint64 nextFieldOf(const Writer& w, const QByteArray& bytes, qint64 start);

} // namespace picbasket::tiffstructure
