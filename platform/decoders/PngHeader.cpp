#include "platform/decoders/PngHeader.h"

namespace picbasket::decoders {

namespace {

constexpr qint64 ChunkData = 16; // the first chunk's data, after its length and type
constexpr qint64 IhdrLength = 13;

uint32_t be32(const QByteArray& b, qint64 at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

PngHeader fieldsAt(const QByteArray& b, qint64 at) {
    PngHeader h;
    h.width = be32(b, at);
    h.height = be32(b, at + 4);
    h.depth = uint8_t(b[at + 8]);
    h.colourType = uint8_t(b[at + 9]);
    h.compression = uint8_t(b[at + 10]);
    h.filter = uint8_t(b[at + 11]);
    h.interlace = uint8_t(b[at + 12]);
    return h;
}

} // namespace

std::optional<PngHeader> pngHeaderOfChunk(const QByteArray& data) {
    if (data.size() != IhdrLength)
        return std::nullopt;
    return fieldsAt(data, 0);
}

std::optional<PngHeader> readPngHeader(const QByteArray& bytes) {
    if (!bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.size() < ChunkData + IhdrLength ||
        bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    return fieldsAt(bytes, ChunkData);
}

} // namespace picbasket::decoders
