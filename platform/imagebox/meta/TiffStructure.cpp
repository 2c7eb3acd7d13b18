#include "platform/imagebox/meta/TiffStructure.h"

#include "core/AppError.h"

#include <algorithm>
#include <utility>

namespace picbasket::tiffstructure {

StructureFault::StructureFault(const QString& why) : AppError(err::Unexpected, why) {}

void fail(const QString& why) {
    throw StructureFault(why);
}

int typeSize(uint16_t type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

uint16_t Reader::u16(qint64 at) const {
    need(at, 2);
    return little_ ? uint16_t(byte(at) | byte(at + 1) << 8)
                   : uint16_t(byte(at) << 8 | byte(at + 1));
}

uint32_t Reader::u32(qint64 at) const {
    need(at, 4);
    return little_ ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16
                   : uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2));
}

QByteArray Reader::slice(qint64 at, qint64 length) const {
    need(at, length);
    return b_.mid(at, length);
}

bool Reader::has(qint64 at, qint64 length) const {
    return at >= 0 && length >= 0 && at <= b_.size() && length <= b_.size() - at;
}

void Reader::need(qint64 at, qint64 length) const {
    if (!has(at, length))
        fail(QStringLiteral("a directory points beyond the end of the file"));
}

qint64 entryCountAt(const Reader& r, qint64 offset) {
    const int count = r.u16(offset);
    if (count == 0 || count > kMaxEntries)
        fail(QStringLiteral("a directory has %1 entries").arg(count));
    r.need(offset, 2 + 12 * qint64(count) + 4);
    return count;
}

Entry rawEntry(const Reader& r, qint64 at) {
    Entry e;
    e.tag = r.u16(at);
    e.type = r.u16(at + 2);
    e.count = r.u32(at + 4);
    e.field = r.slice(at + 8, 4);
    return e;
}

bool valueUnreadable(const Reader& r, const Entry& e, qint64 at) {
    const qint64 size = qint64(typeSize(e.type)) * e.count;
    if (typeSize(e.type) == 0)
        return true;
    if (size <= 4)
        return false;
    const qint64 offset = r.u32(at + 8);
    return offset < 8 || !r.has(offset, size);
}

QByteArray valueOf(const Reader& r, const Entry& e, qint64 at) {
    if (typeSize(e.type) == 0)
        fail(QStringLiteral("tag %1 has the unknown type %2").arg(e.tag).arg(e.type));
    const qint64 length = qint64(typeSize(e.type)) * e.count;
    return length <= 4 ? e.field.left(length) : r.slice(r.u32(at + 8), length);
}

int readTree(const Reader& r, qint64 offset, std::vector<Directory>& dirs, int depth) {
    const qint64 count = entryCountAt(r, offset);
    const int index = int(dirs.size());
    dirs.emplace_back();
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = offset + 2 + 12 * i;
        Entry e = rawEntry(r, at);
        const bool pointer =
            e.tag == kExifPointer || e.tag == kGpsPointer || e.tag == kInteropPointer;
        if (pointer && depth < 2) {
            e.child = readTree(r, r.u32(at + 8), dirs, depth + 1);
        } else {
            e.data = valueOf(r, e, at);
            e.hasData = true;
        }
        dirs[size_t(index)].entries.push_back(std::move(e));
    }
    return index;
}

qint64 entryAt(const Reader& r, qint64 ifd, uint16_t tag) {
    const qint64 count = entryCountAt(r, ifd);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = ifd + 2 + 12 * i;
        if (r.u16(at) == tag)
            return at;
    }
    return -1;
}

qint64 pointerTarget(const Reader& r, uint16_t type, uint32_t count, const QByteArray& field) {
    const int size = type == 3 ? 2 : (type == 4 || type == 9 || type == 13) ? 4 : 0;
    if (size == 0 || count < 1 || field.size() != 4)
        return -1;
    const Reader f(field, r.little());
    if (qint64(count) * size <= 4)
        return size == 2 ? f.u16(0) : f.u32(0);
    const qint64 at = f.u32(0);
    if (!r.has(at, size))
        return -1;
    return size == 2 ? r.u16(at) : r.u32(at);
}

qint64 pointerTarget(const Reader& r, qint64 at) {
    return pointerTarget(r, r.u16(at + 2), r.u32(at + 4), r.slice(at + 8, 4));
}

bool pointerWellTyped(uint16_t type, uint32_t count) {
    return count == 1 && (type == 4 || type == 13);
}

bool isDirectoryAt(const Reader& r, qint64 offset) {
    if (offset < 8 || !r.has(offset, 2))
        return false;
    const qint64 count = r.u16(offset);
    return count > 0 && count <= kMaxEntries && r.has(offset, 2 + 12 * count + 4);
}

namespace {

// Mends the pointer entry at at (see statePointersAsFollowed); gives the
// directory it leads to, -1 for none. A pointer into a directory already read
// (parents) leads to none of its own, and stays as it is.
qint64 mendPointer(QByteArray& tiff, qint64 at, const std::vector<qint64>& parents) {
    const Reader r(tiff, tiff.startsWith("II"));
    const uint16_t type = r.u16(at + 2);
    const uint32_t count = r.u32(at + 4);
    const qint64 target = pointerTarget(r, at);
    if (target < 0 || !isDirectoryAt(r, target))
        return -1;
    for (const qint64 parent : parents)
        if (target >= parent && target < parent + 2 + 12 * qint64(r.u16(parent)) + 4)
            return -1;
    if (!pointerWellTyped(type, count)) {
        Writer w(tiff, r.little());
        w.patch16(at + 2, 4);
        w.patch32(at + 4, 1);
        w.patch32(at + 8, uint32_t(target));
    }
    return target;
}

} // namespace

void statePointersAsFollowed(QByteArray& tiff) {
    if (tiff.size() < 8 || !(tiff.startsWith("II*\0") || tiff.startsWith(QByteArray("MM\0*", 4))))
        return;
    const Reader r(tiff, tiff.startsWith("II"));
    const qint64 first = r.u32(4);
    if (!isDirectoryAt(r, first))
        return;
    qint64 exif = -1;
    for (qint64 i = 0; i < r.u16(first); ++i) {
        const qint64 at = first + 2 + 12 * i;
        const uint16_t tag = r.u16(at);
        if (tag == kExifPointer || tag == kGpsPointer) {
            const qint64 target = mendPointer(tiff, at, {first});
            if (tag == kExifPointer && exif < 0)
                exif = target;
        }
    }
    if (exif < 0)
        return;
    for (qint64 i = 0; i < r.u16(exif); ++i) {
        const qint64 at = exif + 2 + 12 * i;
        if (r.u16(at) == kInteropPointer)
            mendPointer(tiff, at, {first, exif});
    }
}

void Writer::put(int b) {
    if (cursor_ < 0) {
        out_.append(char(b));
        return;
    }
    out_[cursor_++] = char(b);
}

void Writer::raw(const QByteArray& bytes) {
    if (cursor_ < 0) {
        out_.append(bytes);
        return;
    }
    out_.replace(cursor_, bytes.size(), bytes);
    cursor_ += bytes.size();
}

void Writer::u16(uint16_t v) {
    little_ ? (put(v & 0xFF), put(v >> 8)) : (put(v >> 8), put(v & 0xFF));
}

void Writer::u32(uint32_t v) {
    little_ ? (u16(v & 0xFFFF), u16(v >> 16)) : (u16(v >> 16), u16(v & 0xFFFF));
}

void Writer::patch16(qint64 at, uint16_t v) {
    QByteArray tmp;
    Writer(tmp, little_).u16(v);
    out_.replace(at, 2, tmp);
}

void Writer::patch32(qint64 at, uint32_t v) {
    QByteArray tmp;
    Writer(tmp, little_).u32(v);
    out_.replace(at, 4, tmp);
}

void Writer::pin(qint64 at, const QByteArray& bytes) {
    auto it = std::find_if(pins_.begin(), pins_.end(), [&](const Pinned& p) { return p.at > at; });
    pins_.insert(it, {at, bytes});
}

void Writer::placePinned() {
    const Pinned& p = pins_[pinsPlaced_];
    if (p.at < out_.size())
        fail(QStringLiteral("a block that keeps its offset cannot stay where it was"));
    out_.append(QByteArray(p.at - out_.size(), '\0'));
    out_.append(p.bytes);
    ++pinsPlaced_;
}

qint64 Writer::claimHole(qint64 length) {
    const qint64 preferred = std::exchange(preferred_, -1);
    for (Hole& h : holes_) {
        if (h.at == preferred && preferred % 2 == 0 && h.at + length <= h.end) {
            h.at += length;
            return preferred;
        }
    }
    Hole* best = nullptr;
    for (Hole& h : holes_) {
        const qint64 at = (h.at + 3) / 4 * 4;
        if (at + length <= h.end && (!best || h.end - h.at < best->end - best->at))
            best = &h;
    }
    if (!best)
        return -1;
    const qint64 at = (best->at + 3) / 4 * 4;
    best->at = at + length;
    return at;
}

void Writer::planClaims(const std::vector<qint64>& lengths) {
    plan_.clear();
    planned_ = 0;
    for (qint64 length : lengths)
        plan_.push_back({length, -1});
    if (plan_.empty())
        return;
    // The preferred hole is the first claim's, as claimHole would give it.
    const qint64 preferred = std::exchange(preferred_, -1);
    std::vector<bool> placed(plan_.size(), false);
    for (Hole& h : holes_)
        if (h.at == preferred && preferred % 2 == 0 && h.at + plan_[0].length <= h.end) {
            plan_[0].at = preferred;
            h.at += plan_[0].length;
            placed[0] = true;
            break;
        }
    std::vector<size_t> order(plan_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return plan_[a].length > plan_[b].length; });
    for (size_t i : order) {
        if (placed[i])
            continue;
        Hole* best = nullptr;
        for (Hole& h : holes_) {
            const qint64 at = (h.at + 3) / 4 * 4;
            if (at + plan_[i].length <= h.end && (!best || h.end - h.at < best->end - best->at))
                best = &h;
        }
        if (!best)
            continue;
        plan_[i].at = (best->at + 3) / 4 * 4;
        best->at = plan_[i].at + plan_[i].length;
    }
}

qint64 Writer::claim(qint64 length) {
    if (record_)
        record_->push_back(length);
    if (planned_ < plan_.size()) {
        const Planned p = plan_[planned_++];
        if (p.length != length)
            fail(QStringLiteral("the metadata's layout changed while it was written"));
        if (p.at >= 0) {
            cursor_ = p.at;
            return cursor_;
        }
        cursor_ = -1;
    } else {
        cursor_ = claimHole(length);
    }
    if (cursor_ >= 0)
        return cursor_;
    while (out_.size() % 4 != 0)
        put(0);
    while (pinsPlaced_ < pins_.size() && out_.size() + length > pins_[pinsPlaced_].at) {
        placePinned();
        while (out_.size() % 4 != 0)
            put(0);
    }
    return out_.size();
}

void Writer::finish() {
    while (pinsPlaced_ < pins_.size())
        placePinned();
}

uint32_t checkedOffset(qint64 pos) {
    if (pos > qint64(0xFFFFFFF0LL))
        fail(QStringLiteral("the file would exceed 4 GB"));
    return uint32_t(pos);
}

uint32_t writeTree(Writer& w, std::vector<Directory>& dirs, int index, uint32_t next) {
    std::vector<Entry>& entries = dirs[size_t(index)].entries;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    const uint32_t start = checkedOffset(w.claim(2 + 12 * qint64(entries.size()) + 4));
    w.u16(uint16_t(entries.size()));
    std::vector<qint64> fieldAt;
    for (const Entry& e : entries) {
        w.u16(e.tag);
        w.u16(e.type);
        w.u32(e.count);
        fieldAt.push_back(w.pos());
        QByteArray field = e.hasData && e.data.size() <= 4 ? e.data : e.field;
        field.resize(4, '\0');
        w.raw(field);
    }
    w.u32(next);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.hasData && e.data.size() > 4) {
            const uint32_t at = checkedOffset(w.claim(e.data.size()));
            w.raw(e.data);
            w.patch32(fieldAt[i], at);
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].child >= 0)
            w.patch32(fieldAt[i], writeTree(w, dirs, entries[i].child, 0));
    }
    return start;
}

std::vector<qint64> claimsOfTree(std::vector<Directory> dirs, int index, bool little) {
    QByteArray scratch(8, '\0');
    Writer w(scratch, little);
    std::vector<qint64> lengths;
    w.recordClaims(&lengths);
    writeTree(w, dirs, index, 0);
    return lengths;
}

qint64 nextFieldOf(const Writer& w, const QByteArray& bytes, qint64 start) {
    const Reader r(bytes, w.little());
    return start + 2 + 12 * qint64(r.u16(start));
}

} // namespace picbasket::tiffstructure
