#include "platform/decoders/JpegHeader.h"

#include <algorithm>

namespace picbasket::decoders {

namespace {

int u8(QByteArrayView b, qint64 at) {
    return uint8_t(b[at]);
}
uint32_t be16(QByteArrayView b, qint64 at) {
    return uint32_t(u8(b, at)) << 8 | uint32_t(u8(b, at + 1));
}

} // namespace

qint64 JpegFrameHeader::blocks() const {
    int hMax = 1, vMax = 1;
    for (const JpegComponent& c : components) {
        hMax = std::max(hMax, c.horizontal);
        vMax = std::max(vMax, c.vertical);
    }
    qint64 total = 0;
    for (const JpegComponent& c : components) {
        const qint64 h = std::max(1, c.horizontal), v = std::max(1, c.vertical);
        const qint64 w = (qint64(width) * h + hMax - 1) / hMax;
        const qint64 t = (qint64(height) * v + vMax - 1) / vMax;
        total += ((w + 7) / 8) * ((t + 7) / 8);
    }
    return total;
}

bool isJpegFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<JpegFrameHeader> jpegFrameOfSegment(int marker, QByteArrayView content) {
    if (content.size() < 6)
        return std::nullopt;
    JpegFrameHeader f;
    f.marker = marker;
    f.precision = u8(content, 0);
    f.height = be16(content, 1);
    f.width = be16(content, 3);
    const int count = u8(content, 5);
    if (content.size() < 6 + 3 * qint64(count))
        return std::nullopt;
    for (int c = 0; c < count; ++c) {
        const qint64 at = 6 + 3 * qint64(c);
        f.components.push_back({u8(content, at), u8(content, at + 1) >> 4,
                                u8(content, at + 1) & 15, u8(content, at + 2)});
    }
    return f;
}

std::optional<JpegFrameHeader> readJpegFrameHeader(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xD8"))
        return std::nullopt;
    const qint64 size = bytes.size();
    qint64 at = 2;
    while (at + 4 <= size) {
        if (u8(bytes, at) != 0xFF)
            return std::nullopt;
        const int marker = u8(bytes, at + 1);
        // Fill bytes, and the markers that stand alone.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        const qint64 length = be16(bytes, at + 2);
        if (length < 2 || at + 2 + length > size)
            return std::nullopt;
        if (isJpegFrameMarker(marker)) {
            std::optional<JpegFrameHeader> f =
                jpegFrameOfSegment(marker, QByteArrayView(bytes).sliced(at + 4, length - 2));
            if (f)
                f->offset = at;
            return f;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace picbasket::decoders
