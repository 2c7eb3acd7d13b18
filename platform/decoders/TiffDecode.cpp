#include "platform/decoders/TiffDecode.h"

#include "core/AppError.h"
#include "platform/decoders/TiffBandReader.h"
#include "platform/decoders/TiffMemoryFile.h"

#include <FreeImage.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace picbasket::imagebox {

namespace {

using Page = TiffPageLayout;

// The decodes a page's layout takes (see TiffDecode.h).
enum class Route { Indexed, GreyAlpha, Colour, Samples, Cmyk, Rgba };

bool isGreyOrPalette(uint16_t photometric) {
    return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
           photometric == PHOTOMETRIC_PALETTE;
}

// Colour models libtiff's RGBA reader converts (subsampled YCbCr, the L*a*b*
// spaces) and old-style JPEG, which only that reader decodes.
bool needsRgbaReader(const Page& p) {
    return p.photometric == PHOTOMETRIC_YCBCR || p.photometric == PHOTOMETRIC_CIELAB ||
           p.photometric == PHOTOMETRIC_ICCLAB || p.photometric == PHOTOMETRIC_ITULAB ||
           p.compression == COMPRESSION_OJPEG;
}

Route routeOf(const TiffHandle& handle, const Page& p) {
    if (needsRgbaReader(p))
        return Route::Rgba;
    const bool unsignedInts = p.format == SAMPLEFORMAT_UINT;
    if (p.photometric == PHOTOMETRIC_SEPARATED && p.bits == 8 && p.samples >= 4 && unsignedInts)
        return Route::Cmyk;
    if (isGreyOrPalette(p.photometric) && p.bits <= 8 && unsignedInts) {
        if (p.samples == 1)
            return Route::Indexed;
        if (p.samples == 2 && p.bits == 8)
            return Route::GreyAlpha;
    }
    if (p.photometric == PHOTOMETRIC_RGB && p.bits == 8 && p.samples >= 3 && unsignedInts)
        return Route::Colour;
    const bool grey = p.samples == 1 && p.photometric != PHOTOMETRIC_PALETTE;
    const bool rgb = p.photometric == PHOTOMETRIC_RGB && (p.samples == 3 || p.samples == 4);
    if (p.bits >= 16 && (grey || rgb))
        return Route::Samples;
    handle.fail("The TIFF page has a colour layout the program does not read");
}

// The FreeImage sample type of a page of whole samples, FIT_UNKNOWN for none.
FREE_IMAGE_TYPE sampleTypeOf(const Page& p) {
    const bool one = p.samples == 1;
    switch (p.format) {
    case SAMPLEFORMAT_UINT:
        if (p.bits == 16)
            return one ? FIT_UINT16 : p.samples == 3 ? FIT_RGB16 : FIT_RGBA16;
        return one && p.bits == 32 ? FIT_UINT32 : FIT_UNKNOWN;
    case SAMPLEFORMAT_INT:
        return !one           ? FIT_UNKNOWN
               : p.bits == 16 ? FIT_INT16
               : p.bits == 32 ? FIT_INT32
                              : FIT_UNKNOWN;
    case SAMPLEFORMAT_IEEEFP:
        if (p.bits == 32)
            return one ? FIT_FLOAT : p.samples == 3 ? FIT_RGBF : FIT_RGBAF;
        return one && p.bits == 64 ? FIT_DOUBLE : FIT_UNKNOWN;
    default:
        return FIT_UNKNOWN;
    }
}

FreeImageDib allocate(FREE_IMAGE_TYPE type, const Page& p, int bpp) {
    FreeImageDib dib(FreeImage_AllocateT(type, int(p.width), int(p.height), bpp));
    if (!dib)
        raiseError(err::OutOfMemory);
    return dib;
}

// FreeImage rows run bottom-up.
BYTE* dibRow(FIBITMAP* dib, const Page& p, uint32_t y) {
    return FreeImage_GetScanLine(dib, int(p.height - 1 - y));
}

// Every row of the page, top-down, to `take(y, row)`.
template <typename Take> void forEachRow(const TiffHandle& handle, const Page& p, Take take) {
    TiffBandReader reader(handle, p);
    for (uint32_t top = 0; top < p.height; top += reader.bandRows()) {
        const uint8_t* band = reader.read(top);
        const uint32_t rows = std::min(reader.bandRows(), p.height - top);
        for (uint32_t r = 0; r < rows; ++r)
            take(top + r, band + r * reader.rowBytes());
    }
}

// A colour map stored in 8 bits a value (some writers do) or in 16.
bool isWideColourMap(int count, const uint16_t* r, const uint16_t* g, const uint16_t* b) {
    for (int i = 0; i < count; ++i)
        if (r[i] >= 256 || g[i] >= 256 || b[i] >= 256)
            return true;
    return false;
}

// The palette of a grey or palette page of `bits` bits: a black-to-white ramp
// (white-to-black where white is zero), or the colour map.
void fillPalette(const TiffHandle& handle, const Page& p, RGBQUAD* palette, int bits) {
    const int count = 1 << bits;
    if (p.photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(handle.get(), TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
            handle.fail("The TIFF palette is missing");
        const int stored = 1 << p.bits;
        const bool wide = isWideColourMap(stored, r, g, b);
        const auto eight = [wide](uint16_t v) {
            return BYTE(wide ? uint32_t(v) * 255 / 65535 : v);
        };
        for (int i = 0; i < stored; ++i)
            palette[i] = RGBQUAD{eight(b[i]), eight(g[i]), eight(r[i]), 0};
        return;
    }
    const bool inverted = p.photometric == PHOTOMETRIC_MINISWHITE;
    const int step = 255 / (count - 1);
    for (int i = 0; i < count; ++i) {
        const BYTE v = BYTE((inverted ? count - 1 - i : i) * step);
        palette[i] = RGBQUAD{v, v, v, 0};
    }
}

void setPalette(const TiffHandle& handle, const Page& p, FIBITMAP* dib, int bits) {
    fillPalette(handle, p, FreeImage_GetPalette(dib), bits);
}

// Whether the page's alpha is associated: its colours were multiplied by it.
bool hasAssociatedAlpha(const TiffHandle& handle) {
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    return TIFFGetField(handle.get(), TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds &&
           kinds[0] == EXTRASAMPLE_ASSOCALPHA;
}

// A colour sample multiplied by its alpha brought back to the colour itself, as
// the rest of the program holds it (`top` is full intensity).
template <typename Sample> Sample unpremultiplied(Sample colour, Sample alpha, Sample top) {
    if (alpha == 0)
        return 0;
    const uint64_t value = (uint64_t(colour) * top + alpha / 2) / alpha;
    return Sample(std::min<uint64_t>(value, top));
}

float unpremultiplied(float colour, float alpha, float) {
    return alpha > 0 ? colour / alpha : 0.0f;
}

// The colours of `pixels` pixels of `channels` samples, the alpha last, divided
// by their alpha.
template <typename Sample>
void unpremultiplyPixels(Sample* samples, size_t pixels, int channels, Sample top) {
    for (size_t i = 0; i < pixels; ++i, samples += channels)
        for (int c = 0; c < channels - 1; ++c)
            samples[c] = unpremultiplied(samples[c], samples[channels - 1], top);
}

// 1, 4 and 8-bit pages as stored; 2-bit samples widened to 4 bits.
FreeImageDib indexedPage(const TiffHandle& handle, const Page& p) {
    const int bits = p.bits == 2 ? 4 : p.bits;
    FreeImageDib dib = allocate(FIT_BITMAP, p, bits);
    setPalette(handle, p, dib.get(), p.bits);
    forEachRow(handle, p, [&](uint32_t y, const uint8_t* row) {
        BYTE* out = dibRow(dib.get(), p, y);
        if (p.bits != 2) {
            std::memcpy(out, row, (size_t(p.width) * bits + 7) / 8);
            return;
        }
        std::memset(out, 0, (size_t(p.width) + 1) / 2);
        for (uint32_t x = 0; x < p.width; ++x) {
            const int v = (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
            out[x / 2] |= BYTE(x % 2 ? v : v << 4);
        }
    });
    return dib;
}

// 8-bit grey (or palette) with alpha: 32 bits, each pixel with its own alpha. An
// associated alpha is divided out of the grey.
FreeImageDib greyAlphaPage(const TiffHandle& handle, const Page& p) {
    FreeImageDib dib = allocate(FIT_BITMAP, p, 32);
    RGBQUAD colours[256] = {};
    fillPalette(handle, p, colours, 8);
    const bool associated = hasAssociatedAlpha(handle);
    forEachRow(handle, p, [&](uint32_t y, const uint8_t* row) {
        BYTE* out = dibRow(dib.get(), p, y);
        for (uint32_t x = 0; x < p.width; ++x, row += p.samples, out += 4) {
            const RGBQUAD& c = colours[row[0]];
            out[FI_RGBA_RED] = c.rgbRed;
            out[FI_RGBA_GREEN] = c.rgbGreen;
            out[FI_RGBA_BLUE] = c.rgbBlue;
            out[FI_RGBA_ALPHA] = row[1];
        }
        if (associated)
            unpremultiplyPixels<BYTE>(dibRow(dib.get(), p, y), p.width, 4, 255);
    });
    FreeImage_SetTransparent(dib.get(), TRUE);
    return dib;
}

// 8-bit RGB into FreeImage's B, G, R order; a fourth sample is the alpha (divided
// out of the colours where it is associated).
FreeImageDib colourPage(const TiffHandle& handle, const Page& p) {
    const bool alpha = p.samples >= 4;
    const bool associated = alpha && hasAssociatedAlpha(handle);
    FreeImageDib dib = allocate(FIT_BITMAP, p, alpha ? 32 : 24);
    forEachRow(handle, p, [&](uint32_t y, const uint8_t* row) {
        BYTE* out = dibRow(dib.get(), p, y);
        for (uint32_t x = 0; x < p.width; ++x, row += p.samples, out += alpha ? 4 : 3) {
            out[FI_RGBA_RED] = row[0];
            out[FI_RGBA_GREEN] = row[1];
            out[FI_RGBA_BLUE] = row[2];
            if (alpha)
                out[FI_RGBA_ALPHA] = row[3];
        }
        if (associated)
            unpremultiplyPixels<BYTE>(dibRow(dib.get(), p, y), p.width, 4, 255);
    });
    if (alpha)
        FreeImage_SetTransparent(dib.get(), TRUE);
    return dib;
}

// 8-bit CMYK: each colour is the ink's complement darkened by the black ink.
FreeImageDib cmykPage(const TiffHandle& handle, const Page& p) {
    FreeImageDib dib = allocate(FIT_BITMAP, p, 24);
    forEachRow(handle, p, [&](uint32_t y, const uint8_t* row) {
        BYTE* out = dibRow(dib.get(), p, y);
        for (uint32_t x = 0; x < p.width; ++x, row += p.samples, out += 3) {
            const unsigned k = 255u - row[3];
            out[FI_RGBA_RED] = BYTE((255u - row[0]) * k / 255u);
            out[FI_RGBA_GREEN] = BYTE((255u - row[1]) * k / 255u);
            out[FI_RGBA_BLUE] = BYTE((255u - row[2]) * k / 255u);
        }
    });
    return dib;
}

// Grey where white is zero turned round: unsigned and signed integers bit by bit
// (the signed ones are shown stretched between their extremes), floating point
// from 1, its white.
template <typename Word> void flipBits(Word* samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = Word(~samples[i]);
}

void invertGrey(void* samples, FREE_IMAGE_TYPE type, size_t count) {
    switch (type) {
    case FIT_UINT16:
    case FIT_INT16:
        flipBits(static_cast<uint16_t*>(samples), count);
        break;
    case FIT_UINT32:
    case FIT_INT32:
        flipBits(static_cast<uint32_t*>(samples), count);
        break;
    case FIT_FLOAT:
        for (size_t i = 0; i < count; ++i)
            static_cast<float*>(samples)[i] = 1.0f - static_cast<float*>(samples)[i];
        break;
    case FIT_DOUBLE:
        for (size_t i = 0; i < count; ++i)
            static_cast<double*>(samples)[i] = 1.0 - static_cast<double*>(samples)[i];
        break;
    default:
        break;
    }
}

// Samples of 16 bits and more, copied as they are (FreeImage's sample types
// keep TIFF's order: grey, or R, G, B (, A)); white-is-zero grey turned round,
// associated alpha divided out of the colours.
FreeImageDib samplesPage(const TiffHandle& handle, const Page& p) {
    const FREE_IMAGE_TYPE type = sampleTypeOf(p);
    if (type == FIT_UNKNOWN)
        handle.fail("The TIFF page has a sample layout the program does not read");
    FreeImageDib dib = allocate(type, p, 0);
    const size_t bytes = size_t(p.width) * p.samples * (p.bits / 8);
    const bool inverted = p.photometric == PHOTOMETRIC_MINISWHITE && p.samples == 1;
    const bool associated = p.samples == 4 && hasAssociatedAlpha(handle);
    forEachRow(handle, p, [&](uint32_t y, const uint8_t* row) {
        BYTE* out = dibRow(dib.get(), p, y);
        std::memcpy(out, row, bytes);
        if (inverted)
            invertGrey(out, type, p.width);
        if (associated && type == FIT_RGBA16)
            unpremultiplyPixels<uint16_t>(reinterpret_cast<uint16_t*>(out), p.width, 4, 65535);
        if (associated && type == FIT_RGBAF)
            unpremultiplyPixels<float>(reinterpret_cast<float*>(out), p.width, 4, 1.0f);
    });
    return dib;
}

// libtiff's RGBA reader: the whole page as A, B, G, R words, bottom row first.
// The reader multiplies the colours by the alpha, whichever kind the page has;
// they are divided back.
FreeImageDib rgbaPage(const TiffHandle& handle, const Page& p) {
    TIFF* tif = handle.get();
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message))
        handle.fail(QStringLiteral("The TIFF page cannot be read: %1").arg(message));
    std::vector<uint32_t> raster(size_t(p.width) * p.height);
    if (!TIFFReadRGBAImageOriented(tif, p.width, p.height, raster.data(), ORIENTATION_BOTLEFT, 1))
        handle.fail("The TIFF data is damaged");
    handle.check("The TIFF data is damaged");
    const bool alpha = p.samples == 4;
    FreeImageDib dib = allocate(FIT_BITMAP, p, alpha ? 32 : 24);
    bool seen = false;
    for (uint32_t y = 0; y < p.height; ++y) {
        const uint32_t* in = raster.data() + size_t(y) * p.width;
        BYTE* out = FreeImage_GetScanLine(dib.get(), int(y));
        for (uint32_t x = 0; x < p.width; ++x, out += alpha ? 4 : 3) {
            out[FI_RGBA_RED] = BYTE(TIFFGetR(in[x]));
            out[FI_RGBA_GREEN] = BYTE(TIFFGetG(in[x]));
            out[FI_RGBA_BLUE] = BYTE(TIFFGetB(in[x]));
            if (alpha) {
                out[FI_RGBA_ALPHA] = BYTE(TIFFGetA(in[x]));
                seen = seen || out[FI_RGBA_ALPHA] != 0;
                unpremultiplyPixels<BYTE>(out, 1, 4, 255);
            }
        }
    }
    FreeImage_SetTransparent(dib.get(), seen);
    return dib;
}

unsigned dotsPerMetre(double value) {
    return value > 0 && value < 2e9 ? unsigned(value + 0.5) : 0;
}

// The page's resolution; 300 dots per inch when it states none, inches when it
// gives values without a unit.
void setResolution(TIFF* tif, FIBITMAP* dib) {
    float x = 300, y = 300;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y);
    if (unit == RESUNIT_NONE && x > 0 && y > 0)
        unit = RESUNIT_INCH;
    const double scale = unit == RESUNIT_INCH ? 1 / 0.0254 : unit == RESUNIT_CENTIMETER ? 100 : 0;
    if (scale == 0)
        return;
    FreeImage_SetDotsPerMeterX(dib, dotsPerMetre(double(x) * scale));
    FreeImage_SetDotsPerMeterY(dib, dotsPerMetre(double(y) * scale));
}

FreeImageDib decodeCurrentPage(const TiffHandle& handle) {
    const Page p = tiffPageLayout(handle);
    const Route route = routeOf(handle, p);
    FreeImageDib dib;
    switch (route) {
    case Route::Indexed:
        dib = indexedPage(handle, p);
        break;
    case Route::GreyAlpha:
        dib = greyAlphaPage(handle, p);
        break;
    case Route::Colour:
        dib = colourPage(handle, p);
        break;
    case Route::Cmyk:
        dib = cmykPage(handle, p);
        break;
    case Route::Samples:
        dib = samplesPage(handle, p);
        break;
    case Route::Rgba:
        dib = rgbaPage(handle, p);
        break;
    }
    handle.check("The TIFF data is damaged");
    setResolution(handle.get(), dib.get());
    return dib;
}

} // namespace

void proveTiffPage(const QByteArray& bytes, int page) {
    TiffHandle handle(bytes, "rm", TiffHandle::Reports::AlsoGlobal);
    handle.setPage(page);
    const Page p = tiffPageLayout(handle);
    // A layout no decode takes is refused as such, before its data is read.
    routeOf(handle, p);
    checkTiffDataCanHoldPage(handle, p);
    if (tiffPageNeedsProof(handle, p))
        proveTiffData(handle, p);
}

FreeImageDib decodeTiffPage(const QByteArray& bytes, int page) {
    TiffHandle handle(bytes, "rm", TiffHandle::Reports::AlsoGlobal);
    handle.setPage(page);
    return decodeCurrentPage(handle);
}

} // namespace picbasket::imagebox
