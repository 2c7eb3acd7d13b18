#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

// The one reader of a PNG's header (its IHDR chunk) for every part of the program
// that looks at one: the structure check, the decoder's mends, the stated size
// (the batch's estimate, the load entry's reduced decode) and the details view. It
// reads the fields and judges nothing; each user keeps its own rule about which
// values it takes.
//
//   signature (8 bytes), then the IHDR chunk: length 13 at 8, "IHDR" at 12, then
//   width (32 bits, big-endian) at 16, height at 20, bit depth at 24, colour type
//   25, compression 26, filter 27, interlace 28, the chunk's CRC at 29
namespace picbasket::decoders {

struct PngHeader {
    uint32_t width = 0, height = 0;
    int depth = 0;
    int colourType = 0;
    int compression = 0, filter = 0, interlace = 0;
};

// The fields of an IHDR chunk's data; nullopt when it is not 13 bytes long.
std::optional<PngHeader> pngHeaderOfChunk(const QByteArray& data);

// The IHDR of a PNG file, which must follow the signature as its first chunk;
// nullopt for other bytes or a file that ends inside it. The chunk's stated length
// and CRC are left to the caller.
std::optional<PngHeader> readPngHeader(const QByteArray& bytes);

} // namespace picbasket::decoders
