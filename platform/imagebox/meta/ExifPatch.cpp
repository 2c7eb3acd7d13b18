#include "platform/imagebox/meta/ExifPatch.h"

#include "core/AppError.h"
#include "platform/imagebox/meta/ExifNameTable.h"
#include "platform/imagebox/meta/TiffStructure.h"

#include <algorithm>
#include <exiv2/exiv2.hpp>
#include <map>

namespace picbasket::exifpatch {

namespace ts = tiffstructure;

namespace {

// What a JPEG segment holds after its "Exif\0\0".
constexpr qint64 kMaxBlock = 65533 - 6;
constexpr uint16_t kJpegOffset = 513;
constexpr uint16_t kJpegLength = 514;
constexpr uint16_t kStripOffsets = 273;
constexpr uint16_t kStripByteCounts = 279;
constexpr uint16_t kOrientation = 274;
constexpr uint16_t kCompression = 259;

const QString& tooLargeText() {
    static const QString text =
        QStringLiteral("The photo's EXIF data would grow past the 64 KB a JPEG file has room for, "
                       "so the photo was left as it was.");
    return text;
}

[[noreturn]] void tooLarge() {
    raiseError(err::Unexpected, tooLargeText());
}

struct Range {
    qint64 from = 0, to = 0;
    bool overlaps(const Range& o) const { return from < o.to && o.from < to; }
};

struct RawEntry {
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    QByteArray field; // 4 bytes as stored
};

// A directory of the block: where it stood (-1 for a new one), its entries as
// they will be written, and whether they changed.
struct Dir {
    qint64 at = -1;
    int oldCount = 0;
    std::vector<RawEntry> entries;
    uint32_t next = 0;
    bool changed = false;
};

enum Slot { Ifd0, Exif, Gps, Iop, Ifd1, kSlots };

class Patcher {
public:
    Patcher(const QByteArray& block, const Options& options)
        : out_(block), r_(out_, block.startsWith("II")), options_(options) {}

    QByteArray run(const std::vector<Edit>& edits) {
        readAll();
        for (const Edit& e : edits)
            edit(e);
        if (options_.thumbnail)
            replaceThumbnail(*options_.thumbnail);
        placeDirectories();
        zeroLeftBehind();
        if (out_.size() > kMaxBlock)
            tooLarge();
        return out_;
    }

private:
    // ---- reading ----

    bool isTiff() const {
        return out_.size() >= 8 &&
               (out_.startsWith("II*") || out_.startsWith(QByteArray("MM\0*", 4)));
    }

    void readAll() {
        if (!isTiff())
            ts::fail(QStringLiteral("it does not start as EXIF data does"));
        dirs_[Ifd0] = read(r_.u32(4));
        readChild(Exif, Ifd0, ts::kExifPointer);
        readChild(Gps, Ifd0, ts::kGpsPointer);
        readChild(Iop, Exif, ts::kInteropPointer);
        readSecond();
        collectReferences();
    }

    Dir read(qint64 at) {
        Dir d;
        const qint64 count = ts::entryCountAt(r_, at);
        d.at = at;
        d.oldCount = int(count);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 p = at + 2 + 12 * i;
            d.entries.push_back({r_.u16(p), r_.u16(p + 2), r_.u32(p + 4), r_.slice(p + 8, 4)});
        }
        d.next = r_.u32(at + 2 + 12 * count);
        return d;
    }

    // A sub-directory that cannot be read stays as it is: its pointer is kept,
    // no edit goes there, and the bytes other readers may still take for its
    // entries are neither overwritten nor zeroed.
    std::optional<Dir> tryRead(qint64 at) {
        try {
            return read(at);
        } catch (const AppError&) {
            if (at >= 0 && r_.has(at, 2)) {
                const qint64 end =
                    std::min<qint64>(out_.size(), at + 2 + 12 * qint64(r_.u16(at)) + 4);
                unreadable_.push_back({at, end});
            }
            return std::nullopt;
        }
    }

    qint64 pointerOf(Slot slot, uint16_t tag) const {
        if (!dirs_[slot])
            return -1;
        // A pointer is followed as readers follow it, to its first SHORT,
        // LONG, SLONG or IFD number; one of the wrong type or count is
        // written back as a LONG when its directory is. One of any other type
        // leads nowhere.
        for (const RawEntry& e : dirs_[slot]->entries)
            if (e.tag == tag)
                return ts::pointerTarget(r_, e.type, e.count, e.field);
        return -1;
    }

    bool pointsInto(Slot slot, uint16_t tag) const {
        if (!dirs_[slot])
            return false;
        return std::any_of(dirs_[slot]->entries.begin(), dirs_[slot]->entries.end(),
                           [&](const RawEntry& e) { return e.tag == tag; });
    }

    // Whether at lies within a directory already read.
    bool insideRead(qint64 at) const {
        for (int s = Ifd0; s < kSlots; ++s)
            if (dirs_[s] && at >= dirs_[s]->at &&
                at < dirs_[s]->at + 2 + 12 * qint64(dirs_[s]->oldCount) + 4)
                return true;
        return false;
    }

    // The sub-directory the parent's pointer gives. A pointer that loops back
    // into a directory already read points at no directory of its own, and is
    // dropped: else the bytes it points at, once that directory moved, would
    // read as one.
    void readChild(Slot slot, Slot parent, uint16_t tag) {
        const qint64 at = pointerOf(parent, tag);
        if (at < 0)
            return;
        if (!insideRead(at)) {
            dirs_[slot] = tryRead(at);
            return;
        }
        std::vector<RawEntry>& entries = dirs_[parent]->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const RawEntry& e) { return e.tag == tag; }),
                      entries.end());
        dirs_[parent]->changed = true;
    }

    // The second directory; one that loops back to a directory already read,
    // or starts inside one, is no directory of its own and is dropped.
    void readSecond() {
        const qint64 next = dirs_[Ifd0]->next;
        if (next == 0)
            return;
        if (insideRead(next)) {
            dirs_[Ifd0]->next = 0;
            dirs_[Ifd0]->changed = true;
            return;
        }
        dirs_[Ifd1] = tryRead(next);
    }

    // Every range some entry's value, directory or picture data occupies, so
    // that nothing still pointed at is zeroed.
    void collectReferences() {
        refs_ = unreadable_;
        for (int s = 0; s < kSlots; ++s) {
            if (!dirs_[s])
                continue;
            const Dir& d = *dirs_[s];
            refs_.push_back({d.at, d.at + 2 + 12 * qint64(d.entries.size()) + 4});
            for (const RawEntry& e : d.entries)
                if (const std::optional<Range> v = valueRange(e))
                    refs_.push_back(*v);
            pictureRanges(d);
        }
    }

    std::optional<Range> valueRange(const RawEntry& e) const {
        const qint64 size = qint64(ts::typeSize(e.type)) * e.count;
        if (size <= 4)
            return std::nullopt;
        const qint64 at = ts::Reader(e.field, r_.little()).u32(0);
        return Range{at, at + size};
    }

    // The bytes offset tags point at, pairs of offsets and lengths.
    void pictureRanges(const Dir& d) {
        const std::pair<uint16_t, uint16_t> pairs[] = {{kJpegOffset, kJpegLength},
                                                       {kStripOffsets, kStripByteCounts}};
        for (const auto& [offsetTag, lengthTag] : pairs) {
            const std::vector<qint64> at = numbers(d, offsetTag), length = numbers(d, lengthTag);
            for (size_t i = 0; i < std::min(at.size(), length.size()); ++i)
                refs_.push_back({at[i], at[i] + length[i]});
        }
    }

    std::vector<qint64> numbers(const Dir& d, uint16_t tag) const {
        std::vector<qint64> out;
        for (const RawEntry& e : d.entries) {
            if (e.tag != tag || (e.type != 3 && e.type != 4))
                continue;
            const int size = e.type == 3 ? 2 : 4;
            const qint64 bytes = qint64(e.count) * size;
            if (bytes > out_.size())
                return out;
            const QByteArray data =
                bytes <= 4 ? e.field : r_.slice(ts::Reader(e.field, r_.little()).u32(0), bytes);
            const ts::Reader v(data, r_.little());
            for (qint64 i = 0; i < e.count; ++i)
                out.push_back(size == 2 ? v.u16(i * size) : v.u32(i * size));
        }
        return out;
    }

    // ---- editing ----

    static Slot slotOf(Ifd ifd) {
        switch (ifd) {
        case Ifd::Image:
            return Ifd0;
        case Ifd::Photo:
            return Exif;
        case Ifd::Gps:
            return Gps;
        case Ifd::Iop:
            break;
        }
        return Iop;
    }

    // Text the thumbnail's directory may repeat from the first: what the user
    // edits there goes for both, so no old value stays readable.
    static bool repeatedInThumbnail(uint16_t tag) {
        return tag == 270 || tag == 271 || tag == 272 || tag == 305 || tag == 306 ||
               tag == 315 || tag == 33432;
    }

    void edit(const Edit& e) {
        const Slot slot = slotOf(e.ifd);
        if (slot == Ifd0 && dirs_[Ifd1] && repeatedInThumbnail(e.tag) &&
            std::any_of(dirs_[Ifd1]->entries.begin(), dirs_[Ifd1]->entries.end(),
                        [&](const RawEntry& x) { return x.tag == e.tag; }))
            editIn(Ifd1, e);
        editIn(slot, e);
    }

    void editIn(Slot slot, const Edit& e) {
        if (!dirs_[slot] && !e.value)
            return;
        Dir& d = directory(slot);
        auto it = std::find_if(d.entries.begin(), d.entries.end(),
                               [&](const RawEntry& x) { return x.tag == e.tag; });
        if (it != d.entries.end())
            release(*it);
        if (!e.value) {
            if (it != d.entries.end())
                d.entries.erase(it);
            d.changed = true;
            return;
        }
        RawEntry fresh{e.tag, e.value->type, e.value->count,
                       place(*e.value, it != d.entries.end() ? &*it : nullptr)};
        if (it != d.entries.end())
            *it = fresh;
        else
            insertSorted(d, fresh);
        d.changed = true;
    }

    // The directory of a slot, made with its parent's pointer when the block
    // has none (or one that cannot be read).
    Dir& directory(Slot slot) {
        if (dirs_[slot])
            return *dirs_[slot];
        dirs_[slot] = Dir{};
        dirs_[slot]->changed = true;
        if (slot == Exif)
            addRequiredExifEntries(*dirs_[slot]);
        Dir& parent = directory(parentOf(slot));
        const RawEntry pointer{pointerTag(slot), 4, 1, QByteArray(4, '\0')};
        auto it = std::find_if(parent.entries.begin(), parent.entries.end(),
                               [&](const RawEntry& x) { return x.tag == pointer.tag; });
        if (it != parent.entries.end()) {
            // A pointer that led nowhere may have held a value of its own.
            release(*it);
            *it = pointer;
        } else
            insertSorted(parent, pointer);
        parent.changed = true;
        return *dirs_[slot];
    }

    static Slot parentOf(Slot slot) { return slot == Iop ? Exif : Ifd0; }

    static uint16_t pointerTag(Slot slot) {
        return slot == Exif  ? ts::kExifPointer
               : slot == Gps ? ts::kGpsPointer
                             : ts::kInteropPointer;
    }

    static void insertSorted(Dir& d, const RawEntry& e) {
        auto at = std::find_if(d.entries.begin(), d.entries.end(),
                               [&](const RawEntry& x) { return x.tag > e.tag; });
        d.entries.insert(at, e);
    }

    QByteArray word(std::initializer_list<uint32_t> values, int size) const {
        QByteArray out;
        ts::Writer w(out, r_.little());
        for (uint32_t v : values)
            size == 2 ? w.u16(uint16_t(v)) : w.u32(v);
        return out;
    }

    // What every Exif directory of a JPEG carries, for one made anew.
    void addRequiredExifEntries(Dir& d) const {
        d.entries.push_back({36864, 7, 4, QByteArray("0230")});
        d.entries.push_back({37121, 7, 4, QByteArray("\x01\x02\x03\x00", 4)});
        d.entries.push_back({40960, 7, 4, QByteArray("0100")});
        QByteArray colour = word({1}, 2);
        colour.resize(4, '\0');
        d.entries.push_back({40961, 3, 1, colour});
        if (options_.pixels.isValid() && !options_.pixels.isEmpty()) {
            d.entries.push_back({40962, 4, 1, word({uint32_t(options_.pixels.width())}, 4)});
            d.entries.push_back({40963, 4, 1, word({uint32_t(options_.pixels.height())}, 4)});
        }
    }

    // The old value's bytes are zeroed at the end when nothing else uses them.
    void release(const RawEntry& e) {
        if (const std::optional<Range> v = valueRange(e))
            released_.push_back(*v);
    }

    // The field for a value: inline, in the old value's place when it fits, or
    // at the end of the block.
    QByteArray place(const Value& v, const RawEntry* old) {
        if (v.bytes.size() <= 4) {
            QByteArray field = v.bytes;
            field.resize(4, '\0');
            return field;
        }
        if (old) {
            const std::optional<Range> range = valueRange(*old);
            if (range && range->to - range->from >= v.bytes.size() && range->from >= 8 &&
                range->to <= out_.size() && !sharedByOthers(*range)) {
                out_.replace(range->from, v.bytes.size(), v.bytes);
                kept_.push_back({range->from, range->from + v.bytes.size()});
                return word({uint32_t(range->from)}, 4);
            }
        }
        return word({uint32_t(append(v.bytes))}, 4);
    }

    bool sharedByOthers(const Range& range) const {
        return std::count_if(refs_.begin(), refs_.end(),
                             [&](const Range& o) { return o.overlaps(range); }) > 1;
    }

    qint64 append(const QByteArray& bytes) {
        if (out_.size() % 2)
            out_.append('\0');
        const qint64 at = out_.size();
        if (at + bytes.size() > kMaxBlock)
            tooLarge();
        out_.append(bytes);
        kept_.push_back({at, at + bytes.size()});
        return at;
    }

    // ---- the thumbnail of a new picture ----

    void replaceThumbnail(const QByteArray& thumbnail) {
        if (dirs_[Ifd1]) {
            released_.push_back(
                {dirs_[Ifd1]->at, dirs_[Ifd1]->at + 2 + 12 * qint64(dirs_[Ifd1]->oldCount) + 4});
            const std::pair<uint16_t, uint16_t> pairs[] = {{kJpegOffset, kJpegLength},
                                                           {kStripOffsets, kStripByteCounts}};
            for (const auto& [offsetTag, lengthTag] : pairs) {
                const std::vector<qint64> at = numbers(*dirs_[Ifd1], offsetTag),
                                          length = numbers(*dirs_[Ifd1], lengthTag);
                for (size_t i = 0; i < std::min(at.size(), length.size()); ++i)
                    released_.push_back({at[i], at[i] + length[i]});
            }
        }
        if (thumbnail.isEmpty()) {
            dirs_[Ifd1].reset();
            dirs_[Ifd0]->next = 0;
            dirs_[Ifd0]->changed = true;
            return;
        }
        Dir d;
        if (dirs_[Ifd1]) {
            for (const RawEntry& e : dirs_[Ifd1]->entries)
                if (!exifnames::isImageLayoutTag(e.tag) && e.tag != kJpegOffset &&
                    e.tag != kJpegLength)
                    d.entries.push_back(e);
        } else {
            d.entries.push_back({282, 5, 1, word({uint32_t(append(word({72, 1}, 4)))}, 4)});
            d.entries.push_back({283, 5, 1, word({uint32_t(append(word({72, 1}, 4)))}, 4)});
            QByteArray unit = word({2}, 2);
            unit.resize(4, '\0');
            d.entries.push_back({296, 3, 1, unit});
        }
        for (RawEntry& e : d.entries)
            if (e.tag == kOrientation && e.type == 3 && e.count == 1)
                e.field = word({1, 0}, 2);
        QByteArray jpeg = word({6}, 2);
        jpeg.resize(4, '\0');
        insertSorted(d, {kCompression, 3, 1, jpeg});
        insertSorted(d, {kJpegOffset, 4, 1, word({uint32_t(append(thumbnail))}, 4)});
        insertSorted(d, {kJpegLength, 4, 1, word({uint32_t(thumbnail.size())}, 4)});
        d.changed = true;
        dirs_[Ifd1] = d;
        dirs_[Ifd0]->changed = true;
    }

    // ---- writing ----

    // Children first, so that a moved child's new offset is in its parent's
    // pointer before the parent is written. A first directory that moves to
    // the end takes the second along behind it (its entries as they were, its
    // values and thumbnail where they were): readers expect the second
    // directory after the first.
    void placeDirectories() {
        for (const Slot slot : {Iop, Exif, Gps}) {
            if (!dirs_[slot] || !dirs_[slot]->changed)
                continue;
            const qint64 at = write(*dirs_[slot]);
            Dir& parent = *dirs_[parentOf(slot)];
            for (RawEntry& e : parent.entries)
                if (e.tag == pointerTag(slot) &&
                    (e.field != word({uint32_t(at)}, 4) || e.type != 4 || e.count != 1)) {
                    release(e);
                    e = {e.tag, 4, 1, word({uint32_t(at)}, 4)};
                    parent.changed = true;
                }
        }
        Dir& first = *dirs_[Ifd0];
        const bool firstMoves = first.changed && qint64(first.entries.size()) > first.oldCount;
        if (dirs_[Ifd1] && (dirs_[Ifd1]->changed || firstMoves) && !firstMoves) {
            first.next = uint32_t(write(*dirs_[Ifd1]));
            first.changed = true;
        }
        if (!first.changed)
            return;
        const qint64 at = write(first);
        ts::Writer w(out_, r_.little());
        w.patch32(4, uint32_t(at));
        if (dirs_[Ifd1] && firstMoves)
            w.patch32(at + 2 + 12 * qint64(first.entries.size()),
                      uint32_t(write(*dirs_[Ifd1], true)));
    }

    qint64 write(const Dir& d, bool move = false) {
        QByteArray bytes;
        ts::Writer w(bytes, r_.little());
        w.u16(uint16_t(d.entries.size()));
        for (const RawEntry& e : d.entries) {
            w.u16(e.tag);
            w.u16(e.type);
            w.u32(e.count);
            bytes.append(e.field);
        }
        w.u32(d.next);
        const Range old{d.at, d.at + 2 + 12 * qint64(d.oldCount) + 4};
        if (!move && d.at >= 0 && qint64(d.entries.size()) <= d.oldCount) {
            out_.replace(d.at, bytes.size(), bytes);
            released_.push_back(old);
            kept_.push_back({d.at, d.at + bytes.size()});
            return d.at;
        }
        if (d.at >= 0)
            released_.push_back(old);
        return append(bytes);
    }

    // Zeroes what was left behind, but never bytes still pointed at.
    void zeroLeftBehind() {
        std::vector<Range> live = refs_;
        for (const Range& r : released_) {
            const auto same = std::find_if(live.begin(), live.end(), [&](const Range& l) {
                return l.from == r.from && l.to == r.to;
            });
            if (same != live.end())
                live.erase(same);
        }
        live.insert(live.end(), kept_.begin(), kept_.end());
        const std::vector<Range> merged = disjoint(live);
        for (const Range& r : released_) {
            qint64 at = std::max<qint64>(r.from, 8);
            const qint64 end = std::min<qint64>(r.to, out_.size());
            auto next = std::lower_bound(merged.begin(), merged.end(), at,
                                         [](const Range& m, qint64 v) { return m.to <= v; });
            while (at < end) {
                if (next != merged.end() && next->from <= at) {
                    at = next->to;
                    ++next;
                    continue;
                }
                const qint64 stop = next == merged.end() ? end : std::min(end, next->from);
                std::fill(out_.begin() + at, out_.begin() + stop, '\0');
                at = stop;
            }
        }
    }

    // The ranges sorted and merged where they meet or overlap.
    static std::vector<Range> disjoint(std::vector<Range> ranges) {
        std::sort(ranges.begin(), ranges.end(),
                  [](const Range& a, const Range& b) { return a.from < b.from; });
        std::vector<Range> out;
        for (const Range& r : ranges) {
            if (r.to <= r.from)
                continue;
            if (!out.empty() && r.from <= out.back().to)
                out.back().to = std::max(out.back().to, r.to);
            else
                out.push_back(r);
        }
        return out;
    }

    QByteArray out_;
    ts::Reader r_;
    Options options_;
    std::optional<Dir> dirs_[kSlots];
    std::vector<Range> refs_, released_, kept_, unreadable_;
};

} // namespace

QByteArray apply(const QByteArray& block, const std::vector<Edit>& edits, const Options& options) {
    return Patcher(block, options).run(edits);
}

bool isTooLarge(const AppError& error) {
    return error.description() == tooLargeText();
}

std::optional<Ifd> ifdOfGroup(const std::string& group) {
    if (group == "Image")
        return Ifd::Image;
    if (group == "Photo")
        return Ifd::Photo;
    if (group == "GPSInfo")
        return Ifd::Gps;
    if (group == "Iop")
        return Ifd::Iop;
    return std::nullopt;
}

QString itemDirectory(Ifd ifd) {
    switch (ifd) {
    case Ifd::Image:
        return QStringLiteral("IFD0");
    case Ifd::Photo:
        return QStringLiteral("Exif");
    case Ifd::Gps:
        return QStringLiteral("GPS");
    case Ifd::Iop:
        break;
    }
    return QStringLiteral("Interop");
}

Value valueOf(const Exiv2::Exifdatum& datum, bool little) {
    const uint16_t type = datum.typeId() == Exiv2::comment ? 7 : uint16_t(datum.typeId());
    if (type < 1 || type > 13)
        raiseError(err::Unexpected, QStringLiteral("an attribute of a type no EXIF block holds"));
    QByteArray bytes(qsizetype(datum.size()), '\0');
    if (!bytes.isEmpty())
        datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()),
                   little ? Exiv2::littleEndian : Exiv2::bigEndian);
    return Value{type, uint32_t(type == 7 ? bytes.size() : datum.count()), bytes};
}

} // namespace picbasket::exifpatch
