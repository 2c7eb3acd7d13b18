#include "platform/decoders/BmpHeader.h"

namespace picbasket::decoders {

namespace {

// Little-endian fields, 0 where they lie past the bytes.
uint32_t le16(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 2 > b.size())
        return 0;
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t le32(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 4 > b.size())
        return 0;
    return le16(b, at) | le16(b, at + 2) << 16;
}

std::optional<BmpHeader> readInfo(const QByteArray& b, qint64 infoAt) {
    BmpHeader h;
    h.infoAt = infoAt;
    if (b.size() < h.at(4))
        return std::nullopt;
    h.infoLength = le32(b, h.at(0));
    h.infoComplete = h.infoLength <= b.size() - h.at(0);
    if (h.isCore()) {
        h.hasSize = b.size() >= h.at(8);
        h.width = le16(b, h.at(4));
        h.signedHeight = le16(b, h.at(6));
        h.planes = int(le16(b, h.at(8)));
        h.bitCount = int(le16(b, h.at(10)));
        return h;
    }
    h.hasSize = b.size() >= h.at(12);
    h.width = int32_t(le32(b, h.at(4)));
    h.signedHeight = int32_t(le32(b, h.at(8)));
    h.planes = int(le16(b, h.at(12)));
    h.bitCount = int(le16(b, h.at(14)));
    h.compression = le32(b, h.at(16));
    h.imageLength = le32(b, h.at(20));
    h.xDensity = le32(b, h.at(24));
    h.yDensity = le32(b, h.at(28));
    h.coloursUsed = le32(b, h.at(32));
    for (int i = 0; i < 4; ++i)
        h.masks[i] = le32(b, h.at(40 + 4 * i));
    return h;
}

} // namespace

std::optional<BmpHeader> readBmpHeader(const QByteArray& bytes) {
    if (!bytes.startsWith("BM"))
        return std::nullopt;
    std::optional<BmpHeader> h = readInfo(bytes, BmpFileHeaderLength);
    if (h)
        h->pixelOffset = le32(bytes, 10);
    return h;
}

std::optional<BmpHeader> readBareBmpHeader(const QByteArray& bytes) {
    return readInfo(bytes, 0);
}

} // namespace picbasket::decoders
