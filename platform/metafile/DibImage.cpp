#include "platform/metafile/DibImage.h"
#include "core/AppError.h"
#include "platform/decoders/BmpHeader.h"
#include "platform/decoders/PictureDecoder.h"

#include <FreeImage.h>
#include <algorithm>
#include <new>

namespace picbasket {

namespace {

constexpr uint32_t CoreHeaderLength = decoders::BmpCoreHeaderLength;
constexpr uint32_t InfoHeaderLength = 40;
constexpr uint32_t MaxHeaderLength = 124;
constexpr uint32_t Uncompressed = decoders::BmpRgb;
constexpr uint32_t Rle8 = decoders::BmpRle8;
constexpr uint32_t Rle4 = decoders::BmpRle4;
constexpr uint32_t BitFields = decoders::BmpBitfields;
constexpr qint64 MaxDibPixels = qint64(1) << 26;

// What the bitmap header says, in 64 bits so no product of its fields can wrap.
struct DibLayout {
    qint64 width = 0, height = 0;
    int bitCount = 0;
    uint32_t compression = Uncompressed;
    qint64 imageLength = 0;
    // The header and its colour table.
    qint64 headerLength = 0;

    qint64 rows() const { return height < 0 ? -height : height; }
    qint64 rowLength() const { return (width * bitCount + 31) / 32 * 4; }
};

bool readInfoLayout(const decoders::BmpHeader& h, DibLayout& l) {
    l.compression = h.compression;
    l.imageLength = h.imageLength;
    const qint64 used = h.coloursUsed;
    if (used > 256 && l.bitCount <= 8)
        return false;
    const qint64 colours = used ? used : (l.bitCount <= 8 ? qint64(1) << l.bitCount : 0);
    l.headerLength = h.infoLength + 4 * colours;
    if (l.compression == BitFields && h.infoLength == InfoHeaderLength)
        l.headerLength += 12;
    return true;
}

// The header through the decoders' one BMP header reader; the fields this reads
// (up to the colours used of a longer header) must all be there.
bool readLayout(const RecordBytes& bytes, DibLayout& l) {
    const std::optional<decoders::BmpHeader> read =
        decoders::readBareBmpHeader(bytes.bytes(0, std::min<qint64>(bytes.size(), MaxHeaderLength)));
    if (!read)
        return false;
    const decoders::BmpHeader& h = *read;
    l.width = h.width;
    l.height = h.signedHeight;
    l.bitCount = h.bitCount;
    bool known = false;
    if (h.isCore()) {
        known = bytes.size() >= CoreHeaderLength;
        l.headerLength = CoreHeaderLength + (l.bitCount <= 8 ? 3 * (qint64(1) << l.bitCount) : 0);
    } else if (h.infoLength >= InfoHeaderLength && h.infoLength <= MaxHeaderLength) {
        known = bytes.size() >= 36 && readInfoLayout(h, l);
    }
    const bool depth = l.bitCount == 1 || l.bitCount == 4 || l.bitCount == 8 || l.bitCount == 16 ||
                       l.bitCount == 24 || l.bitCount == 32;
    return known && !bytes.damaged() && depth && l.width > 0 && l.rows() > 0 &&
           l.width * l.rows() <= MaxDibPixels;
}

// The length of the rows the layout needs; -1 for a compression not read here.
qint64 rowsLength(const DibLayout& l) {
    if (l.compression == Uncompressed || l.compression == BitFields)
        return l.rowLength() * l.rows();
    if (l.compression == Rle8 || l.compression == Rle4)
        return l.imageLength;
    return -1;
}

void putU32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char(v >> (8 * i) & 0xFF));
}

// The bitmap as a BMP file, for the program's BMP decoder.
QByteArray asBmpFile(const QByteArray& header, const QByteArray& rows) {
    QByteArray file("BM");
    putU32(file, uint32_t(14 + header.size() + rows.size()));
    putU32(file, 0);
    putU32(file, uint32_t(14 + header.size()));
    return file + header + rows;
}

} // namespace

qint64 packedDibHeaderLength(const RecordBytes& dib) {
    DibLayout layout;
    if (!readLayout(dib, layout))
        return -1;
    return layout.headerLength;
}

DibImage decodeDib(const RecordBytes& header, const RecordBytes& rows) {
    DibImage result;
    DibLayout layout;
    if (!readLayout(header, layout) || header.size() < layout.headerLength) {
        result.damaged = true;
        return result;
    }
    const qint64 needed = rowsLength(layout);
    if (needed < 0)
        return result;
    if (needed > rows.size()) {
        result.damaged = true;
        return result;
    }
    result.bottomUp = layout.height > 0;
    const QByteArray bmp = asBmpFile(
        header.bytes(0, layout.headerLength),
        rows.bytes(0, layout.compression == Uncompressed || layout.compression == BitFields
                          ? needed
                          : rows.size()));
    // A bitmap the decoder refuses draws nothing, as one it cannot read.
    try {
        result.image =
            decoders::decodePicture(bmp, {FIF_BMP, 0, 0, decoders::SampleDepth::EightBits}).image;
    } catch (const AppError&) {
    } catch (const std::bad_alloc&) {
    }
    return result;
}

} // namespace picbasket
