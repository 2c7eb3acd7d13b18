#include "platform/jp2/Jp2StreamCheck.h"

#include "core/AppError.h"
#include "core/ImageLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace picbasket::jp2 {

namespace {

constexpr unsigned char jp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                            0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr unsigned char codestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};

uint64_t readBigEndian(const QByteArray& bytes, qsizetype at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

[[noreturn]] void damaged(const char* what) {
    raiseError(err::InvalidPicture,
               QStringLiteral("The JPEG 2000 file is damaged: %1").arg(QLatin1String(what)));
}

[[noreturn]] void tooManyTiles(uint64_t tiles) {
    raiseError(err::InvalidPicture,
               QStringLiteral("The JPEG 2000 image cannot be shown: it has %1 tiles (at most %2)")
                   .arg(tiles)
                   .arg(maxTiles));
}

// One component's sample spacing on the reference grid.
struct Sampling {
    uint64_t dx = 1, dy = 1;
};

// What the image and tile size segment announces.
struct Tiling {
    uint64_t width = 0, height = 0, imageX = 0, imageY = 0;
    uint64_t tileWidth = 0, tileHeight = 0, tileX = 0, tileY = 0;
    uint64_t across = 0, down = 0, tiles = 0;
    std::vector<Sampling> components;
    qsizetype next = 0; // the marker after the segment
};

// Every component's samples on the image's area, added up. A component sub-sampled
// by dx x dy holds ceil(x1 / dx) - ceil(x0 / dx) columns of the area [x0, x1), and
// as many rows.
uint64_t samplesOfAllComponents(const Tiling& t) {
    const auto span = [](uint64_t from, uint64_t to, uint64_t step) {
        return (to + step - 1) / step - (from + step - 1) / step;
    };
    uint64_t samples = 0;
    for (const Sampling& c : t.components)
        samples += span(t.imageX, t.width, c.dx) * span(t.imageY, t.height, c.dy);
    return samples;
}

void checkImageSize(const Tiling& t) {
    if (t.imageX >= t.width || t.imageY >= t.height)
        damaged("the image has no pixels");
    if (!isWithinImageLimits(qint64(t.width - t.imageX), qint64(t.height - t.imageY)))
        raiseError(err::InvalidPicture,
                   QStringLiteral("The JPEG 2000 image cannot be shown: it is too large (%1 x %2; "
                                  "at most %3 a side and %4 megapixels)")
                       .arg(t.width - t.imageX)
                       .arg(t.height - t.imageY)
                       .arg(MaxImageSide)
                       .arg(MaxImagePixels / (1 << 20)));
    // The decoder keeps every component whole; more samples than four full
    // components of the largest image would cost more than any picture shown.
    if (samplesOfAllComponents(t) > uint64_t(maxComponentsOfLargestImage) * MaxImagePixels)
        raiseError(err::InvalidPicture,
                   QStringLiteral("The JPEG 2000 image cannot be shown: its %1 components are "
                                  "too large together")
                       .arg(t.components.size()));
}

void checkTileCount(Tiling& t) {
    if (t.tileWidth == 0 || t.tileHeight == 0 || t.tileX >= t.width || t.tileY >= t.height)
        damaged("the tiles cover no part of the image");
    t.across = (t.width - t.tileX + t.tileWidth - 1) / t.tileWidth;
    t.down = (t.height - t.tileY + t.tileHeight - 1) / t.tileHeight;
    // Both are below 2^32: the product fits.
    t.tiles = t.across * t.down;
    if (t.tiles > uint64_t(maxTiles) || t.tiles * t.components.size() > uint64_t(maxTileComponents))
        tooManyTiles(t.tiles);
}

// The image and tile size segment right after the start marker, at begin + 2.
// The decoder sets up the image and every tile it announces before reading any,
// so the image size is held to the program's one limit and the tile count is
// bounded here, before the decoder sees the file.
Tiling checkTiling(const QByteArray& bytes, qsizetype begin, qsizetype end) {
    constexpr qsizetype fixedPart = 2 + 2 + 2 + 8 * 4 + 2; // marker to the component count
    const qsizetype at = begin + 2;
    if (end - at < fixedPart + 3)
        damaged("the image size segment is cut off");
    const uint64_t length = readBigEndian(bytes, at + 2, 2);
    if (length < fixedPart - 2 + 3 || length > uint64_t(end - at - 2))
        damaged("the image size segment has an impossible length");
    const auto field = [&](int index) { return readBigEndian(bytes, at + 6 + 4 * index, 4); };
    Tiling t;
    t.width = field(0), t.height = field(1);
    t.imageX = field(2), t.imageY = field(3);
    t.tileWidth = field(4), t.tileHeight = field(5);
    t.tileX = field(6), t.tileY = field(7);
    const uint64_t components = readBigEndian(bytes, at + 38, 2);
    if (components == 0)
        damaged("the image has no components");
    if (length < uint64_t(fixedPart - 2) + 3 * components)
        damaged("the image size segment is shorter than its components");
    for (uint64_t c = 0; c < components; ++c) {
        const qsizetype entry = at + fixedPart + 3 * qsizetype(c);
        Sampling s{readBigEndian(bytes, entry + 1, 1), readBigEndian(bytes, entry + 2, 1)};
        if (s.dx == 0 || s.dy == 0)
            damaged("a component has no sample spacing");
        t.components.push_back(s);
    }
    checkImageSize(t);
    checkTileCount(t);
    t.next = at + 2 + qsizetype(length);
    return t;
}

constexpr uint64_t startOfTile = 0xFF90;
constexpr uint64_t endOfCodestream = 0xFFD9;

// Markers 0xFF30 to 0xFF3F stand alone, without a length; a decoder passes over them.
bool isBareMarker(uint64_t marker) {
    return marker >= 0xFF30 && marker <= 0xFF3F;
}

// Walks the rest of the main header to the first tile-part; returns where it is.
// The codestream's data ends at last.
qsizetype skipMainHeader(const QByteArray& bytes, qsizetype at, qsizetype last) {
    for (;;) {
        if (last - at < 2)
            damaged("the main header is cut off");
        const uint64_t marker = readBigEndian(bytes, at, 2);
        if (marker == startOfTile)
            return at;
        if (marker == endOfCodestream)
            damaged("the codestream holds no tile");
        if ((marker >> 8) != 0xFF)
            damaged("a header segment is misplaced");
        if (isBareMarker(marker)) {
            at += 2;
            continue;
        }
        if (last - at < 4)
            damaged("the main header is cut off");
        const uint64_t length = readBigEndian(bytes, at + 2, 2);
        if (length < 2 || length > uint64_t(last - at - 2))
            damaged("a header segment runs past the codestream");
        at += 2 + qsizetype(length);
    }
}

// The first sample position at or after coordinate on a grid of the given step.
uint64_t firstSampleAt(uint64_t coordinate, uint64_t step) {
    return (coordinate + step - 1) / step;
}

// Whether the tile holds a sample of some component. A tile that holds none may be
// left out of the codestream.
bool tileHoldsSamples(const Tiling& t, uint64_t tile) {
    const uint64_t p = tile % t.across, q = tile / t.across;
    const uint64_t x0 = std::max(t.tileX + p * t.tileWidth, t.imageX);
    const uint64_t x1 = std::min(t.tileX + (p + 1) * t.tileWidth, t.width);
    const uint64_t y0 = std::max(t.tileY + q * t.tileHeight, t.imageY);
    const uint64_t y1 = std::min(t.tileY + (q + 1) * t.tileHeight, t.height);
    for (const Sampling& c : t.components)
        if (firstSampleAt(x0, c.dx) < firstSampleAt(x1, c.dx) &&
            firstSampleAt(y0, c.dy) < firstSampleAt(y1, c.dy))
            return true;
    return false;
}

// The tile-parts each tile has and how many its tile-parts say it has (0: unsaid).
struct TileParts {
    std::vector<uint32_t> found;
    std::vector<uint32_t> stated;
};

// Every tile that holds samples must have its tile-parts, all of them where a
// tile-part states their number: a codestream without some is cut short or damaged,
// and the decoder would make the whole picture of the few bytes there are (a
// 353-byte file became 133 megapixels of nothing).
void checkEveryTileIsThere(const Tiling& t, const TileParts& parts) {
    for (uint64_t tile = 0; tile < t.tiles; ++tile)
        if (parts.found[tile] == 0 && tileHoldsSamples(t, tile))
            damaged("tiles are missing (the codestream is cut short)");
    for (uint64_t tile = 0; tile < t.tiles; ++tile) {
        if (parts.found[tile] < parts.stated[tile])
            damaged("a tile lacks some of its tile-parts (the codestream is cut short)");
        if (parts.stated[tile] != 0 && parts.found[tile] > parts.stated[tile])
            damaged("a tile has more tile-parts than it states");
    }
}

// Where the data of a tile-part of unstated length, starting at `at`, ends: at the
// end marker (coded data never holds one: a 0xFF in it is followed by a byte below
// 0x90), else at the end of the codestream's data, as the decoders read it.
qsizetype endOfUnstatedTilePart(const QByteArray& bytes, qsizetype at, qsizetype last) {
    const qsizetype marker = bytes.indexOf(QByteArrayView("\xFF\xD9", 2), at);
    return marker >= 0 && marker < last ? marker : last;
}

// Follows the tile-parts by their lengths from the first to the codestream's end
// marker, or to last, the end of its data, where it has none: a stream is whole
// when its tile-parts are, wherever its end marker stands and whatever follows
// it, which no decoder reads.
void checkTileParts(const QByteArray& bytes, const Tiling& tiling, qsizetype last) {
    qsizetype at = skipMainHeader(bytes, tiling.next, last);
    TileParts parts{std::vector<uint32_t>(size_t(tiling.tiles), 0),
                    std::vector<uint32_t>(size_t(tiling.tiles), 0)};
    constexpr qsizetype tilePartHeader = 12 + 2; // the tile-part's segment and its data marker
    while (at < last) {
        if (last - at >= 2 && readBigEndian(bytes, at, 2) == endOfCodestream)
            break;
        if (last - at < tilePartHeader || readBigEndian(bytes, at, 2) != startOfTile ||
            readBigEndian(bytes, at + 2, 2) != 10)
            damaged("a tile-part is cut off or misplaced");
        const uint64_t tile = readBigEndian(bytes, at + 4, 2);
        uint64_t length = readBigEndian(bytes, at + 6, 4);
        const auto stated = uint32_t(readBigEndian(bytes, at + 11, 1));
        if (length == 0)
            length = uint64_t(endOfUnstatedTilePart(bytes, at + tilePartHeader, last) - at);
        if (tile >= tiling.tiles)
            damaged("a tile-part names a tile the image does not have");
        // A tile-part that takes in the end marker was cut short and the marker put
        // back after it.
        if (length < uint64_t(tilePartHeader) || length > uint64_t(last - at) ||
            readBigEndian(bytes, at + qsizetype(length) - 2, 2) == endOfCodestream)
            damaged("a tile-part runs past the codestream (truncated)");
        ++parts.found[size_t(tile)];
        if (stated != 0)
            parts.stated[size_t(tile)] = stated;
        at += qsizetype(length);
    }
    checkEveryTileIsThere(tiling, parts);
}

// The codestream occupies bytes [begin, end) of the file.
void checkCodestream(const QByteArray& bytes, qsizetype begin, qsizetype end) {
    if (end - begin < 4 + 2 || std::memcmp(bytes.constData() + begin, codestreamStart, 4) != 0)
        damaged("the codestream has no valid start");
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    // Coded data never ends in 0xFF, so a last 0xFF is the first half of the end marker.
    const qsizetype last = byte(end - 1) == 0xFF ? end - 1 : end;
    checkTileParts(bytes, checkTiling(bytes, begin, end), last);
}

// Walks the top-level boxes; returns the codestream's range through begin and end.
// The decoders read the boxes up to the codestream's and the codestream by its
// own markers: a codestream box that states more than the file holds is judged
// by its tile-parts, as a bare codestream is, and bytes after it that make no
// whole box (a stray tail, a box cut short) are passed over.
void findCodestreamBox(const QByteArray& bytes, qsizetype& begin, qsizetype& end) {
    const auto size = static_cast<uint64_t>(bytes.size());
    uint64_t at = 0;
    int codestreams = 0;
    while (at < size) {
        const bool afterCodestream = codestreams > 0;
        if (size - at < 8) {
            if (afterCodestream)
                break;
            damaged("a box header is cut off");
        }
        uint64_t length = readBigEndian(bytes, static_cast<qsizetype>(at), 4);
        const uint64_t type = readBigEndian(bytes, static_cast<qsizetype>(at) + 4, 4);
        uint64_t header = 8;
        if (length == 1) {
            if (size - at < 16) {
                if (afterCodestream)
                    break;
                damaged("a box header is cut off");
            }
            length = readBigEndian(bytes, static_cast<qsizetype>(at) + 8, 8);
            header = 16;
        } else if (length == 0) {
            length = size - at;
        }
        const bool codestream = type == 0x6A703263; // "jp2c"
        if (afterCodestream && (length < header || length > size - at))
            break;
        if (length < header)
            damaged("a box has an impossible length");
        if (length > size - at) {
            if (!codestream)
                damaged("a box runs past the end of the file (truncated)");
            length = size - at;
        }
        if (codestream) {
            ++codestreams;
            begin = static_cast<qsizetype>(at + header);
            end = static_cast<qsizetype>(at + length);
        }
        at += length;
    }
    if (codestreams != 1)
        damaged(codestreams == 0 ? "there is no codestream" : "there is more than one codestream");
}

} // namespace

StreamKind detectStreamKind(const QByteArray& bytes) {
    if (bytes.size() >= 12 && std::memcmp(bytes.constData(), jp2Signature, 12) == 0)
        return StreamKind::Jp2;
    if (bytes.size() >= 4 && std::memcmp(bytes.constData(), codestreamStart, 4) == 0)
        return StreamKind::Codestream;
    return StreamKind::Unknown;
}

namespace {

// Where the codestream of the file starting with head begins: at once for a bare
// codestream, in its box for a JP2 file (its boxes walked by their lengths); -1
// when head does not reach it.
qsizetype codestreamIn(const QByteArray& head) {
    const StreamKind kind = detectStreamKind(head);
    if (kind != StreamKind::Jp2)
        return kind == StreamKind::Codestream ? 0 : -1;
    qsizetype at = 0;
    while (head.size() - at >= 8) {
        uint64_t length = readBigEndian(head, at, 4);
        qsizetype header = 8;
        if (length == 1) {
            if (head.size() - at < 16)
                return -1;
            length = readBigEndian(head, at + 8, 8);
            header = 16;
        }
        if (head.mid(at + 4, 4) == "jp2c")
            return at + header;
        if (length < uint64_t(header) || length > uint64_t(head.size() - at))
            return -1;
        at += qsizetype(length);
    }
    return -1;
}

} // namespace

std::optional<StatedImage> statedImageOf(const QByteArray& head) {
    const qsizetype start = codestreamIn(head);
    if (start < 0 || head.size() - start < 4 ||
        std::memcmp(head.constData() + start, codestreamStart, 4) != 0)
        return std::nullopt;
    // The segment from its marker to the component count, then 3 bytes a component.
    constexpr qsizetype fixedPart = 2 + 2 + 2 + 8 * 4 + 2;
    const qsizetype at = start + 2;
    if (head.size() - at < fixedPart)
        return std::nullopt;
    const auto field = [&](int index) { return readBigEndian(head, at + 6 + 4 * index, 4); };
    const uint64_t right = field(0), bottom = field(1), left = field(2), top = field(3);
    if (right <= left || bottom <= top ||
        !isWithinImageLimits(qint64(right - left), qint64(bottom - top)))
        return std::nullopt;
    const uint64_t components = readBigEndian(head, at + 38, 2);
    if (components == 0 || head.size() - at < fixedPart + 3 * qsizetype(components))
        return std::nullopt;
    StatedImage image{QSize(int(right - left), int(bottom - top))};
    for (uint64_t c = 0; c < components; ++c)
        image.deep = image.deep ||
                     (readBigEndian(head, at + fixedPart + 3 * qsizetype(c), 1) & 0x7F) + 1 > 8;
    return image;
}

void checkStreamIsWhole(const QByteArray& bytes) {
    switch (detectStreamKind(bytes)) {
    case StreamKind::Codestream:
        checkCodestream(bytes, 0, bytes.size());
        return;
    case StreamKind::Jp2: {
        qsizetype begin = 0, end = 0;
        findCodestreamBox(bytes, begin, end);
        checkCodestream(bytes, begin, end);
        return;
    }
    case StreamKind::Unknown:
        break;
    }
    raiseError(err::InvalidPicture, QStringLiteral("The file is not a JPEG 2000 image"));
}

} // namespace picbasket::jp2
