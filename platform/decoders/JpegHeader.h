#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

// The one reader of a JPEG's frame header for every part of the program that looks
// at one: the structure check, the proof of data, the stated size (the batch's
// estimate, the load entry's reduced decode), the details view and the metadata
// writer's EXIF size. It reads the fields and judges nothing; each user keeps its
// own rule about which values it takes.
//
//   a start-of-frame segment: FF Cn, its length (16 bits, big-endian), then the
//   sample precision (8 bits), the height and the width (16 bits each), the
//   component count, and per component its id, its sampling (horizontal in the
//   high four bits, vertical in the low four) and its quantisation table
namespace picbasket::decoders {

struct JpegComponent {
    int id = 0;
    int horizontal = 0, vertical = 0; // sampling factors as stored (0 to 15)
    int table = 0;
};

struct JpegFrameHeader {
    int marker = 0; // 0xC0 to 0xCF
    int precision = 0;
    uint32_t width = 0, height = 0;
    std::vector<JpegComponent> components;
    // Where its marker stands in the file (-1 when read from a segment alone).
    qint64 offset = -1;

    bool arithmetic() const { return marker >= 0xC8; }
    bool progressive() const { return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE; }
    bool lossless() const { return marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF; }
    // The 8 x 8 blocks of all components, each component's plane as its sampling
    // against the largest makes it (a sampling of 0 counted as 1).
    qint64 blocks() const;
};

// Whether a marker starts a frame header: 0xC0 to 0xCF but for the Huffman table
// (0xC4), the reserved 0xC8 and the arithmetic conditioning (0xCC).
bool isJpegFrameMarker(int marker);

// The fields of a frame segment's content (what follows its length); nullopt when
// the content is shorter than its component count needs.
std::optional<JpegFrameHeader> jpegFrameOfSegment(int marker, QByteArrayView content);

// The first frame header of a JPEG file, found by walking its segments from the
// start-of-image marker; nullopt for other bytes, a frame that comes after the
// first scan or never, or a file that ends inside the walk.
std::optional<JpegFrameHeader> readJpegFrameHeader(const QByteArray& bytes);

} // namespace picbasket::decoders
