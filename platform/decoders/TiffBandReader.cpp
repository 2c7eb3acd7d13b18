#include "platform/decoders/TiffBandReader.h"

#include "core/AppError.h"
#include "core/ImageLimits.h"
#include "platform/decoders/TiffWebpProof.h"

#include <algorithm>
#include <cstring>

namespace picbasket::imagebox {

namespace {

// The most of a strip the reader holds at once; larger strips are read row by row.
constexpr uint64_t PieceBytes = uint64_t(4) << 20;

// Pages above this size prove their data first when it is compressed far.
constexpr uint64_t ProofPageBytes = uint64_t(64) << 20;
constexpr uint64_t ProofCompression = 8;

// The most bytes one stored byte of the page's coding gives (see
// checkTiffDataCanHoldPage); 0 for codings without a bound of ours.
uint64_t largestRatio(const TiffPageLayout& p, uint64_t rowBytes) {
    switch (p.compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
        return 4096 * 8 / 9 + 1;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
        return 1032;
    case COMPRESSION_JPEG:
        return 1024;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return 8 * std::max<uint64_t>(rowBytes, 1);
    default:
        return 0;
    }
}

// The strips' or tiles' byte counts and the decoded bytes each must give.
struct Strile {
    uint64_t stored = 0, decoded = 0;
};

template <typename Visit>
void forEachStrile(const TiffHandle& handle, const TiffPageLayout& p, Visit visit) {
    TIFF* tif = handle.get();
    const bool tiled = p.tiled;
    const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const uint32_t rps = std::clamp<uint32_t>(p.rowsPerStrip, 1, p.height);
    const uint32_t perPlane = (p.height + rps - 1) / rps;
    const uint64_t tileBytes = tiled ? uint64_t(TIFFTileSize64(tif)) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        int error = 0;
        Strile strile;
        strile.stored = TIFFGetStrileByteCountWithErr(tif, i, &error);
        if (error)
            handle.fail("The TIFF data is damaged");
        if (tiled) {
            strile.decoded = tileBytes;
        } else {
            const uint32_t top = (i % perPlane) * rps;
            const uint32_t rows = top < p.height ? std::min(rps, p.height - top) : 0;
            strile.decoded = uint64_t(TIFFVStripSize64(tif, rows));
        }
        visit(strile);
    }
}

} // namespace

TiffPageLayout tiffPageLayout(const TiffHandle& handle) {
    TIFF* tif = handle.get();
    TiffPageLayout page;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height))
        handle.fail("The TIFF page states no size");
    if (!isWithinImageLimits(page.width, page.height))
        handle.fail("The TIFF page has no size the box can hold");
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &page.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &page.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &page.format);
    // Samples of no stated kind are read as unsigned, as TIFF readers do.
    if (page.format == SAMPLEFORMAT_VOID)
        page.format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &page.compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric))
        page.photometric = page.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    page.tiled = TIFFIsTiled(tif);
    if (page.tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &page.tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &page.tileLength);
    } else {
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &page.rowsPerStrip);
    }
    const bool bitsKnown = page.bits == 1 || page.bits == 2 || page.bits == 4 || page.bits == 8 ||
                           page.bits == 16 || page.bits == 32 || page.bits == 64;
    if (!bitsKnown || page.samples < 1 || page.samples > 8 ||
        (page.planar != PLANARCONFIG_CONTIG && page.planar != PLANARCONFIG_SEPARATE))
        handle.fail("The TIFF page has a sample layout the program does not read");
    return page;
}

void checkTiffDataCanHoldPage(const TiffHandle& handle, const TiffPageLayout& p) {
    const uint64_t ratio = largestRatio(p, uint64_t(TIFFScanlineSize64(handle.get())));
    uint64_t stored = 0, decoded = 0;
    bool short_ = false;
    forEachStrile(handle, p, [&](const Strile& s) {
        stored += s.stored;
        decoded += s.decoded;
        // Old-style JPEG often states no true byte count: only its whole is judged.
        short_ = short_ ||
                 (ratio != 0 && p.compression != COMPRESSION_OJPEG && s.stored * ratio < s.decoded);
    });
    if (p.compression == COMPRESSION_OJPEG)
        short_ = uint64_t(handle.dataSize()) * 1024 < decoded;
    handle.check("The TIFF data is damaged");
    if (short_)
        handle.fail("The TIFF data is too short for the page it describes");
    if (p.compression == COMPRESSION_WEBP)
        checkTiffWebpHeaders(handle, p);
}

bool tiffPageNeedsProof(const TiffHandle& handle, const TiffPageLayout& p) {
    if (p.compression == COMPRESSION_NONE)
        return false;
    uint64_t stored = 0, decoded = 0;
    forEachStrile(handle, p, [&](const Strile& s) {
        stored += s.stored;
        decoded += s.decoded;
    });
    return decoded > ProofPageBytes && decoded / ProofCompression > stored;
}

namespace {

// JPEG-coded YCbCr with subsampled colour: libtiff's JPEG codec gives its rows
// whole once asked for RGB.
bool isSubsampledJpeg(const TiffHandle& handle, const TiffPageLayout& p) {
    if (p.compression != COMPRESSION_JPEG || p.photometric != PHOTOMETRIC_YCBCR)
        return false;
    uint16_t across = 1, down = 1;
    TIFFGetFieldDefaulted(handle.get(), TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    return across != 1 || down != 1;
}

// Subsampled colour (but JPEG's, read as RGB) and old-style JPEG are decoded by
// strips only.
bool readsByRows(const TiffHandle& handle, const TiffPageLayout& p) {
    if (p.compression == COMPRESSION_OJPEG)
        return false;
    if (p.photometric != PHOTOMETRIC_YCBCR)
        return true;
    uint16_t across = 1, down = 1;
    TIFFGetFieldDefaulted(handle.get(), TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    return (across == 1 && down == 1) || isSubsampledJpeg(handle, p);
}

// Every strip or tile of the current page decoded once and dropped: those of a few
// MiB whole, larger strips row by row.
void proveStrilesOf(const TiffHandle& handle, const TiffPageLayout& p) {
    TIFF* tif = handle.get();
    const bool byRows = !p.tiled && readsByRows(handle, p);
    const uint32_t rps = std::clamp<uint32_t>(p.rowsPerStrip, 1, p.height);
    const uint32_t perPlane = (p.height + rps - 1) / rps;
    std::vector<uint8_t> piece;
    uint32_t i = 0;
    forEachStrile(handle, p, [&](const Strile& s) {
        const uint32_t index = i++;
        if (s.decoded <= PieceBytes) {
            piece.resize(size_t(std::max<uint64_t>(s.decoded, 1)));
            const tmsize_t got =
                p.tiled ? TIFFReadEncodedTile(tif, index, piece.data(), tmsize_t(s.decoded))
                        : TIFFReadEncodedStrip(tif, index, piece.data(), tmsize_t(s.decoded));
            if (got != tmsize_t(s.decoded))
                handle.fail("The TIFF data is damaged");
        } else if (byRows) {
            const uint16_t plane = uint16_t(index / perPlane);
            const uint32_t top = (index % perPlane) * rps;
            piece.resize(size_t(TIFFScanlineSize64(tif)));
            for (uint32_t y = top; y < std::min(top + rps, p.height); ++y)
                if (TIFFReadScanline(tif, piece.data(), y, plane) < 0)
                    handle.fail("The TIFF data is damaged");
        }
        handle.check("The TIFF data is damaged");
    });
}

// Subsampled colour that is not JPEG-coded: libtiff gives its data by whole
// strips or tiles only, blocks of `across` x `down` luma samples and their two
// chroma samples. {1, 1} for every other page.
struct Subsampling {
    uint16_t across = 1, down = 1;
    bool any() const { return across != 1 || down != 1; }
};

Subsampling subsamplingOf(const TiffHandle& handle, const TiffPageLayout& p) {
    Subsampling s;
    if (p.photometric == PHOTOMETRIC_YCBCR && p.compression != COMPRESSION_JPEG &&
        p.compression != COMPRESSION_OJPEG)
        TIFFGetFieldDefaulted(handle.get(), TIFFTAG_YCBCRSUBSAMPLING, &s.across, &s.down);
    return s;
}

// A copy of the data whose current directory reads the page's data as strips
// that libtiff decodes row by row. Tiles become strips of their own: the page as
// wide as a tile, a strip a tile long, the tiles stacked down the page one after
// another (a plane's, then the next plane's). Subsampled colour becomes one byte
// a sample, a row of the copy a row of blocks, so each row holds exactly the bytes
// of its blocks. Every other tag stays, so the data decodes as it would (a
// predictor is dropped: it changes no byte's place). Empty when the directory is
// not where libtiff read it, or the page cannot be laid out so.
QByteArray rowsCopy(const TiffHandle& handle, const TiffPageLayout& p, TiffPageLayout& copy) {
    QByteArray b = handle.data();
    if (b.size() < 16 || (!b.startsWith("II") && !b.startsWith("MM")))
        return {};
    const bool little = b.startsWith("II");
    const bool big = TIFFIsBigTIFF(handle.get());
    const auto get = [&](qint64 at, int n) {
        uint64_t v = 0;
        for (int k = 0; k < n; ++k)
            v |= uint64_t(uint8_t(b[at + (little ? k : n - 1 - k)])) << (8 * k);
        return v;
    };
    const auto put = [&](qint64 at, int n, uint64_t v) {
        for (int k = 0; k < n; ++k)
            b[at + (little ? k : n - 1 - k)] = char((v >> (8 * k)) & 0xFF);
    };
    const uint64_t ifd = TIFFCurrentDirOffset(handle.get());
    const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, valueBytes = big ? 8 : 4;
    if (ifd + countBytes > uint64_t(b.size()))
        return {};
    const uint64_t entries = get(qint64(ifd), countBytes);
    if (ifd + countBytes + entries * entryBytes > uint64_t(b.size()))
        return {};

    copy = p;
    copy.tiled = false;
    if (p.tiled) {
        const uint32_t across = (p.width + p.tileWidth - 1) / p.tileWidth;
        const uint32_t down = (p.height + p.tileLength - 1) / p.tileLength;
        const uint64_t stacked = uint64_t(p.tileLength) * across * down;
        if (stacked > 0xFFFFFFFFu)
            return {};
        copy.width = p.tileWidth;
        copy.height = uint32_t(stacked);
        copy.rowsPerStrip = p.tileLength;
    }
    const Subsampling blocks = subsamplingOf(handle, p);
    if (blocks.any()) {
        const uint32_t rps = std::clamp<uint32_t>(copy.rowsPerStrip, 1, copy.height);
        // A strip of rows not whole blocks would end in a half row of the copy.
        if (blocks.across == 0 || blocks.down == 0 || p.bits != 8 || p.samples != 3 || p.planes() ||
            (rps % blocks.down != 0 && rps < copy.height))
            return {};
        const uint64_t blockBytes = uint64_t(blocks.across) * blocks.down + 2;
        const uint64_t width =
            (uint64_t(copy.width) + blocks.across - 1) / blocks.across * blockBytes;
        if (width > 0xFFFFFFFFu)
            return {};
        copy.width = uint32_t(width);
        copy.height = (copy.height + blocks.down - 1) / blocks.down;
        copy.rowsPerStrip = (rps + blocks.down - 1) / blocks.down;
        copy.photometric = PHOTOMETRIC_MINISBLACK;
        copy.samples = 1;
    }

    // One LONG value in place of the entry's.
    const auto setLong = [&](qint64 entry, uint16_t tag, uint32_t value) {
        put(entry, 2, tag);
        put(entry + 2, 2, TIFF_LONG);
        put(entry + 4, valueBytes, 1);
        put(entry + 4 + valueBytes, valueBytes, 0);
        // A LONG in a wider field sits at its start.
        if (little)
            put(entry + 4 + valueBytes, 4, value);
        else
            for (int k = 0; k < 4; ++k)
                b[entry + 4 + valueBytes + k] = char((value >> (8 * (3 - k))) & 0xFF);
    };
    // Private tags no reader knows: such an entry is passed over.
    uint16_t hidden = 65000;
    const auto hide = [&](qint64 entry) { put(entry, 2, hidden++); };
    int patched = 0, needed = 2;
    if (p.tiled)
        needed += 4;
    if (blocks.any())
        needed += 3;
    for (uint64_t i = 0; i < entries; ++i) {
        const qint64 entry = qint64(ifd + countBytes + i * entryBytes);
        switch (get(entry, 2)) {
        case TIFFTAG_IMAGEWIDTH:
            setLong(entry, TIFFTAG_IMAGEWIDTH, copy.width);
            ++patched;
            break;
        case TIFFTAG_IMAGELENGTH:
            setLong(entry, TIFFTAG_IMAGELENGTH, copy.height);
            ++patched;
            break;
        case TIFFTAG_ROWSPERSTRIP:
            if (!p.tiled)
                setLong(entry, TIFFTAG_ROWSPERSTRIP, copy.rowsPerStrip);
            break;
        case TIFFTAG_TILEWIDTH:
            if (p.tiled) {
                setLong(entry, TIFFTAG_ROWSPERSTRIP, copy.rowsPerStrip);
                ++patched;
            }
            break;
        case TIFFTAG_TILELENGTH:
            if (p.tiled) {
                hide(entry);
                ++patched;
            }
            break;
        case TIFFTAG_TILEOFFSETS:
            if (p.tiled) {
                put(entry, 2, TIFFTAG_STRIPOFFSETS);
                ++patched;
            }
            break;
        case TIFFTAG_TILEBYTECOUNTS:
            if (p.tiled) {
                put(entry, 2, TIFFTAG_STRIPBYTECOUNTS);
                ++patched;
            }
            break;
        case TIFFTAG_PHOTOMETRIC:
        case TIFFTAG_SAMPLESPERPIXEL:
        case TIFFTAG_BITSPERSAMPLE:
            if (blocks.any()) {
                const uint16_t tag = uint16_t(get(entry, 2));
                setLong(entry, tag,
                        tag == TIFFTAG_PHOTOMETRIC       ? PHOTOMETRIC_MINISBLACK
                        : tag == TIFFTAG_SAMPLESPERPIXEL ? 1
                                                         : 8);
                ++patched;
            }
            break;
        case TIFFTAG_YCBCRSUBSAMPLING:
        case TIFFTAG_PREDICTOR:
        case TIFFTAG_EXTRASAMPLES:
            if (blocks.any())
                hide(entry);
            break;
        default:
            break;
        }
    }
    return patched == needed ? b : QByteArray();
}

// A handle of its own on the page, reading JPEG-coded subsampled colour as RGB
// rows.
std::unique_ptr<TiffHandle> rowHandle(const QByteArray& data, int page,
                                      const TiffPageLayout& p) {
    auto own = std::make_unique<TiffHandle>(data, "rm");
    own->setPage(page);
    if (isSubsampledJpeg(*own, p))
        TIFFSetField(own->get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    return own;
}

} // namespace

void proveTiffData(const TiffHandle& handle, const TiffPageLayout& p) {
    if (p.compression == COMPRESSION_WEBP) {
        // libtiff's codec would allocate each strip whole before reading it.
        proveTiffWebpData(handle, p);
        return;
    }
    const int page = int(TIFFCurrentDirectory(handle.get()));
    const bool largeTiles = p.tiled && uint64_t(TIFFTileSize64(handle.get())) > PieceBytes;
    if (largeTiles || subsamplingOf(handle, p).any()) {
        // Tiles too large to hold and subsampled colour are proved as strips, row by
        // row, through a copy that describes them so.
        TiffPageLayout asStrips;
        const QByteArray strips = rowsCopy(handle, p, asStrips);
        if (strips.isEmpty()) {
            if (largeTiles)
                handle.fail("The TIFF tiles cannot be read");
            // Strips of half blocks: judged by checkTiffDataCanHoldPage alone.
            proveStrilesOf(handle, p);
            return;
        }
        const auto own = rowHandle(strips, page, asStrips);
        proveStrilesOf(*own, asStrips);
        return;
    }
    if (isSubsampledJpeg(handle, p)) {
        proveStrilesOf(*rowHandle(handle.data(), page, p), p);
        return;
    }
    proveStrilesOf(handle, p);
}

TiffBandReader::TiffBandReader(const TiffHandle& handle, const TiffPageLayout& page)
    : handle_(handle), p_(page), perPixelBits_(size_t(page.bits) * page.samples),
      rowBytes_((size_t(page.width) * perPixelBits_ + 7) / 8) {
    if (p_.planes() && p_.bits < 8)
        handle.fail("The TIFF page has a sample layout the program does not read");
    if (p_.tiled)
        prepareTiles();
    else
        prepareStrips();
    band_.assign(rowBytes_ * bandRows_, 0);
}

TiffBandReader::~TiffBandReader() = default;

void TiffBandReader::prepareStrips() {
    TIFF* tif = handle_.get();
    if (!p_.planes() && TIFFScanlineSize64(tif) != uint64_t(rowBytes_))
        handle_.fail("The TIFF rows have an unexpected size");
    const uint32_t rps = std::clamp<uint32_t>(p_.rowsPerStrip, 1, p_.height);
    const uint64_t stripRowBytes =
        p_.planes() ? uint64_t(p_.width) * (p_.bits / 8) : uint64_t(rowBytes_);
    byRows_ = stripRowBytes * rps > PieceBytes;
    if (!byRows_) {
        bandRows_ = rps;
        return;
    }
    bandRows_ =
        uint32_t(std::clamp<uint64_t>(PieceBytes / std::max<size_t>(rowBytes_, 1), 1, p_.height));
}

void TiffBandReader::prepareTiles() {
    TIFF* tif = handle_.get();
    const uint64_t tw = p_.tileWidth, tl = p_.tileLength;
    // A tile may reach past the page, but not hold many times its pixels.
    const uint64_t most = std::max<uint64_t>(uint64_t(p_.width) * p_.height, 1u << 20);
    if (tw == 0 || tl == 0 || tw > 65536 || tl > 65536 || tw * tl > most)
        handle_.fail("The TIFF tiles have no size the box can hold");
    tileBytes_ = TIFFTileSize64(tif);
    tileRowBytes_ = TIFFTileRowSize64(tif);
    const uint64_t bitsPerTilePixel = p_.planes() ? p_.bits : perPixelBits_;
    if (tileRowBytes_ != (tw * bitsPerTilePixel + 7) / 8 || tileBytes_ != tileRowBytes_ * tl)
        handle_.fail("The TIFF tiles have an unexpected size");
    tile_.assign(size_t(tileBytes_), 0);
    bandRows_ = uint32_t(std::min<uint64_t>(tl, p_.height));
}

const uint8_t* TiffBandReader::read(uint32_t top) {
    const uint32_t rows = std::min(bandRows_, p_.height - top);
    if (p_.tiled)
        readTiles(top, rows);
    else if (byRows_)
        readStripRows(top, rows);
    else
        readWholeStrips(top, rows);
    handle_.check("The TIFF data is damaged");
    return band_.data();
}

void TiffBandReader::readWholeStrips(uint32_t top, uint32_t rows) {
    TIFF* tif = handle_.get();
    if (!p_.planes()) {
        const tmsize_t want = tmsize_t(rows * rowBytes_);
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, top, 0), band_.data(), want) != want)
            handle_.fail("The TIFF data is damaged");
        return;
    }
    const size_t planeRow = size_t(p_.width) * (p_.bits / 8);
    plane_.resize(planeRow * rows);
    for (uint16_t s = 0; s < p_.samples; ++s) {
        const tmsize_t want = tmsize_t(planeRow * rows);
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, top, s), plane_.data(), want) != want)
            handle_.fail("The TIFF data is damaged");
        for (uint32_t r = 0; r < rows; ++r)
            interleave(plane_.data() + r * planeRow, band_.data() + r * rowBytes_, 0, p_.width, s);
    }
}

// Row by row: libtiff goes on decoding a strip where the last row ended, and reads
// no more of it than that row needs.
void TiffBandReader::readStripRows(uint32_t top, uint32_t rows) {
    if (!p_.planes()) {
        for (uint32_t r = 0; r < rows; ++r)
            if (TIFFReadScanline(handle_.get(), band_.data() + r * rowBytes_, top + r, 0) < 0)
                handle_.fail("The TIFF data is damaged");
        return;
    }
    plane_.resize(size_t(p_.width) * (p_.bits / 8));
    for (uint16_t s = 0; s < p_.samples; ++s) {
        TIFF* tif = planeHandle(s);
        for (uint32_t r = 0; r < rows; ++r) {
            if (TIFFReadScanline(tif, plane_.data(), top + r, s) < 0)
                handle_.fail("The TIFF data is damaged");
            interleave(plane_.data(), band_.data() + r * rowBytes_, 0, p_.width, s);
        }
        if (s > 0)
            planeHandles_[s - 1]->check("The TIFF data is damaged");
    }
}

TIFF* TiffBandReader::planeHandle(uint16_t sample) {
    if (sample == 0)
        return handle_.get();
    if (planeHandles_.empty()) {
        const int page = int(TIFFCurrentDirectory(handle_.get()));
        for (uint16_t s = 1; s < p_.samples; ++s) {
            planeHandles_.push_back(
                std::make_unique<TiffHandle>(handle_.data(), "rm", handle_.reports()));
            planeHandles_.back()->setPage(page);
        }
    }
    return planeHandles_[sample - 1]->get();
}

// One plane's samples of `count` pixels into their places in a contiguous row.
void TiffBandReader::interleave(const uint8_t* in, uint8_t* row, uint32_t left, uint32_t count,
                                uint16_t sample) const {
    const size_t bytes = p_.bits / 8, pixel = bytes * p_.samples;
    uint8_t* out = row + size_t(left) * pixel + size_t(sample) * bytes;
    for (uint32_t x = 0; x < count; ++x, in += bytes, out += pixel)
        std::memcpy(out, in, bytes);
}

namespace {

// Copies `count` samples of `bits` bits from bit `from` of `in` to bit `to` of `out`.
void copyBits(const uint8_t* in, size_t from, uint8_t* out, size_t to, size_t count, int bits) {
    if (from % 8 == 0 && to % 8 == 0 && (count * size_t(bits)) % 8 == 0) {
        std::memcpy(out + to / 8, in + from / 8, count * size_t(bits) / 8);
        return;
    }
    for (size_t i = 0; i < count * size_t(bits); ++i) {
        const size_t s = from + i, d = to + i;
        const int bit = (in[s / 8] >> (7 - s % 8)) & 1;
        out[d / 8] = uint8_t((out[d / 8] & ~(0x80 >> (d % 8))) | (bit << (7 - d % 8)));
    }
}

} // namespace

void TiffBandReader::readTiles(uint32_t top, uint32_t rows) {
    TIFF* tif = handle_.get();
    const uint16_t planes = p_.planes() ? p_.samples : 1;
    for (uint32_t left = 0; left < p_.width; left += p_.tileWidth) {
        const uint32_t across = std::min(p_.tileWidth, p_.width - left);
        for (uint16_t s = 0; s < planes; ++s) {
            const tmsize_t want = tmsize_t(tileBytes_);
            if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, left, top, 0, s), tile_.data(),
                                    want) != want)
                handle_.fail("The TIFF data is damaged");
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t* in = tile_.data() + r * tileRowBytes_;
                uint8_t* out = band_.data() + r * rowBytes_;
                if (p_.planes())
                    interleave(in, out, left, across, s);
                else
                    copyBits(in, 0, out, size_t(left) * perPixelBits_, across, int(perPixelBits_));
            }
        }
    }
}

} // namespace picbasket::imagebox
