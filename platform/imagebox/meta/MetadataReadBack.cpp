#include "platform/imagebox/meta/MetadataReadBack.h"

#include "core/AppError.h"
#include "platform/imagebox/meta/ExifNameTable.h"
#include "platform/imagebox/meta/IptcText.h"
#include "platform/imagebox/meta/JpegSegments.h"
#include "platform/imagebox/meta/PhotoshopResources.h"
#include "platform/imagebox/meta/TiffStructure.h"

#include <algorithm>
#include <set>

namespace picbasket::readback {

namespace ts = tiffstructure;

namespace {

constexpr uint16_t kStripOffsets = 273;
constexpr uint16_t kStripByteCounts = 279;
constexpr uint16_t kTileOffsets = 324;
constexpr uint16_t kJpegOffset = 513;
constexpr uint16_t kJpegLength = 514;
constexpr uint16_t kIptcTag = 33723;
constexpr uint16_t kPhotoshopTag = 34377;
constexpr uint16_t kXmpTag = 700;
constexpr uint16_t kIccTag = 34675;
constexpr uint16_t kExifResource = 0x0422;
constexpr uint16_t kXmpResource = 0x0424;
constexpr uint16_t kIccResource = 0x040F;
const QByteArray kUnreadable("unreadable");

bool isTiff(const QByteArray& b) {
    return b.size() >= 8 && (b.startsWith("II*") || b.startsWith(QByteArray("MM\0*", 4)));
}

// A value in little-endian order whatever the structure's, so that a block
// written in the other byte order compares equal.
QByteArray normalised(const QByteArray& value, uint16_t type, bool little) {
    const int size = ts::typeSize(type);
    const int unit = (type == 5 || type == 10) ? 4 : size;
    if (little || unit < 2)
        return value;
    QByteArray out = value;
    for (qint64 at = 0; at + unit <= out.size(); at += unit)
        std::reverse(out.begin() + at, out.begin() + at + unit);
    return out;
}

QByteArray typed(const ts::Entry& e, const QByteArray& value, bool little) {
    QByteArray out;
    out.append(char(e.type & 0xFF)).append(char(e.type >> 8));
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((e.count >> shift) & 0xFF));
    return out + normalised(value, e.type, little);
}

bool isForeignBlock(uint16_t tag) {
    return tag == kIptcTag || tag == kPhotoshopTag || tag == kXmpTag || tag == kIccTag;
}

// Reads the directories of one TIFF structure into items.
class ExifReader {
public:
    ExifReader(Inventory& inv, const QByteArray& tiff, bool isFile)
        : inv_(inv), r_(tiff, tiff.startsWith("II")), isFile_(isFile) {}

    void read() {
        qint64 first = 0;
        try {
            first = r_.u32(4);
            ts::entryCountAt(r_, first);
        } catch (const AppError&) {
            inv_.items["exif/block"] = r_.bytes();
            return;
        }
        seen_.insert(first);
        const qint64 next = directory(first, QStringLiteral("IFD0"));
        // A second directory that starts inside the first is none of its own.
        const bool inside = next >= first && next < first + 2 + 12 * qint64(r_.u16(first)) + 4;
        if (!isFile_ && next > 0 && !seen_.count(next) && !inside)
            directory(next, QStringLiteral("IFD1"));
    }

private:
    // Reads the directory's items; returns its next-directory offset (0 for
    // none or unreadable).
    qint64 directory(qint64 at, const QString& name) {
        qint64 count = 0;
        try {
            count = ts::entryCountAt(r_, at);
        } catch (const AppError&) {
            inv_.items["exif/" + name] = kUnreadable;
            return 0;
        }
        std::map<uint16_t, int> repeats;
        std::map<uint16_t, ts::Entry> byTag;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 p = at + 2 + 12 * i;
            const ts::Entry e = ts::rawEntry(r_, p);
            byTag.emplace(e.tag, e);
            const int n = repeats[e.tag]++;
            const QString key = QStringLiteral("exif/%1/0x%2%3")
                                    .arg(name)
                                    .arg(e.tag, 4, 16, QLatin1Char('0'))
                                    .arg(n ? QStringLiteral("#%1").arg(n) : QString());
            entry(key, name, e, p);
        }
        pictureData(name, byTag);
        return r_.u32(at + 2 + 12 * count);
    }

    void entry(const QString& key, const QString& name, const ts::Entry& e, qint64 p) {
        if (const QString child = childName(name, e.tag); !child.isEmpty()) {
            // A pointer is followed as readers follow it; one of the wrong
            // type or count is a directory only where it leads to one, else
            // structure that holds nothing.
            const qint64 offset = ts::pointerTarget(r_, p);
            if (offset < 0 ||
                (!ts::pointerWellTyped(e.type, e.count) && !ts::isDirectoryAt(r_, offset)))
                return;
            if (seen_.insert(offset).second)
                directory(offset, child);
            return;
        }
        if (name == "Exif" && e.tag == ts::kMakerNoteTag)
            return;
        if (isOffset(name, e.tag) || (isFile_ && name == "IFD0" && isForeignBlock(e.tag)))
            return;
        QByteArray value;
        if (ts::valueUnreadable(r_, e, p))
            value = kUnreadable + typed(e, e.field, r_.little());
        else
            value = typed(e, ts::valueOf(r_, e, p), r_.little());
        inv_.items[key] = value;
    }

    QString childName(const QString& name, uint16_t tag) const {
        if (name == "IFD0" && tag == ts::kExifPointer)
            return QStringLiteral("Exif");
        if (name == "IFD0" && tag == ts::kGpsPointer)
            return QStringLiteral("GPS");
        if (name == "Exif" && tag == ts::kInteropPointer)
            return QStringLiteral("Interop");
        return {};
    }

    bool isOffset(const QString& name, uint16_t tag) const {
        if (name != "IFD0" && name != "IFD1")
            return false;
        return tag == kJpegOffset || tag == kStripOffsets || tag == kTileOffsets;
    }

    // The bytes a directory's offsets point at: the thumbnail of the second
    // directory, a preview in the first. A TIFF file's strips are its pixels,
    // not metadata. The gathering is bounded by the structure's own size.
    void pictureData(const QString& name, const std::map<uint16_t, ts::Entry>& byTag) {
        const QString key =
            name == "IFD1" ? QStringLiteral("exif/thumbnail") : QStringLiteral("exif/IFD0/preview");
        if (isFile_ && name == "IFD0")
            return;
        if (byTag.count(kJpegOffset) && byTag.count(kJpegLength)) {
            inv_.items[key] = pieces(byTag.at(kJpegOffset), byTag.at(kJpegLength));
        } else if (name == "IFD1" && byTag.count(kStripOffsets) && byTag.count(kStripByteCounts)) {
            inv_.items[key] = pieces(byTag.at(kStripOffsets), byTag.at(kStripByteCounts));
        }
    }

    std::vector<qint64> numbers(const ts::Entry& e) const {
        std::vector<qint64> out;
        const int size = e.type == 3 ? 2 : 4;
        if ((e.type != 3 && e.type != 4) || qint64(e.count) * size > r_.bytes().size())
            return out;
        const QByteArray data =
            qint64(e.count) * size <= 4
                ? e.field
                : r_.slice(ts::Reader(e.field, r_.little()).u32(0), qint64(e.count) * size);
        const ts::Reader v(data, r_.little());
        for (qint64 i = 0; i < e.count; ++i)
            out.push_back(size == 2 ? v.u16(i * size) : v.u32(i * size));
        return out;
    }

    QByteArray pieces(const ts::Entry& offsets, const ts::Entry& lengths) const {
        try {
            const std::vector<qint64> at = numbers(offsets), length = numbers(lengths);
            if (at.empty() || at.size() != length.size())
                return kUnreadable;
            qint64 total = 0;
            for (qint64 l : length)
                total += l;
            if (total > r_.bytes().size())
                return kUnreadable;
            QByteArray out;
            out.reserve(total);
            for (size_t i = 0; i < at.size(); ++i)
                out += r_.slice(at[i], length[i]);
            return out;
        } catch (const AppError&) {
            return kUnreadable;
        }
    }

    Inventory& inv_;
    ts::Reader r_;
    bool isFile_;
    std::set<qint64> seen_;
};

QString makeOf(const Inventory& inv) {
    const auto it = inv.items.find(QStringLiteral("exif/IFD0/0x010f"));
    if (it == inv.items.end() || it->second.startsWith(kUnreadable))
        return {};
    return QString::fromLatin1(it->second.mid(6)).remove(QChar('\0'));
}

void addExif(Inventory& inv, const QByteArray& tiff, bool isFile) {
    if (tiff.isEmpty())
        return;
    if (!isTiff(tiff)) {
        inv.items["exif/block"] = tiff;
        return;
    }
    try {
        ExifReader(inv, tiff, isFile).read();
    } catch (const AppError&) {
        inv.items["exif/block"] = tiff;
        return;
    }
    inv.note = makernote::find(tiff, makeOf(inv));
    if (!inv.note.isEmpty())
        inv.items["exif/makernote"] = inv.note.bytes;
}

// Record 2 text compared as text: a stream written in UTF-8 and one in
// Windows-1252 hold the same caption.
void addIptc(Inventory& inv, const QByteArray& stream) {
    bool utf8 = false;
    std::map<int, int> repeats;
    qint64 at = 0;
    while (at < stream.size()) {
        if (stream.size() - at < 5 || uchar(stream[at]) != 0x1C) {
            if (stream.mid(at).count('\0') != stream.size() - at)
                inv.items["iptc/rest"] = stream.mid(at);
            return;
        }
        const int record = uchar(stream[at + 1]), dataset = uchar(stream[at + 2]);
        qint64 length = (uchar(stream[at + 3]) << 8) | uchar(stream[at + 4]);
        qint64 start = at + 5;
        if (length & 0x8000) {
            const int n = int(length & 0x7FFF);
            if (n > 4 || start + n > stream.size()) {
                inv.items["iptc/rest"] = stream.mid(at);
                return;
            }
            length = 0;
            for (int i = 0; i < n; ++i)
                length = length << 8 | uchar(stream[start + i]);
            start += n;
        }
        if (length > stream.size() - start) {
            inv.items["iptc/rest"] = stream.mid(at);
            return;
        }
        QByteArray value = stream.mid(start, length);
        at = start + length;
        if (record == 1 && dataset == 90) {
            utf8 = value == "\x1B%G";
            continue;
        }
        if (record == 2 && dataset == 0)
            continue;
        if (record == 2 && !utf8)
            value = iptctext::fromWindows1252(value).toUtf8();
        const int id = record << 8 | dataset;
        inv.items[QStringLiteral("iptc/%1:%2#%3").arg(record).arg(dataset).arg(repeats[id]++)] =
            value;
    }
}

// The resources of a PSD hold its EXIF, XMP and profile, which are items of
// their own there.
// A TIFF's IPTC is that of its IPTC tag when it has one (readers take it
// first): an IPTC resource beside it is then a resource like any other.
void addPhotoshop(Inventory& inv, const QByteArray& resources, bool psd, bool iptcInTag) {
    qint64 damagedAt = -1;
    std::map<uint16_t, int> repeats;
    for (const auto& r : photoshopresources::list(resources, damagedAt)) {
        if (r.id == photoshopresources::kIptcResource && !iptcInTag) {
            addIptc(inv, r.value);
            continue;
        }
        if (psd && (r.id == kExifResource || r.id == kXmpResource || r.id == kIccResource))
            continue;
        inv.items[QStringLiteral("photoshop/0x%1#%2")
                      .arg(r.id, 4, 16, QLatin1Char('0'))
                      .arg(repeats[r.id]++)] = r.whole;
    }
    if (damagedAt >= 0)
        inv.items["photoshop/rest"] = resources.mid(damagedAt);
}

uint32_t be32(const QByteArray& b, qint64 at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

Blocks psdBlocks(const QByteArray& file) {
    Blocks out;
    if (file.size() < 30)
        return out;
    const qint64 modeLength = be32(file, 26);
    const qint64 at = 30 + modeLength;
    if (at + 4 > file.size())
        return out;
    const qint64 length = be32(file, at);
    if (length > file.size() - at - 4)
        return out;
    out.photoshop = file.mid(at + 4, length);
    qint64 damagedAt = -1;
    for (const auto& r : photoshopresources::list(out.photoshop, damagedAt)) {
        if (r.id == kExifResource && out.exif.isEmpty())
            out.exif = r.value;
        else if (r.id == kXmpResource && out.xmp.isEmpty())
            out.xmp = r.value;
        else if (r.id == kIccResource && out.icc.isEmpty())
            out.icc = r.value;
    }
    return out;
}

// A TIFF's blocks: the file itself is the EXIF structure.
Blocks tiffBlocks(const QByteArray& file) {
    Blocks out;
    out.exif = file;
    try {
        const ts::Reader r(file, file.startsWith("II"));
        const qint64 first = r.u32(4);
        const qint64 count = ts::entryCountAt(r, first);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 p = first + 2 + 12 * i;
            const ts::Entry e = ts::rawEntry(r, p);
            if (!isForeignBlock(e.tag))
                continue;
            const QByteArray value = ts::valueOf(r, e, p);
            if (e.tag == kIptcTag)
                out.iptc = value;
            else if (e.tag == kPhotoshopTag)
                out.photoshop = value;
            else if (e.tag == kXmpTag)
                out.xmp = value;
            else
                out.icc = value;
        }
    } catch (const AppError&) {
    }
    return out;
}

// The content of a JPEG's APP0 segment holding a CIFF block (a heap of camera
// records, as cameras wrote before EXIF); empty for none.
QByteArray ciffOf(const QByteArray& jpeg) {
    qint64 at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const int marker = uchar(jpeg[at + 1]);
        const qint64 length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if (marker == 0xDA || marker == 0xD9 || length < 2)
            break;
        const QByteArray content = jpeg.mid(at + 4, length - 2);
        const bool heap = content.mid(6, 8) == "HEAPJPGM";
        if (marker == 0xE0 && heap && (content.startsWith("II") || content.startsWith("MM")))
            return content;
        at += 2 + length;
    }
    return {};
}

} // namespace

Inventory inventoryOf(const Blocks& blocks) {
    Inventory inv;
    addExif(inv, blocks.exif, blocks.exifIsFile);
    addPhotoshop(inv, blocks.photoshop, blocks.psd, blocks.exifIsFile && !blocks.iptc.isEmpty());
    const bool iptcRead = std::any_of(inv.items.begin(), inv.items.end(),
                                      [](const auto& i) { return i.first.startsWith("iptc/"); });
    if (!blocks.iptc.isEmpty() && !iptcRead)
        addIptc(inv, blocks.iptc);
    if (!blocks.xmp.isEmpty())
        inv.items["xmp"] = blocks.xmp;
    if (!blocks.icc.isEmpty())
        inv.items["icc"] = blocks.icc;
    if (!blocks.ciff.isEmpty())
        inv.items["ciff"] = blocks.ciff;
    return inv;
}

Blocks blocksOfFile(const QByteArray& file) {
    if (file.startsWith("\xFF\xD8")) {
        namespace js = jpegsegments;
        Blocks out;
        try {
            out.exif = js::contentOf(file, js::Kind::Exif);
            out.photoshop = js::contentOf(file, js::Kind::Photoshop);
            out.xmp = js::contentOf(file, js::Kind::Xmp);
            out.icc = js::contentOf(file, js::Kind::Icc);
            out.ciff = ciffOf(file);
        } catch (const AppError&) {
            out = {};
            out.whole = file;
        }
        return out;
    }
    if (file.startsWith("8BPS")) {
        Blocks out = psdBlocks(file);
        out.psd = true;
        return out;
    }
    if (isTiff(file)) {
        Blocks out = tiffBlocks(file);
        out.exifIsFile = true;
        return out;
    }
    Blocks out;
    out.whole = file;
    return out;
}

Inventory inventoryOfFile(const QByteArray& file) {
    const Blocks blocks = blocksOfFile(file);
    if (!blocks.whole.isEmpty()) {
        Inventory inv;
        inv.items["file"] = blocks.whole;
        return inv;
    }
    return inventoryOf(blocks);
}

bool isUnreadable(const QByteArray& itemValue) {
    return itemValue.startsWith(kUnreadable);
}

Allowance& Allowance::allow(const QString& key) {
    keys_.push_back(key);
    return *this;
}

Allowance& Allowance::allowPrefix(const QString& prefix) {
    prefixes_.push_back(prefix);
    return *this;
}

Allowance& Allowance::expect(const QString& key, const QByteArray& value) {
    expected_[key] = value;
    return allow(key);
}

QByteArray exifValue(uint16_t type, uint32_t count, const QByteArray& bytes, bool little) {
    ts::Entry e;
    e.type = type;
    e.count = count;
    return typed(e, bytes, little);
}

bool Allowance::allows(const QString& key) const {
    for (const QString& k : keys_)
        if (key == k || key.startsWith(k + QLatin1Char('#')))
            return true;
    for (const QString& p : prefixes_)
        if (key.startsWith(p))
            return true;
    return false;
}

namespace {

// A note at another place is kept when it is the note moved there.
bool noteKept(const Inventory& before, const Inventory& after) {
    if (after.note.isEmpty())
        return false;
    if (after.note.offset == before.note.offset)
        return after.note.bytes == before.note.bytes;
    const std::optional<QByteArray> moved =
        makernote::movedTo(before.note, after.note.offset, after.note.little);
    return moved && moved->left(after.note.bytes.size()) == after.note.bytes;
}

} // namespace

QStringList lostItems(const Inventory& before, const Inventory& after, const Allowance& allowed) {
    QStringList out;
    for (const auto& [key, value] : before.items) {
        if (allowed.allows(key))
            continue;
        if (key == "exif/makernote") {
            if (!noteKept(before, after))
                out << key;
            continue;
        }
        const auto it = after.items.find(key);
        if (it == after.items.end() || it->second != value)
            out << key;
    }
    for (const auto& [key, value] : allowed.expected()) {
        const auto it = after.items.find(key);
        const bool held = it != after.items.end();
        if (value.isEmpty() ? held : (!held || it->second != value))
            if (!out.contains(key))
                out << key;
    }
    return out;
}

QString describe(const QString& key) {
    static const std::map<QString, QString> fixed = {
        {"exif/makernote", QStringLiteral("the camera's maker note")},
        {"exif/thumbnail", QStringLiteral("the EXIF thumbnail")},
        {"exif/IFD0/preview", QStringLiteral("the EXIF preview image")},
        {"exif/block", QStringLiteral("the EXIF data (which could not be read)")},
        {"iptc/rest", QStringLiteral("the IPTC data that could not be read")},
        {"photoshop/rest", QStringLiteral("the Photoshop data that could not be read")},
        {"xmp", QStringLiteral("the XMP data")},
        {"icc", QStringLiteral("the colour profile")},
        {"file", QStringLiteral("the file's metadata")},
        {"ciff", QStringLiteral("the camera data of its CIFF block (the record older "
                                "cameras kept in place of EXIF)")},
    };
    if (const auto it = fixed.find(key); it != fixed.end())
        return it->second;
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts[0] == "exif" && parts.size() == 3) {
        static const std::map<QString, std::string> groups = {
            {"IFD0", "Image"}, {"Exif", "Photo"}, {"GPS", "GPSInfo"}, {"Interop", "Iop"}};
        const uint16_t tag = uint16_t(parts[2].section('#', 0, 0).toUInt(nullptr, 16));
        if (const auto g = groups.find(parts[1]); g != groups.end())
            return QStringLiteral("the EXIF attribute %1")
                .arg(exifnames::attributeName(g->second, tag));
        return QStringLiteral("the thumbnail's attribute %1")
            .arg(exifnames::attributeName("Image", tag));
    }
    if (parts[0] == "exif")
        return QStringLiteral("the EXIF %1 directory").arg(parts.value(1));
    if (parts[0] == "iptc")
        return QStringLiteral("the IPTC dataset %1").arg(parts[1].section('#', 0, 0));
    if (parts[0] == "photoshop") {
        static const std::map<uint, QString> resources = {
            {0x03ED, QStringLiteral("the Photoshop resolution settings")},
            {0x0404, QStringLiteral("the IPTC data among the Photoshop resources")},
            {0x0409, QStringLiteral("the Photoshop thumbnail")},
            {0x040C, QStringLiteral("the Photoshop thumbnail")},
            {0x040F, QStringLiteral("the colour profile among the Photoshop resources")},
            {0x0422, QStringLiteral("the copy of the EXIF data among the Photoshop resources")},
            {0x0423, QStringLiteral("the copy of the EXIF data among the Photoshop resources")},
            {0x0424, QStringLiteral("the copy of the XMP data among the Photoshop resources")},
            {0x0425, QStringLiteral("the IPTC digest (which tells other programs whether the "
                                    "IPTC is current)")},
        };
        const uint id = parts[1].section('#', 0, 0).toUInt(nullptr, 16);
        const auto it = resources.find(id);
        return it != resources.end() ? it->second
                                     : QStringLiteral("a Photoshop setting of the picture");
    }
    return key;
}

void checkBeforeReplacing(const Inventory& before, const QByteArray& written,
                          const Allowance& allowed) {
    const QStringList lost = lostItems(before, inventoryOfFile(written), allowed);
    if (lost.isEmpty())
        return;
    QStringList named;
    for (const QString& key : lost.mid(0, 3))
        named << describe(key);
    QString list = named.join(QStringLiteral(", "));
    if (lost.size() > 3)
        list += QStringLiteral(" and %1 more").arg(lost.size() - 3);
    raiseError(err::Unexpected,
               QStringLiteral("The metadata could not be written without losing %1; the file was "
                              "left as it was.")
                   .arg(list));
}

} // namespace picbasket::readback
