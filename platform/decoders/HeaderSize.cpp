#include "platform/decoders/HeaderSize.h"
#include "core/AppError.h"
#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/CheckBytes.h"
#include "platform/decoders/PngHeader.h"

namespace picbasket::decoders {

namespace {

using imagebox::Bytes;
using Header = StatedHeader;

Header gifHeader(const Bytes& b) {
    b.require(b.startsWith("GIF87a") || b.startsWith("GIF89a"), "it does not start as a GIF");
    return {b.le16(6), b.le16(8), 8};
}

// The first page's directory of a classic or a BigTIFF, walked entry by entry.
class TiffReader {
public:
    explicit TiffReader(const Bytes& b) : b_(b) {
        b.require(b.startsWith("II") || b.startsWith("MM"), "it does not start as a TIFF");
        little_ = b.startsWith("II");
        const int version = u16(2);
        b.require(version == 42 || version == 43, "it does not start as a TIFF");
        big_ = version == 43;
    }

    Header firstPage() const {
        const qint64 directory = big_ ? u64(8) : u32(4);
        const qint64 count = big_ ? u64(directory) : u16(directory);
        const qint64 entrySize = big_ ? 20 : 12;
        const qint64 first = directory + (big_ ? 8 : 2);
        b_.need(first, count * entrySize, "its first directory ends too early");
        Header h{-1, -1, 8};
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = first + i * entrySize;
            const int tag = u16(at);
            if (tag == 256)
                h.width = firstValue(at);
            else if (tag == 257)
                h.height = firstValue(at);
            else if (tag == 258)
                h.bitsPerSample = int(firstValue(at));
        }
        return h;
    }

private:
    int u16(qint64 at) const { return little_ ? b_.le16(at) : b_.be16(at); }
    qint64 u32(qint64 at) const { return little_ ? b_.le32(at) : b_.be32(at); }
    qint64 u64(qint64 at) const {
        const qint64 low = u32(little_ ? at : at + 4), high = u32(little_ ? at + 4 : at);
        b_.require(high == 0, "an offset lies past any file");
        return low;
    }
    // The entry's first value: a SHORT or a LONG (a LONG8 in a BigTIFF), held in
    // the entry or, when the values do not fit there, where it points.
    qint64 firstValue(qint64 entry) const {
        const int type = u16(entry + 2);
        const qint64 count = big_ ? u64(entry + 4) : u32(entry + 4);
        const int size = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        b_.require(size > 0 && count > 0, "a size tag has no number");
        const qint64 field = entry + (big_ ? 12 : 8);
        const qint64 room = big_ ? 8 : 4;
        const qint64 at = count * size <= room ? field : (big_ ? u64(field) : u32(field));
        return size == 2 ? u16(at) : size == 4 ? u32(at) : u64(at);
    }

    const Bytes& b_;
    bool little_ = true;
    bool big_ = false;
};

// A reader's refusal (a header cut short or garbled) states nothing.
template <typename Read> std::optional<Header> stated(const QByteArray& bytes, const char* format,
                                                     Read read) {
    try {
        const Bytes b(bytes, format);
        return read(b);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<StatedHeader> pngStatedHeader(const QByteArray& bytes) {
    const std::optional<PngHeader> h = readPngHeader(bytes);
    if (!h)
        return std::nullopt;
    return Header{h->width, h->height, h->depth};
}

std::optional<StatedHeader> bmpStatedHeader(const QByteArray& bytes) {
    const std::optional<BmpHeader> h = readBmpHeader(bytes);
    if (!h || !h->hasSize)
        return std::nullopt;
    return Header{h->width, h->height(), 8};
}

std::optional<StatedHeader> gifStatedHeader(const QByteArray& bytes) {
    return stated(bytes, "GIF", gifHeader);
}

std::optional<StatedHeader> tiffStatedHeader(const QByteArray& bytes) {
    return stated(bytes, "TIFF", [](const Bytes& b) { return TiffReader(b).firstPage(); });
}

} // namespace picbasket::decoders
