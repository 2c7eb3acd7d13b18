#include "platform/imagebox/meta/TiffMetadataPatch.h"

#include "core/AppError.h"
#include "platform/imagebox/meta/ExifBlock.h"
#include "platform/imagebox/meta/ExifNameTable.h"
#include "platform/imagebox/meta/ExifPatch.h"
#include "platform/imagebox/meta/PhotoshopResources.h"
#include "platform/imagebox/meta/TiffExifLayout.h"
#include "platform/imagebox/meta/TiffStructure.h"
#include "platform/imagebox/meta/TiffStructureRanges.h"

#include <QCryptographicHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace picbasket::tiffpatch {

namespace ts = tiffstructure;

namespace {

constexpr uint16_t kIptcTag = 33723;
constexpr uint16_t kPhotoshopTag = 34377;
constexpr uint16_t kIccTag = 34675;
constexpr uint16_t kXmpTag = 700;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeUndefined = 7;

bool isResolutionTag(uint16_t tag) {
    return tag == 282 || tag == 283 || tag == 296;
}

// Tags of the first directory that belong to the file, not to the metadata.
bool keptFromFile(uint16_t tag) {
    return exifnames::isImageLayoutTag(tag) || isResolutionTag(tag) || tag == 297 ||
           tag == kIccTag || tag == kXmpTag;
}

bool hasResolution(const Exiv2::ExifData& exif) {
    return exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution")) != exif.end() &&
           exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution")) != exif.end();
}

// Whether an attribute goes into the new first directory from the metadata:
// not the pointers Exiv2 makes itself, not what the file keeps of its own, not
// the maker note, which is placed on its own.
bool encodedFromMetadata(const Exiv2::Exifdatum& d, bool ownResolution) {
    if (!exifnames::isListedGroup(d.groupName()))
        return false;
    if (d.groupName() == "Photo")
        return d.tag() != ts::kMakerNoteTag;
    if (d.groupName() != "Image")
        return true;
    const uint16_t tag = d.tag();
    if (isResolutionTag(tag))
        return ownResolution;
    return !keptFromFile(tag) && tag != ts::kExifPointer && tag != ts::kGpsPointer &&
           tag != kIptcTag && tag != kPhotoshopTag;
}

bool hasImageTag(const Exiv2::ExifData& exif, uint16_t tag) {
    return std::any_of(exif.begin(), exif.end(), [&](const Exiv2::Exifdatum& d) {
        return d.tag() == tag && d.groupName() == "Image";
    });
}

// The EXIF of the first page, encoded by Exiv2, read back as directories. When
// the file's Exif pointer led back into its first directory, the Exif
// attributes that repeat a first-directory tag are that directory read twice,
// and go.
std::vector<ts::Directory> encodedExif(const Exiv2::ExifData& exif, Exiv2::ByteOrder order,
                                       bool ownResolution, bool exifLooped) {
    return exifblock::encodedDirectories(
        exif, order == Exiv2::littleEndian, [&](const Exiv2::Exifdatum& d) {
            if (exifLooped && d.groupName() == "Photo" && hasImageTag(exif, d.tag()))
                return false;
            return encodedFromMetadata(d, ownResolution);
        });
}

// Whether the first directory's Exif pointer leads back into it.
bool exifPointerLoops(const ts::Reader& r, qint64 first, qint64 count) {
    const qint64 entry = ts::entryAt(r, first, ts::kExifPointer);
    if (entry < 0)
        return false;
    const qint64 at = ts::pointerTarget(r, entry);
    return at >= first && at < first + 2 + 12 * count + 4;
}

// Whether the first directory has an Exif pointer that leads to a directory.
bool reachesExifDirectory(const ts::Reader& r, qint64 first) {
    const qint64 entry = ts::entryAt(r, first, ts::kExifPointer);
    return entry >= 0 && ts::isDirectoryAt(r, ts::pointerTarget(r, entry));
}

ts::Entry blockEntry(uint16_t tag, uint16_t type, const QByteArray& data) {
    ts::Entry e;
    e.tag = tag;
    e.type = type;
    e.data = data;
    e.count = uint32_t(data.size() / ts::typeSize(type));
    e.hasData = true;
    return e;
}

ts::Entry iptcEntry(const Exiv2::IptcData& iptc) {
    const Exiv2::DataBuf stream = Exiv2::IptcParser::encode(iptc);
    QByteArray data(reinterpret_cast<const char*>(stream.pData_), stream.size_);
    data.resize((data.size() + 3) / 4 * 4, '\0');
    return blockEntry(kIptcTag, kTypeLong, data);
}


bool hasTag(const std::vector<ts::Entry>& entries, uint16_t tag) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ts::Entry& e) { return e.tag == tag; });
}

int exifDirectoryOf(const std::vector<ts::Directory>& dirs) {
    for (const ts::Entry& e : dirs[0].entries)
        if (e.tag == ts::kExifPointer && e.child >= 0)
            return e.child;
    return -1;
}

// A maker note whose bytes still lie in the file where they were.
bool stillInFile(const QByteArray& file, const makernote::Note& note) {
    return note.offset >= 8 && note.offset + note.bytes.size() <= file.size() &&
           file.mid(note.offset, note.bytes.size()) == note.bytes;
}

// The maker note's entry: at its bytes when they are still in the file, else
// a field filled in by placeMovedNote. False when the note is to be left out.
bool addNoteEntry(std::vector<ts::Directory>& dirs, const QByteArray& file,
                  const makernote::Note& note, bool little, bool& inPlace) {
    const int exif = exifDirectoryOf(dirs);
    if (note.isEmpty() || exif < 0)
        return false;
    inPlace = stillInFile(file, note);
    if (!inPlace && !makernote::movable(note, little))
        return false;
    ts::Entry e;
    e.tag = ts::kMakerNoteTag;
    e.type = kTypeUndefined;
    e.count = uint32_t(note.bytes.size());
    QByteArray field;
    ts::Writer(field, little).u32(uint32_t(inPlace ? note.offset : 0));
    e.field = field;
    dirs[size_t(exif)].entries.push_back(e);
    return true;
}

// Appends a note from another file, its offsets moved to its new place.
void placeMovedNote(ts::Writer& w, uint32_t first, const makernote::Note& note) {
    w.setHoles({});
    const qint64 at = w.claim(note.bytes.size());
    const std::optional<QByteArray> moved = makernote::movedTo(note, at, w.little());
    if (!moved)
        return;
    w.raw(*moved);
    const ts::Reader r(w.bytes(), w.little());
    const qint64 exif = r.u32(ts::entryAt(r, first, ts::kExifPointer) + 8);
    w.patch32(ts::entryAt(r, exif, ts::kMakerNoteTag) + 8, ts::checkedOffset(at));
}

// What every Exif directory carries, for one made anew in a TIFF: the
// versions and the colour space (the components and the compressed size
// belong to compressed pictures).
void addRequiredExifEntries(std::vector<ts::Directory>& dirs, bool little) {
    const int exif = exifDirectoryOf(dirs);
    if (exif < 0)
        return;
    QByteArray srgb;
    ts::Writer(srgb, little).u16(1);
    const struct {
        uint16_t tag, type;
        QByteArray data;
    } required[] = {
        {36864, kTypeUndefined, QByteArray("0230")},
        {40960, kTypeUndefined, QByteArray("0100")},
        {40961, 3, srgb},
    };
    std::vector<ts::Entry>& entries = dirs[size_t(exif)].entries;
    for (const auto& r : required)
        if (!hasTag(entries, r.tag))
            entries.push_back(blockEntry(r.tag, r.type, r.data));
}

// Whether an entry's value cannot be read (ts::valueUnreadable). Exiv2 skips such
// an entry, so the attributes never hold it; it is no value anyone could edit.
bool unreadableValue(const ts::Reader& r, const ts::Entry& e, qint64 at) {
    return ts::valueUnreadable(r, e, at);
}

// The tags of a new directory's entries.
std::vector<uint16_t> tagsOf(const std::vector<ts::Entry>& entries) {
    std::vector<uint16_t> tags;
    for (const ts::Entry& e : entries)
        tags.push_back(e.tag);
    return tags;
}

// Puts the entries of the old directory at offset whose values cannot be read
// into the new one as they stand, unless the new one holds their tag (an
// attribute of the tag replaces them). Sub-directory pointers and the maker
// note are placed on their own. A directory that cannot be read gives none.
void carryUnreadable(const ts::Reader& r, qint64 offset, std::vector<ts::Entry>& into) {
    const std::vector<uint16_t> held = tagsOf(into);
    try {
        const qint64 count = ts::entryCountAt(r, offset);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = offset + 2 + 12 * i;
            const ts::Entry e = ts::rawEntry(r, at);
            if (e.tag == ts::kInteropPointer || e.tag == ts::kMakerNoteTag ||
                std::find(held.begin(), held.end(), e.tag) != held.end())
                continue;
            if (unreadableValue(r, e, at))
                into.push_back(e);
        }
    } catch (const AppError&) {
    }
}

// The new directory that a pointer tag of the new first directory leads to, -1
// without one.
int childDirectory(const std::vector<ts::Directory>& dirs, uint16_t pointer) {
    for (const ts::Entry& e : dirs[0].entries)
        if (e.tag == pointer && e.child >= 0)
            return e.child;
    return -1;
}

// Carries the unreadable entries of the old Exif and GPS directories into the
// new ones, when both exist and the old one is not the first directory again.
void carryUnreadableOfSubDirectories(const ts::Reader& r, qint64 first, qint64 count,
                                     std::vector<ts::Directory>& dirs) {
    for (const uint16_t pointer : {ts::kExifPointer, ts::kGpsPointer}) {
        const qint64 entry = ts::entryAt(r, first, pointer);
        const int child = childDirectory(dirs, pointer);
        if (entry < 0 || child < 0)
            continue;
        const qint64 at = r.u32(entry + 8);
        if (at >= first && at < first + 2 + 12 * count + 4)
            continue;
        carryUnreadable(r, at, dirs[size_t(child)].entries);
    }
}

// Which entries of the old first directory the new one takes as they stand:
// not the resolution the metadata states, not an XMP packet written anew.
bool keptAsItStands(const ts::Entry& e, bool ownResolution, bool xmpAnew) {
    if (isResolutionTag(e.tag) && ownResolution)
        return false;
    if (e.tag == kXmpTag && xmpAnew)
        return false;
    return keptFromFile(e.tag) || (e.tag == kPhotoshopTag && ts::typeSize(e.type) != 1);
}

// The file's XMP packet as it must stand after the edit, when that differs
// from what the first directory holds; none keeps the entry as it stands.
std::optional<QByteArray> xmpWrittenAnew(const ts::Reader& r, qint64 first, const Extras& extras) {
    const qint64 at = ts::entryAt(r, first, kXmpTag);
    if (at < 0 || !extras.xmpInStep)
        return std::nullopt;
    QByteArray stored;
    try {
        stored = ts::valueOf(r, ts::rawEntry(r, at), at);
    } catch (const AppError&) {
        return std::nullopt; // a value past the end is kept as the bytes it is
    }
    const QByteArray now = extras.xmpInStep(stored);
    return now == stored ? std::nullopt : std::optional(now);
}

// The bytes the old metadata of the first page took that nothing of the new
// file uses any more: the old first directory, the values of its entries the
// new one does not take over, its Exif, GPS and interoperability directories
// with their values, all but the maker note kept where it lies. Empty when the
// file's other pages cannot all be read, since then not every byte in use is
// known.
struct Unlinked {
    std::vector<ts::Range> freed;
    qint64 liveEnd = 0; // where the last byte still in use ends
};

Unlinked unlinkedBy(const ts::Reader& r, qint64 first, bool ownResolution, bool xmpAnew,
                    const makernote::Note* noteKept, const std::vector<ts::Range>& former) {
    const qint64 size = r.bytes().size();
    const qint64 count = ts::entryCountAt(r, first);
    ts::Ranges old, live;
    live.add(0, 8, size);
    old.add(first, 2 + 12 * count + 4, size);
    for (const ts::Range& f : former)
        old.add(f.at, f.length, size);
    ts::addImageData(r, first, live);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = first + 2 + 12 * i;
        const ts::Entry e = ts::rawEntry(r, at);
        // A pointer's directory goes with its value; a pointer of a type no
        // reader follows leads to no directory.
        const bool pointer = e.tag == ts::kExifPointer || e.tag == ts::kGpsPointer;
        if (pointer && ts::pointerTarget(r, at) >= 0)
            ts::addDirectoryTree(r, ts::pointerTarget(r, at), old, 1);
        ts::addValue(r, at, keptAsItStands(e, ownResolution, xmpAnew) ? live : old);
        if (e.tag == 330 && !ts::addPages(r, r.u32(at + 8), live))
            return {{}, size};
    }
    if (!ts::addPages(r, r.u32(first + 2 + 12 * count), live))
        return {{}, size};
    if (noteKept)
        for (const makernote::Span& s : makernote::spansInFile(*noteKept, r.bytes()))
            live.add(s.at, s.length, size);
    const std::vector<ts::Range> inUse = live.merged();
    return {ts::without(old.merged(), inUse), inUse.empty() ? 0 : inUse.back().end()};
}

// Clears the unlinked bytes and cuts those at the end of the file off; gives
// the rest as holes for the new metadata.
std::vector<ts::Writer::Hole> clearUnlinked(QByteArray& out, const Unlinked& unlinked) {
    const std::vector<ts::Range>& freed = unlinked.freed;
    for (const ts::Range& f : freed)
        std::fill(out.begin() + f.at, out.begin() + f.end(), '\0');
    qint64 end = out.size();
    std::vector<ts::Writer::Hole> holes;
    for (auto it = freed.rbegin(); it != freed.rend(); ++it) {
        // Up to three bytes of padding may lie between.
        if (it->end() >= end - 3 && it->end() <= end) {
            end = std::min(end, it->at);
            continue;
        }
        if (it->end() <= end)
            holes.push_back({it->at, it->end()});
    }
    out.truncate(std::max(end, unlinked.liveEnd));
    return holes;
}

} // namespace

void applyInPlace(QByteArray& out, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc,
                  const Extras& extras) {
    // Everything is read from the bytes before the first of them changes.
    const QByteArray& file = out;
    if (file.size() < 8 || !(file.startsWith("II*\0") || file.startsWith(QByteArray("MM\0*", 4))))
        ts::fail(QStringLiteral("it is no classic TIFF (BigTIFF is not supported)"));
    const bool little = file.startsWith("II");
    const ts::Reader r(file, little);
    const qint64 first = r.u32(4);
    const qint64 count = ts::entryCountAt(r, first);
    const bool ownResolution = hasResolution(exif);

    std::vector<ts::Directory> dirs =
        encodedExif(exif, little ? Exiv2::littleEndian : Exiv2::bigEndian, ownResolution,
                    exifPointerLoops(r, first, count));
    bool iptcAnew = extras.iptcChanged;
    carryUnreadableOfSubDirectories(r, first, count, dirs);
    std::vector<ts::Entry>& top = dirs[0].entries;
    const std::vector<uint16_t> encodedTags = tagsOf(top);
    std::optional<QByteArray> resources;
    const std::optional<QByteArray> xmpAnew = xmpWrittenAnew(r, first, extras);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = first + 2 + 12 * i;
        const ts::Entry e = ts::rawEntry(r, at);
        if (keptAsItStands(e, ownResolution, xmpAnew.has_value()))
            top.push_back(e);
        else if (e.tag == kXmpTag && xmpAnew && !xmpAnew->isEmpty() && !hasTag(top, kXmpTag))
            top.push_back(blockEntry(kXmpTag, e.type, *xmpAnew));
        else if (e.tag == kPhotoshopTag && !resources)
            resources = ts::valueOf(r, e, at);
        // An IPTC not written anew keeps its stored bytes (its digest stays
        // current), wherever the value goes; one that cannot be read is.
        else if (e.tag == kIptcTag && !extras.iptcChanged && !hasTag(top, kIptcTag)) {
            try {
                top.push_back(blockEntry(kIptcTag, e.type, ts::valueOf(r, e, at)));
            } catch (const AppError&) {
                iptcAnew = true;
            }
        }
        // An entry whose value cannot be read stays as it stands, unless an
        // attribute of its tag replaces it.
        else if (e.tag != kIptcTag && e.tag != kPhotoshopTag && e.tag != ts::kExifPointer &&
                 e.tag != ts::kGpsPointer && unreadableValue(r, e, at) &&
                 std::find(encodedTags.begin(), encodedTags.end(), e.tag) == encodedTags.end())
            top.push_back(e);
    }
    photoshopresources::TiffOwnTags own;
    own.dropIptc = iptcAnew || hasTag(top, kIptcTag);
    if (iptcAnew) {
        own.iptcDigest = QByteArray();
        if (!iptc.empty()) {
            top.push_back(iptcEntry(iptc));
            own.iptcDigest =
                QCryptographicHash::hash(top.back().data, QCryptographicHash::Md5);
        }
    }
    if (!extras.iccProfile.isEmpty() && !hasTag(top, kIccTag))
        top.push_back(blockEntry(kIccTag, kTypeUndefined, extras.iccProfile));
    if (!extras.xmp.isEmpty() && !hasTag(top, kXmpTag) && !xmpAnew) {
        const QByteArray xmp = extras.xmpInStep ? extras.xmpInStep(extras.xmp) : extras.xmp;
        if (!xmp.isEmpty())
            top.push_back(blockEntry(kXmpTag, 1, xmp));
    }
    own.dropXmp = hasTag(top, kXmpTag);
    if (!resources && !hasTag(top, kPhotoshopTag) && !extras.photoshop.isEmpty())
        resources = extras.photoshop;
    if (resources && extras.resourcesInStep)
        resources = extras.resourcesInStep(*resources);
    if (resources) {
        const QByteArray kept = photoshopresources::forTiff(*resources, own);
        if (!kept.isEmpty())
            top.push_back(blockEntry(kPhotoshopTag, kTypeUndefined, kept));
    }
    // An Exif directory made anew (the file had none a reader reaches, only
    // perhaps a pointer of a type no reader follows) carries what every one
    // carries.
    if (!reachesExifDirectory(r, first) && !extras.sourceHadExif)
        addRequiredExifEntries(dirs, little);
    bool noteInPlace = false;
    const bool withNote = addNoteEntry(dirs, file, extras.makerNote, little, noteInPlace);
    const uint32_t next = r.u32(first + 2 + 12 * count);

    const Unlinked unlinked =
        unlinkedBy(r, first, ownResolution, xmpAnew.has_value(),
                   withNote && noteInPlace ? &extras.makerNote : nullptr,
                   extras.formerMetadata);
    ts::Writer w(out, little);
    w.setHoles(clearUnlinked(out, unlinked));
    w.preferHoleAt(extras.firstAt);
    w.planClaims(ts::claimsOfTree(dirs, 0, little));
    const uint32_t newFirst = ts::writeTree(w, dirs, 0, next);
    w.patch32(4, newFirst);
    if (withNote && !noteInPlace)
        placeMovedNote(w, newFirst, extras.makerNote);
}

QByteArray apply(const QByteArray& file, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc,
                 const Extras& extras) {
    QByteArray out = file;
    applyInPlace(out, exif, iptc, extras);
    return out;
}

namespace {

bool isTiffStructure(const QByteArray& b) {
    return b.size() >= 8 && (b.startsWith("II*\0") || b.startsWith(QByteArray("MM\0*", 4)));
}

bool hasExifDirectory(const QByteArray& tiff) {
    try {
        const ts::Reader r(tiff, tiff.startsWith("II"));
        return reachesExifDirectory(r, r.u32(4));
    } catch (const AppError&) {
        return false;
    }
}

} // namespace

QByteArray applyToNewFile(const QByteArray& page, const Exiv2::ExifData& exif,
                          const Exiv2::IptcData& iptc, Extras extras,
                          const QByteArray& sourceExif) {
    if (!isTiffStructure(sourceExif))
        return apply(page, exif, iptc, extras);
    extras.sourceHadExif = hasExifDirectory(sourceExif);
    if (extras.makerNote.isEmpty())
        return apply(page, exif, iptc, extras);
    const std::optional<tifflayout::Laid> laid =
        stillInFile(sourceExif, extras.makerNote)
            ? tifflayout::withExifBlockFirst(page, sourceExif)
            : std::nullopt;
    if (!laid) {
        extras.makerNote = {};
        return apply(page, exif, iptc, extras);
    }
    extras.formerMetadata = laid->formerMetadata;
    extras.firstAt = laid->blockFirst;
    return apply(laid->file, exif, iptc, extras);
}

namespace {

// The attribute group of an inventory's directory name.
QString groupOf(const QString& directory) {
    if (directory == "IFD0")
        return QStringLiteral("Image");
    if (directory == "Exif")
        return QStringLiteral("Photo");
    if (directory == "GPS")
        return QStringLiteral("GPSInfo");
    if (directory == "Interop")
        return QStringLiteral("Iop");
    return {};
}

// Whether the attributes hold the entry of that directory and tag with exactly
// this item value (its type, count and bytes, as the read-back lists it).
bool heldAsIs(const Exiv2::ExifData& exif, const QString& group, uint16_t tag,
              const QByteArray& value, bool little) {
    for (const Exiv2::Exifdatum& d : exif) {
        if (d.tag() != tag || QString::fromStdString(d.groupName()) != group)
            continue;
        try {
            const exifpatch::Value held = exifpatch::valueOf(d, little);
            if (readback::exifValue(held.type, held.count, held.bytes, little) == value)
                return true;
        } catch (const AppError&) {
            // An attribute no block holds is no entry the file kept.
        }
    }
    return false;
}

bool holdsTag(const Exiv2::ExifData& exif, const QString& group, uint16_t tag) {
    return std::any_of(exif.begin(), exif.end(), [&](const Exiv2::Exifdatum& d) {
        return d.tag() == tag && QString::fromStdString(d.groupName()) == group;
    });
}

} // namespace

readback::Allowance editedItems(const readback::Inventory& before, const Exiv2::ExifData& exif,
                                bool iptcChanged, bool little) {
    readback::Allowance allowed;
    for (const auto& [key, value] : before.items) {
        const QStringList parts = key.split('/');
        if (parts.size() != 3 || parts[0] != "exif")
            continue;
        const QString group = groupOf(parts[1]);
        bool ok = false;
        const uint16_t tag = uint16_t(parts[2].section('#', 0, 0).toUInt(&ok, 16));
        if (group.isEmpty() || !ok || heldAsIs(exif, group, tag, value, little))
            continue;
        // An entry that cannot be read is carried as it stands; only an
        // attribute of its tag may replace it.
        if (readback::isUnreadable(value) && !holdsTag(exif, group, tag))
            continue;
        allowed.allow(key);
    }
    if (iptcChanged)
        allowed.allowPrefix(QStringLiteral("iptc/"))
            .allowPrefix(QStringLiteral("photoshop/0x0404"))
            .allowPrefix(QStringLiteral("photoshop/0x0425"));
    // Copies of what the file holds in tags of its own go from its resources.
    allowed.allowPrefix(QStringLiteral("photoshop/0x0404"))
        .allowPrefix(QStringLiteral("photoshop/0x0422"))
        .allowPrefix(QStringLiteral("photoshop/0x0423"))
        .allowPrefix(QStringLiteral("photoshop/0x0424"));
    return allowed;
}

readback::Allowance savedItems(const readback::Inventory& before, const Exiv2::ExifData& exif,
                               bool little) {
    readback::Allowance allowed = editedItems(before, exif, false, little);
    allowed.allowPrefix(QStringLiteral("exif/IFD1/")).allow(QStringLiteral("exif/thumbnail"));
    // A new file has no place for entries of its source that cannot be read.
    for (const auto& [key, value] : before.items)
        if (key.startsWith(QStringLiteral("exif/")) && readback::isUnreadable(value))
            allowed.allow(key);
    // A TIFF's digest is that of its IPTC tag's padded value.
    allowed.allowPrefix(QStringLiteral("photoshop/0x0425"));
    for (const auto& item : before.items) {
        const QStringList parts = item.first.split('/');
        if (parts.size() != 3 || parts[0] != "exif" || parts[1] != "IFD0")
            continue;
        bool ok = false;
        const uint16_t tag = uint16_t(parts[2].section('#', 0, 0).toUInt(&ok, 16));
        if (ok && exifnames::isImageLayoutTag(tag))
            allowed.allow(item.first);
    }
    return allowed;
}

} // namespace picbasket::tiffpatch
