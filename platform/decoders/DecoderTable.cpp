#include "platform/decoders/DecoderTable.h"

#include "platform/decoders/BmpDecode.h"
#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/DataProof.h"
#include "platform/decoders/FormatChecks.h"
#include "platform/decoders/HeaderSize.h"
#include "platform/decoders/JpegDecode.h"
#include "platform/decoders/JpegHeader.h"
#include "platform/decoders/PngDecode.h"
#include "platform/decoders/PnmCheck.h"
#include "platform/decoders/TiffDecode.h"

#include <FreeImage.h>
#include <algorithm>
#include <array>

namespace picbasket::decoders {

namespace {

using imagebox::Bytes;
using imagebox::FreeImageDib;

// The fallback of the formats with no decoder of their own: FreeImage's reader.
template <int Format> FreeImageDib freeImageDecode(const QByteArray& pixels, int, int) {
    return imagebox::loadWithFreeImage(pixels, Format, 0);
}

// JPEG: libjpeg straight into a picture, reduced in its DCT as far as the request
// allows; the CMYK and YCCK photos it is not asked to convert go to FreeImage,
// reduced by the same factor, with the accurate DCT and smooth chroma upsampling
// that viewers show (FreeImage's default is the fast, rougher one).
OwnPicture jpegPicture(const QByteArray& bytes, QSize stored, int leastSide) {
    const int denominator = jpegReduction(stored, leastSide);
    const int longSide = std::max(stored.width(), stored.height());
    return {decodeJpeg(bytes, denominator), denominator > 1 ? longSide / denominator : 0};
}

FreeImageDib jpegBitmap(const QByteArray& pixels, int, int reducedSide) {
    return imagebox::loadWithFreeImage(pixels, FIF_JPEG,
                                       JPEG_ACCURATE | std::clamp(reducedSide, 0, 0xFFFF) << 16);
}

void jpegProof(const QByteArray& bytes, int) {
    requireProven(proveJpegData(bytes));
}

// Every JPEG the program decodes gives 8-bit samples.
std::optional<StatedHeader> jpegHeader(const QByteArray& bytes) {
    const std::optional<JpegFrameHeader> frame = readJpegFrameHeader(bytes);
    if (!frame)
        return std::nullopt;
    return StatedHeader{frame->width, frame->height, 8};
}

void pngProof(const QByteArray& bytes, int) {
    requireProven(provePngData(bytes));
}

// PNG: FreeImage's reader with what the program adds to it (PngDecode.h).
FreeImageDib pngBitmap(const QByteArray& pixels, int, int) {
    FreeImageDib dib = imagebox::loadWithFreeImage(pixels, FIF_PNG, pngLoadFlags());
    mendPngTransparency(dib.get(), pixels);
    return dib;
}

// BMP: the runs of a run-length picture followed to their end (the check has
// walked them already, so they lie inside the picture).
void bmpProof(const QByteArray& bytes, int) {
    const std::optional<BmpHeader> h = readBmpHeader(bytes);
    if (!h)
        return;
    const bool rle8 = h->compression == BmpRle8 && h->bitCount == 8;
    const bool rle4 = h->compression == BmpRle4 && h->bitCount == 4;
    if (rle8 || rle4)
        requireProven(proveBmpData(bytes, {h->pixelOffset, h->width, h->height(), rle4}));
}

FreeImageDib bmpBitmap(const QByteArray& pixels, int, int) {
    return decodeBmp(pixels);
}

FreeImageDib tiffBitmap(const QByteArray& pixels, int page, int) {
    return imagebox::decodeTiffPage(pixels, page);
}

// Icons: FreeImage decodes a PNG inside one as a file of its own.
void icoProof(const QByteArray& bytes, int) {
    for (const QByteArray& png : imagebox::iconPngImages(bytes))
        requireProven(provePngData(png));
}

void checkPnm(const QByteArray& bytes) {
    if (!isCompletePnm(bytes))
        imagebox::damaged("portable map", "its header or samples are incomplete");
}

// A format with only a check, a decode and perhaps a proof.
constexpr FormatDecoder row(int format, void (*check)(const QByteArray&),
                            FreeImageDib (*decode)(const QByteArray&, int, int),
                            void (*proof)(const QByteArray&, int) = nullptr) {
    return {format, check, nullptr, proof, decode, nullptr, nullptr};
}

// clang-format off
const std::array<FormatDecoder, 20> table = {{
    {FIF_BMP, [](const QByteArray& b) { imagebox::checkBmp(Bytes(b, "BMP")); },
     bmpStatedHeader, bmpProof, bmpBitmap, nullptr, nullptr},
    {FIF_GIF, [](const QByteArray& b) { imagebox::checkGif(Bytes(b, "GIF")); },
     gifStatedHeader, nullptr, freeImageDecode<FIF_GIF>, nullptr, nullptr},
    {FIF_JPEG, [](const QByteArray& b) { imagebox::checkJpeg(Bytes(b, "JPEG")); },
     jpegHeader, jpegProof, jpegBitmap, jpegPicture, nullptr},
    {FIF_PNG, [](const QByteArray& b) { imagebox::checkPng(Bytes(b, "PNG")); },
     pngStatedHeader, pngProof, pngBitmap, nullptr, nullptr},
    {FIF_TIFF, imagebox::checkTiff,
     tiffStatedHeader, imagebox::proveTiffPage, tiffBitmap, nullptr, imagebox::tiffPageCount},
    row(FIF_PCX, [](const QByteArray& b) { imagebox::checkPcx(Bytes(b, "PCX")); },
        freeImageDecode<FIF_PCX>),
    row(FIF_PSD, [](const QByteArray& b) { imagebox::checkPsd(Bytes(b, "PSD")); },
        freeImageDecode<FIF_PSD>),
    row(FIF_WBMP, [](const QByteArray& b) { imagebox::checkWbmp(Bytes(b, "WBMP")); },
        freeImageDecode<FIF_WBMP>),
    row(FIF_TARGA, [](const QByteArray& b) { imagebox::checkTga(Bytes(b, "TGA")); },
        freeImageDecode<FIF_TARGA>),
    row(FIF_ICO, [](const QByteArray& b) { imagebox::checkIco(b, Bytes(b, "icon")); },
        freeImageDecode<FIF_ICO>, icoProof),
    row(FIF_SGI, [](const QByteArray& b) { imagebox::checkSgi(Bytes(b, "SGI")); },
        freeImageDecode<FIF_SGI>),
    row(FIF_PBM, checkPnm, freeImageDecode<FIF_PBM>),
    row(FIF_PBMRAW, checkPnm, freeImageDecode<FIF_PBMRAW>),
    row(FIF_PGM, checkPnm, freeImageDecode<FIF_PGM>),
    row(FIF_PGMRAW, checkPnm, freeImageDecode<FIF_PGMRAW>),
    row(FIF_PPM, checkPnm, freeImageDecode<FIF_PPM>),
    row(FIF_PPMRAW, checkPnm, freeImageDecode<FIF_PPMRAW>),
    row(FIF_MNG, [](const QByteArray& b) { imagebox::checkMng(Bytes(b, "MNG"), false); },
        freeImageDecode<FIF_MNG>),
    row(FIF_JNG, [](const QByteArray& b) { imagebox::checkMng(Bytes(b, "JNG"), true); },
        freeImageDecode<FIF_JNG>),
    row(FIF_WEBP, [](const QByteArray& b) { imagebox::checkWebp(Bytes(b, "WebP")); },
        freeImageDecode<FIF_WEBP>),
}};
// clang-format on

} // namespace

const FormatDecoder* decoderFor(int format) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const FormatDecoder& r) { return r.format == format; });
    return found == table.end() ? nullptr : &*found;
}

} // namespace picbasket::decoders
