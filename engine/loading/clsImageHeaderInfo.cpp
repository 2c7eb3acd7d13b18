#include "engine/loading/clsImageHeaderInfo.h"
#include "core/AppError.h"
#include "core/Convert.h"
#include "core/ImageLimits.h"
#include "core/RegularFile.h"
#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/JpegHeader.h"
#include "platform/decoders/PngHeader.h"
#include "platform/decoders/TiffHeader.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace picbasket {

namespace {

uint32_t u8At(const QByteArray& b, int i) {
    return uint8_t(b[i]);
}

// Two bytes, low then high.
uint32_t le16(const QByteArray& b, int i) {
    return u8At(b, i) | u8At(b, i + 1) << 8;
}
uint32_t be16(const QByteArray& b, int i) {
    return u8At(b, i) << 8 | u8At(b, i + 1);
}
uint32_t be32(const QByteArray& b, int i) {
    return be16(b, i) << 16 | be16(b, i + 2);
}

// The next n bytes of the file; past its end the missing bytes read as zeros.
QByteArray take(QFile& file, qint64 n) {
    QByteArray bytes = file.read(n);
    if (bytes.size() < n)
        bytes.append(QByteArray(int(n - bytes.size()), '\0'));
    return bytes;
}

bool fitsInt32(uint32_t value) {
    return value <= uint32_t(std::numeric_limits<int32_t>::max());
}

// A dpi value held in 16 bits; false when it does not fit.
bool setDpi(int16_t& dpi, double value) {
    if (!(value >= -32768.0 && value <= 32767.0))
        return false;
    dpi = int16_t(value);
    return true;
}

} // namespace

void clsImageHeaderInfo::ReadGIF_BMP_Header(const QString& fileName) {
    width_ = height_ = 0;
    bitsPerPixel_ = 0;
    QFile file(fileName);
    QString why;
    if (!openRegularFile(file, &why))
        raiseError(file.exists() ? err::PermissionDenied : err::FileNotFound, why);
    const QByteArray head = take(file, 65536);
    if (head.startsWith("GIF")) {
        width_ = int32_t(le16(head, 6));
        height_ = int32_t(le16(head, 8));
        bitsPerPixel_ = uint8_t((u8At(head, 10) & 7) + 1);
    } else if (head.startsWith("BM")) {
        readBmp(head);
    }
    // A size every decoder refuses is no size the file has.
    if ((width_ != 0 || height_ != 0) && !isWithinImageLimits(width_, height_)) {
        width_ = height_ = 0;
        bitsPerPixel_ = 0;
    }
}

// The header is read by the decoders' one BMP header reader (the old 12-byte core
// header with its 16-bit fields too; a negative height marks a top-down bitmap,
// whose size is the magnitude). A header of a length not listed here, other than
// one plane, a depth no bitmap has or a size of nothing gives no size at all.
void clsImageHeaderInfo::readBmp(const QByteArray& head) {
    static const uint32_t infoLengths[] = {12, 16, 40, 52, 56, 64, 108, 124};
    static const int depths[] = {1, 2, 4, 8, 16, 24, 32, 64};
    const std::optional<decoders::BmpHeader> header = decoders::readBmpHeader(head);
    if (!header || std::find(std::begin(infoLengths), std::end(infoLengths), header->infoLength) ==
                       std::end(infoLengths))
        return;
    const qint64 width = header->width, height = header->height();
    const int bitsPerPixel = header->bitCount;
    if (width <= 0 || height <= 0 || height > std::numeric_limits<int32_t>::max() ||
        header->planes != 1 ||
        std::find(std::begin(depths), std::end(depths), bitsPerPixel) == std::end(depths))
        return;
    width_ = int32_t(width);
    height_ = int32_t(height);
    bitsPerPixel_ = uint8_t(bitsPerPixel);
}

bool clsImageHeaderInfo::ReadJPEG_TIFF_PNG_Header(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists())
        return false;
    height_ = width_ = 0;
    bitsPerPixel_ = 0;
    dpi_ = 0;
    gray_ = false;
    if (!openRegularFile(file) || file.size() == 0)
        return false;
    const QByteArray signature = take(file, 2);
    bool read = false;
    if (signature == "II")
        read = readTiff(file);
    else if (signature == "\xFF\xD8")
        read = readJpeg(file);
    else if (signature == "\x89P")
        read = readPng(file);
    // A size every decoder refuses is no size the file has.
    if (read && !isWithinImageLimits(width_, height_)) {
        width_ = height_ = 0;
        bitsPerPixel_ = 0;
        return false;
    }
    return read;
}

// The first directory through the decoders' one TIFF header reader. The view
// takes classic little-endian files only; a width or height of a type other than
// SHORT or LONG, or past 31 bits, is no size, and an XResolution that cannot be
// read or divides by zero ends the read (the size read so far stays).
bool clsImageHeaderInfo::readTiff(QFile& file) {
    const std::optional<decoders::TiffFirstDirectory> d = decoders::readTiffFirstDirectory(file);
    if (!d || !d->littleEndian || d->bigTiff)
        return false;
    const auto size = [](const std::optional<decoders::TiffEntry>& e, int32_t& into) {
        if (!e)
            return true;
        if ((e->type != 3 && e->type != 4) || !e->number || !fitsInt32(uint32_t(*e->number)))
            return false;
        into = int32_t(*e->number);
        return true;
    };
    if (!size(d->width, width_) || !size(d->height, height_))
        return false;
    double xResolution = 0.0;
    if (d->xResolution) {
        if (!d->xResolutionValue || d->xResolutionValue->second == 0)
            return false;
        xResolution = double(d->xResolutionValue->first) / double(d->xResolutionValue->second);
    }
    const int unit =
        d->resolutionUnit && d->resolutionUnit->number ? int(*d->resolutionUnit->number & 0xFF) : 0;
    const double dpi = unit == 2 ? roundHalfEven(xResolution) : std::floor(xResolution * 2.54);
    if (!setDpi(dpi_, dpi) || width_ <= 0 || height_ <= 0)
        return false;
    bitsPerPixel_ = 24;
    return true;
}

namespace {

// The CRC-32 of PNG chunks (the polynomial of ISO 3309, bits reflected) over the
// chunk's type and data.
uint32_t pngCrc(const QByteArray& typeAndData) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : typeAndData)
        crc = table[(crc ^ uint8_t(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The bit depths each PNG colour type allows: grey, -, RGB, palette, grey and
// alpha, -, RGBA.
bool isPngLayout(uint32_t depth, uint32_t colourType) {
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

bool clsImageHeaderInfo::readJpeg(QFile& file) {
    bool frame = false;
    for (;;) {
        const QByteArray marker = take(file, 2);
        if (u8At(marker, 0) != 0xFF)
            break;
        const uint32_t kind = u8At(marker, 1);
        // The scan's data follows its header; the frame came before it or not at all.
        if (kind == 0xDA || kind == 0xD9)
            break;
        const uint32_t length = be16(take(file, 2), 0);
        if (length < 2)
            return false;
        const QByteArray data = take(file, length - 2);
        if (kind == 0xE0 && !readJpegDensity(data))
            return false;
        // Every start-of-frame kind (baseline, extended, progressive, lossless,
        // arithmetic) carries the size in the same layout.
        if (decoders::isJpegFrameMarker(int(kind)) && !frame) {
            if (!readJpegFrame(int(kind), data))
                return false;
            frame = true;
        }
    }
    // A frame that states no height leaves it to a later marker this reader does
    // not look for: that is no size either.
    if (!frame || width_ <= 0 || height_ <= 0)
        return false;
    if (dpi_ == 0)
        dpi_ = 1;
    bitsPerPixel_ = 24;
    return true;
}

bool clsImageHeaderInfo::readJpegDensity(const QByteArray& data) {
    if (data.size() < 10)
        return false;
    const uint32_t density = be16(data, 8);
    switch (u8At(data, 7)) {
    case 1:
        return setDpi(dpi_, density);
    case 2:
        return setDpi(dpi_, roundHalfEven(density * 2.54));
    default:
        return true;
    }
}

bool clsImageHeaderInfo::readJpegFrame(int marker, const QByteArray& data) {
    const std::optional<decoders::JpegFrameHeader> f = decoders::jpegFrameOfSegment(marker, data);
    if (!f)
        return false;
    height_ = int32_t(f->height);
    width_ = int32_t(f->width);
    if (f->components.size() == 1)
        gray_ = true;
    return true;
}

// IHDR comes first; a file whose header was not read whole and sound has no size.
bool clsImageHeaderInfo::readPng(QFile& file) {
    if (take(file, 6) != QByteArray("NG\r\n\x1A\n"))
        return false;
    bool header = false;
    for (;;) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const uint32_t length = be32(chunk, 0);
        const QByteArray type = chunk.mid(4, 4);
        if (type == "IDAT" || type == "IEND")
            return header;
        if (length > file.size() - file.pos() || header == (type == "IHDR"))
            return false;
        if (type == "IHDR" || type == "pHYs") {
            const QByteArray data = file.read(length);
            // The header's own check value vouches for the size it gives.
            if (type == "IHDR" && be32(take(file, 4), 0) != pngCrc(type + data))
                return false;
            if (!(type == "IHDR" ? readPngHeader(data) : readPngDensity(data)))
                return false;
            if (type == "IHDR") {
                header = true;
                continue;
            }
        } else if (!file.seek(file.pos() + length)) {
            return false;
        }
        take(file, 4);
    }
}

// The chunk's fields through the decoders' one PNG header reader.
bool clsImageHeaderInfo::readPngHeader(const QByteArray& data) {
    const std::optional<decoders::PngHeader> h = decoders::pngHeaderOfChunk(data);
    if (!h || !fitsInt32(h->width) || !fitsInt32(h->height) || h->width == 0 || h->height == 0 ||
        !isPngLayout(uint32_t(h->depth), uint32_t(h->colourType)) || h->compression != 0 ||
        h->filter != 0 || h->interlace > 1)
        return false;
    width_ = int32_t(h->width);
    height_ = int32_t(h->height);
    bitsPerPixel_ = uint8_t(h->depth);
    if (bitsPerPixel_ == 8) {
        const int colourType = h->colourType;
        if (colourType == 0 || colourType == 4)
            gray_ = true;
        else if (colourType == 2 || colourType == 6)
            bitsPerPixel_ = 24;
    }
    return true;
}

bool clsImageHeaderInfo::readPngDensity(const QByteArray& data) {
    if (data.size() < 9)
        return false;
    if (u8At(data, 8) != 1)
        return true;
    return setDpi(dpi_, roundHalfEven(be32(data, 0) * 0.0254));
}

} // namespace picbasket
