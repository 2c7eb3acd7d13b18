#pragma once
#include "platform/decoders/TiffMemoryFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace picbasket::imagebox {

// What a TIFF page's tags say about its samples and how they are stored.
struct TiffPageLayout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    uint32_t tileWidth = 0, tileLength = 0, rowsPerStrip = 0;

    // Each sample in a plane of its own.
    bool planes() const { return planar == PLANARCONFIG_SEPARATE && samples > 1; }
};

// The current page's layout. Raises for a page without a size, one past the image
// limits, and bit depths or plane layouts no decoder of ours reads.
TiffPageLayout tiffPageLayout(const TiffHandle& handle);

// What a page's stored data can give at most, before any of it is decoded: a
// strip or tile of compressed data gives at most its byte count times the largest
// ratio of its coding (one, uncompressed; 64, PackBits; 1032, Deflate; 3641, LZW,
// 4096 bytes a code of at least 9 bits; 1024, JPEG, at least a bit for every
// block of 64 samples; a fax row takes at least one bit). Raises when a strip or
// tile cannot hold what the page needs of it, so a few bytes claiming a huge page
// are refused before anything of that size is allocated. A WebP strip's or tile's
// bitstream header must state its size and lie within it (TiffWebpProof.h).
void checkTiffDataCanHoldPage(const TiffHandle& handle, const TiffPageLayout& page);

// Whether the page's data should first be decoded once without being kept, to
// prove that it is there before the page itself is allocated: a page of more
// than 64 MiB whose compressed data is less than an eighth of it (real pictures
// rarely compress further; a hostile file's claims always do).
bool tiffPageNeedsProof(const TiffHandle& handle, const TiffPageLayout& page);

// Decodes every strip or tile of the page once without keeping it, a few MiB at a
// time; raises where the data is damaged. Tiles larger than that are read as
// strips of their own, row by row (the directory rewritten in a copy of the data),
// JPEG-coded subsampled colour as RGB rows, other subsampled colour as rows of its
// blocks' bytes (the same copy), and WebP through libwebp, which libtiff's codec
// is not let near before (TiffWebpProof.h). The codings without a ratio of ours
// (ZSTD, LZMA, PixarLog, SGILog, WebP) are judged by this decode alone. Old-style
// JPEG, which libtiff decodes by whole strips only, is judged by
// checkTiffDataCanHoldPage alone, as is subsampled colour whose strips end in half
// a row of blocks.
void proveTiffData(const TiffHandle& handle, const TiffPageLayout& page);

// The page's rows band by band, each row as contiguous samples, however the page
// stores them (strips or tiles, one plane or a plane per sample). A strip is read
// whole when it is small and row by row otherwise, so the reader never holds
// more than a few MiB of a strip however many rows the file claims one has.
class TiffBandReader {
public:
    TiffBandReader(const TiffHandle& handle, const TiffPageLayout& page);
    ~TiffBandReader();
    TiffBandReader(const TiffBandReader&) = delete;
    TiffBandReader& operator=(const TiffBandReader&) = delete;

    uint32_t bandRows() const { return bandRows_; }
    size_t rowBytes() const { return rowBytes_; }

    // Rows [top, top + bandRows) (fewer at the end of the page); `top` runs down
    // the page in steps of bandRows. Raises when the data is damaged.
    const uint8_t* read(uint32_t top);

private:
    void prepareTiles();
    void prepareStrips();
    void readWholeStrips(uint32_t top, uint32_t rows);
    void readStripRows(uint32_t top, uint32_t rows);
    void readTiles(uint32_t top, uint32_t rows);
    void interleave(const uint8_t* in, uint8_t* row, uint32_t left, uint32_t count,
                    uint16_t sample) const;
    TIFF* planeHandle(uint16_t sample);

    const TiffHandle& handle_;
    const TiffPageLayout p_;
    const size_t perPixelBits_, rowBytes_;
    uint32_t bandRows_ = 1;
    bool byRows_ = false;
    uint64_t tileBytes_ = 0, tileRowBytes_ = 0;
    std::vector<uint8_t> band_, tile_, plane_;
    // A handle of its own for each further plane read row by row, so that every
    // plane's decode goes on where it stopped.
    std::vector<std::unique_ptr<TiffHandle>> planeHandles_;
};

} // namespace picbasket::imagebox
