#include "platform/imagebox/meta/TiffStructureRanges.h"

#include "core/AppError.h"

#include <algorithm>
#include <set>

namespace picbasket::tiffstructure {

namespace {

constexpr uint16_t kStripOffsets = 273, kStripByteCounts = 279;
constexpr uint16_t kTileOffsets = 324, kTileByteCounts = 325;
constexpr uint16_t kFreeOffsets = 288, kFreeByteCounts = 289;
constexpr uint16_t kJpegOffset = 513, kJpegLength = 514;
constexpr uint16_t kJpegQTables = 519, kJpegDcTables = 520, kJpegAcTables = 521;
constexpr uint16_t kSubIfds = 330;
constexpr uint16_t kTypeIfd = 13;
constexpr int kMaxDepth = 4;
constexpr int kMaxPages = 65535;

// The entry count of the directory at offset when the whole directory lies in
// the bytes, else 0.
qint64 countAt(const Reader& r, qint64 offset) {
    if (!r.has(offset, 2))
        return 0;
    const qint64 count = r.u16(offset);
    if (count == 0 || count > kMaxEntries || !r.has(offset, 2 + 12 * count + 4))
        return 0;
    return count;
}

qint64 valueLength(const Reader& r, qint64 at) {
    return qint64(typeSize(r.u16(at + 2))) * r.u32(at + 4);
}

// The numbers of a SHORT or LONG entry (offsets or byte counts), as many as
// its value holds within the bytes.
std::vector<qint64> numbersOf(const Reader& r, qint64 at) {
    const uint16_t type = r.u16(at + 2);
    const qint64 size = typeSize(type);
    if (type != 3 && type != 4 && type != kTypeIfd)
        return {};
    const qint64 count = r.u32(at + 4);
    const qint64 length = size * count;
    const qint64 from = length <= 4 ? at + 8 : qint64(r.u32(at + 8));
    if (!r.has(from, length))
        return {};
    std::vector<qint64> out;
    out.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i)
        out.push_back(size == 2 ? r.u16(from + 2 * i) : r.u32(from + 4 * i));
    return out;
}

qint64 entryOf(const Reader& r, qint64 offset, qint64 count, uint16_t tag) {
    for (qint64 i = 0; i < count; ++i)
        if (r.u16(offset + 2 + 12 * i) == tag)
            return offset + 2 + 12 * i;
    return -1;
}

void addPieces(const Reader& r, qint64 offset, qint64 count, uint16_t offsetsTag,
               uint16_t lengthsTag, Ranges& out) {
    const qint64 o = entryOf(r, offset, count, offsetsTag);
    const qint64 l = entryOf(r, offset, count, lengthsTag);
    if (o < 0 || l < 0)
        return;
    const std::vector<qint64> offsets = numbersOf(r, o);
    const std::vector<qint64> lengths = numbersOf(r, l);
    for (size_t i = 0; i < offsets.size() && i < lengths.size(); ++i)
        out.add(offsets[i], lengths[i], r.bytes().size());
}

// Old-style JPEG tables: 64 bytes of quantisation, or 16 counts and their codes.
void addTables(const Reader& r, qint64 offset, qint64 count, uint16_t tag, Ranges& out) {
    const qint64 at = entryOf(r, offset, count, tag);
    if (at < 0)
        return;
    for (qint64 table : numbersOf(r, at)) {
        if (tag == kJpegQTables) {
            out.add(table, 64, r.bytes().size());
        } else if (r.has(table, 16)) {
            qint64 codes = 0;
            for (int i = 0; i < 16; ++i)
                codes += static_cast<unsigned char>(r.bytes()[table + i]);
            out.add(table, 16 + codes, r.bytes().size());
        }
    }
}

bool isMetadataPointer(uint16_t tag) {
    return tag == kExifPointer || tag == kGpsPointer || tag == kInteropPointer;
}

bool addPage(const Reader& r, qint64 offset, Ranges& out, std::set<qint64>& seen, int depth);

// The directories an entry points at: sub-images and metadata directories.
bool addChildren(const Reader& r, qint64 at, Ranges& out, std::set<qint64>& seen, int depth) {
    const uint16_t tag = r.u16(at);
    const bool child = tag == kSubIfds || isMetadataPointer(tag) || r.u16(at + 2) == kTypeIfd;
    if (!child)
        return true;
    bool whole = true;
    for (qint64 sub : numbersOf(r, at))
        whole = addPage(r, sub, out, seen, depth + 1) && whole;
    return whole;
}

bool addPage(const Reader& r, qint64 offset, Ranges& out, std::set<qint64>& seen, int depth) {
    if (depth > kMaxDepth || !seen.insert(offset).second)
        return true;
    const qint64 count = countAt(r, offset);
    if (count == 0)
        return false;
    out.add(offset, 2 + 12 * count + 4, r.bytes().size());
    addImageData(r, offset, out);
    bool whole = true;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = offset + 2 + 12 * i;
        addValue(r, at, out);
        whole = addChildren(r, at, out, seen, depth) && whole;
    }
    return whole;
}

} // namespace

void Ranges::add(qint64 at, qint64 length, qint64 limit) {
    if (at < 0 || length <= 0 || at >= limit)
        return;
    list_.push_back({at, std::min(length, limit - at)});
}

std::vector<Range> Ranges::merged() const {
    std::vector<Range> sorted = list_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Range& a, const Range& b) { return a.at < b.at; });
    std::vector<Range> out;
    for (const Range& x : sorted) {
        if (!out.empty() && x.at <= out.back().end())
            out.back().length = std::max(out.back().end(), x.end()) - out.back().at;
        else
            out.push_back(x);
    }
    return out;
}

void addValue(const Reader& r, qint64 at, Ranges& out) {
    if (!r.has(at, 12))
        return;
    const qint64 length = valueLength(r, at);
    if (length > 4)
        out.add(r.u32(at + 8), length, r.bytes().size());
}

void addDirectoryTree(const Reader& r, qint64 offset, Ranges& out, int depth) {
    const qint64 count = countAt(r, offset);
    if (count == 0 || depth > 2)
        return;
    out.add(offset, 2 + 12 * count + 4, r.bytes().size());
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = offset + 2 + 12 * i;
        // A pointer's value is its own (several numbers lie out of line); a
        // pointer of a type no reader follows is a value like any other.
        addValue(r, at, out);
        if (const qint64 target = isMetadataPointer(r.u16(at)) ? pointerTarget(r, at) : -1;
            target >= 0)
            addDirectoryTree(r, target, out, depth + 1);
    }
}

void addImageData(const Reader& r, qint64 offset, Ranges& out) {
    const qint64 count = countAt(r, offset);
    if (count == 0)
        return;
    addPieces(r, offset, count, kStripOffsets, kStripByteCounts, out);
    addPieces(r, offset, count, kTileOffsets, kTileByteCounts, out);
    addPieces(r, offset, count, kFreeOffsets, kFreeByteCounts, out);
    addPieces(r, offset, count, kJpegOffset, kJpegLength, out);
    for (uint16_t tag : {kJpegQTables, kJpegDcTables, kJpegAcTables})
        addTables(r, offset, count, tag, out);
}

bool addPages(const Reader& r, qint64 offset, Ranges& out) {
    std::set<qint64> seen;
    bool whole = true;
    for (int page = 0; offset != 0 && page < kMaxPages; ++page) {
        if (seen.count(offset))
            return whole;
        if (!addPage(r, offset, out, seen, 0))
            return false;
        const qint64 count = countAt(r, offset);
        offset = r.u32(offset + 2 + 12 * count);
    }
    return whole && offset == 0;
}

std::vector<Range> without(const std::vector<Range>& a, const std::vector<Range>& b) {
    std::vector<Range> out;
    size_t j = 0;
    for (const Range& x : a) {
        qint64 from = x.at;
        while (j < b.size() && b[j].end() <= from)
            ++j;
        for (size_t k = j; k < b.size() && b[k].at < x.end(); ++k) {
            if (b[k].at > from)
                out.push_back({from, b[k].at - from});
            from = std::max(from, b[k].end());
        }
        if (from < x.end())
            out.push_back({from, x.end() - from});
    }
    return out;
}

} // namespace picbasket::tiffstructure
