#include "platform/decoders/HeaderSize.h"
#include "core/AppError.h"
#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/CheckBytes.h"
#include "platform/decoders/PngHeader.h"
#include "platform/decoders/TiffHeader.h"

namespace picbasket::decoders {

namespace {

using imagebox::Bytes;
using Header = StatedHeader;

Header gifHeader(const Bytes& b) {
    b.require(b.startsWith("GIF87a") || b.startsWith("GIF89a"), "it does not start as a GIF");
    return {b.le16(6), b.le16(8), 8};
}

// A reader's refusal (a header cut short or garbled) states nothing.
template <typename Read>
std::optional<Header> stated(const QByteArray& bytes, const char* format, Read read) {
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

// The first page's size and depth through the one TIFF header reader: a
// directory cut short, or a size or depth of no integer value within 32 bits,
// states nothing.
std::optional<StatedHeader> tiffStatedHeader(const QByteArray& bytes) {
    const std::optional<TiffFirstDirectory> d = readTiffFirstDirectory(bytes);
    if (!d || d->entriesCut)
        return std::nullopt;
    const auto value = [](const std::optional<TiffEntry>& e,
                          qint64 absent) -> std::optional<qint64> {
        if (!e)
            return absent;
        if ((e->type != 3 && e->type != 4 && e->type != 16) || !e->number ||
            *e->number > 0xFFFFFFFFu)
            return std::nullopt;
        return qint64(*e->number);
    };
    const std::optional<qint64> width = value(d->width, -1), height = value(d->height, -1),
                                bits = value(d->bitsPerSample, 8);
    if (!width || !height || !bits)
        return std::nullopt;
    return Header{*width, *height, int(*bits)};
}

} // namespace picbasket::decoders
