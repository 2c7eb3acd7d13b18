#include "platform/imagebox/meta/TiffExifLayout.h"

#include "core/AppError.h"
#include "platform/imagebox/meta/TiffStructure.h"

#include <algorithm>

namespace picbasket::tifflayout {

namespace ts = tiffstructure;

namespace {

constexpr uint16_t kBitsPerSample = 258;
constexpr uint16_t kCompression = 259;
constexpr uint16_t kStripOffsets = 273;
constexpr uint16_t kStripByteCounts = 279;
constexpr uint16_t kTileOffsets = 324;
constexpr uint16_t kTileByteCounts = 325;
constexpr uint16_t kSubIfds = 330;
constexpr uint16_t kTypeLong = 4;

bool isTiff(const QByteArray& b) {
    return b.size() >= 8 && (b.startsWith("II*\0") || b.startsWith(QByteArray("MM\0*", 4)));
}

// A value's bytes in the other byte order: each number turned round (each
// half of a rational on its own).
QByteArray turned(const QByteArray& value, uint16_t type) {
    const int unit = (type == 5 || type == 10) ? 4 : ts::typeSize(type);
    QByteArray out = value;
    if (unit < 2)
        return out;
    for (qint64 at = 0; at + unit <= out.size(); at += unit)
        std::reverse(out.begin() + at, out.begin() + at + unit);
    return out;
}

std::vector<qint64> numbersOf(const ts::Entry& e, const QByteArray& value, bool little) {
    std::vector<qint64> out;
    if (e.type != 3 && e.type != 4)
        ts::fail(QStringLiteral("tag %1 holds no offsets").arg(e.tag));
    const ts::Reader r(value, little);
    for (qint64 i = 0; i < e.count; ++i)
        out.push_back(e.type == 3 ? r.u16(2 * i) : r.u32(4 * i));
    return out;
}

QByteArray longs(const std::vector<qint64>& values, bool little) {
    QByteArray out;
    ts::Writer w(out, little);
    for (qint64 v : values)
        w.u32(ts::checkedOffset(v));
    return out;
}

// The page's one directory, each value read.
struct Page {
    std::vector<ts::Entry> entries;
    std::vector<QByteArray> values;
};

Page pageOf(const ts::Reader& r) {
    const qint64 first = r.u32(4);
    const qint64 count = ts::entryCountAt(r, first);
    if (r.u32(first + 2 + 12 * count) != 0)
        ts::fail(QStringLiteral("the page file has more than one page"));
    Page page;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = first + 2 + 12 * i;
        const ts::Entry e = ts::rawEntry(r, at);
        // The metadata writer makes the sub-directories anew.
        if (e.tag == ts::kExifPointer || e.tag == ts::kGpsPointer || e.tag == kSubIfds)
            continue;
        page.entries.push_back(e);
        page.values.push_back(ts::valueOf(r, e, at));
    }
    return page;
}

int indexOf(const Page& page, uint16_t tag) {
    for (size_t i = 0; i < page.entries.size(); ++i)
        if (page.entries[i].tag == tag)
            return int(i);
    return -1;
}

qint64 numberOf(const Page& page, uint16_t tag, qint64 otherwise, bool little) {
    const int i = indexOf(page, tag);
    if (i < 0)
        return otherwise;
    const std::vector<qint64> n = numbersOf(page.entries[size_t(i)], page.values[size_t(i)], little);
    return n.empty() ? otherwise : *std::max_element(n.begin(), n.end());
}

// The strips' or tiles' bytes in the block's order: wider samples turned
// round where they lie uncompressed, refused where a coding holds them.
QByteArray pieceFor(const QByteArray& bytes, qint64 bits, bool compressed, bool turn) {
    if (!turn || bits <= 8)
        return bytes;
    if (compressed || (bits != 16 && bits != 32))
        ts::fail(QStringLiteral("the page's samples depend on its byte order"));
    return turned(bytes, bits == 16 ? 3 : 4);
}

// Appends the page's strips or tiles and its directory to out.
void appendPage(QByteArray& out, const ts::Reader& r, Page page, bool little) {
    const bool turn = r.little() != little;
    const bool tiled = indexOf(page, kTileOffsets) >= 0;
    const int offsetsAt = indexOf(page, tiled ? kTileOffsets : kStripOffsets);
    const int countsAt = indexOf(page, tiled ? kTileByteCounts : kStripByteCounts);
    if (offsetsAt < 0 || countsAt < 0)
        ts::fail(QStringLiteral("the page has no picture data"));
    const std::vector<qint64> offsets =
        numbersOf(page.entries[size_t(offsetsAt)], page.values[size_t(offsetsAt)], r.little());
    const std::vector<qint64> lengths =
        numbersOf(page.entries[size_t(countsAt)], page.values[size_t(countsAt)], r.little());
    if (offsets.size() != lengths.size())
        ts::fail(QStringLiteral("the page's pieces do not match their lengths"));
    const qint64 bits = numberOf(page, kBitsPerSample, 1, r.little());
    const bool compressed = numberOf(page, kCompression, 1, r.little()) != 1;
    std::vector<qint64> moved;
    for (size_t i = 0; i < offsets.size(); ++i) {
        while (out.size() % 4)
            out.append('\0');
        moved.push_back(out.size());
        out += pieceFor(r.slice(offsets[i], lengths[i]), bits, compressed, turn);
    }
    ts::Directory dir;
    for (size_t i = 0; i < page.entries.size(); ++i) {
        ts::Entry e = page.entries[i];
        e.data = turn ? turned(page.values[i], e.type) : page.values[i];
        e.hasData = true;
        if (int(i) == offsetsAt) {
            e.type = kTypeLong;
            e.data = longs(moved, little);
        }
        dir.entries.push_back(e);
    }
    std::vector<ts::Directory> dirs{dir};
    ts::Writer w(out, little);
    const uint32_t at = ts::writeTree(w, dirs, 0, 0);
    w.patch32(4, at);
}

// The block's directories, their values and the pictures they point at.
std::vector<ts::Range> metadataOf(const QByteArray& block) {
    const ts::Reader r(block, block.startsWith("II"));
    const qint64 first = r.u32(4);
    ts::Ranges out;
    ts::addDirectoryTree(r, first, out);
    ts::addImageData(r, first, out);
    const qint64 next = r.u32(first + 2 + 12 * ts::entryCountAt(r, first));
    if (next >= 8 && next != first) {
        try {
            ts::addDirectoryTree(r, next, out, 2);
            ts::addImageData(r, next, out);
        } catch (const AppError&) {
        }
    }
    return out.merged();
}

} // namespace

std::optional<Laid> withExifBlockFirst(const QByteArray& page, const QByteArray& exifBlock) {
    if (!isTiff(page) || !isTiff(exifBlock))
        return std::nullopt;
    try {
        const bool little = exifBlock.startsWith("II");
        Laid laid{exifBlock, metadataOf(exifBlock), ts::Reader(exifBlock, little).u32(4)};
        const ts::Reader r(page, page.startsWith("II"));
        appendPage(laid.file, r, pageOf(r), little);
        return laid;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace picbasket::tifflayout
