#include "platform/decoders/PictureDecoder.h"

#include "core/AppError.h"
#include "core/ImageLimits.h"
#include "platform/decoders/DecoderDamage.h"
#include "platform/decoders/DecoderTable.h"
#include "platform/decoders/FormatChecks.h"
#include "platform/decoders/ImageFileCheck.h"
#include "platform/decoders/MetadataBlocks.h"
#include "platform/decoders/RefusalWords.h"

#include <FreeImage.h>
#include <algorithm>
#include <cmath>

namespace picbasket::decoders {

namespace {

using imagebox::FreeImageDib;

const FormatDecoder& rowOf(int format) {
    const FormatDecoder* row = decoderFor(format);
    // A reader we cannot check the file for first would trust whatever it claims.
    if (!row)
        raiseError(err::Unexpected, "Its content is no image format this program reads.");
    return *row;
}

void check(const FormatDecoder& row, const QByteArray& bytes) {
    if (bytes.isEmpty())
        raiseError(err::Unexpected, "The file is empty");
    row.check(bytes);
}

// The row's proof that the data can fill page `page`, after the check. What a
// library reports while the proof decodes (TIFF's) is damage, as in the decode.
void prove(const FormatDecoder& row, const QByteArray& bytes, int page) {
    if (!row.proof)
        return;
    QString damage;
    {
        imagebox::DamageWatch watch;
        row.proof(bytes, page);
        damage = watch.firstReport();
    }
    if (!damage.isEmpty())
        raiseError(err::Unexpected, "The image data is damaged: " + damage);
}

// The row's check and proof of data, before anything is decoded.
const FormatDecoder& checkedRow(const QByteArray& bytes, int format, int page) {
    const FormatDecoder& row = rowOf(format);
    check(row, bytes);
    prove(row, bytes, page);
    return row;
}

// The row's bitmap decode of a checked file, handed the file without its metadata
// blocks, under the damage rule: libtiff, libjpeg and libpng warn about damaged
// data and go on with filler, which is refused.
FreeImageDib bitmapOf(const FormatDecoder& row, const QByteArray& bytes, int page,
                      int reducedSide) {
    imagebox::startFreeImage();
    // A GIF shows its first frame; the decoder would read every frame's blocks first.
    const QByteArray pixels = row.format == FIF_GIF
                                  ? imagebox::gifFirstImage(bytes)
                                  : imagebox::withoutMetadataBlocks(bytes, row.format);
    FreeImageDib dib;
    QString damage;
    {
        imagebox::DamageWatch watch;
        dib = row.decode(pixels, page, reducedSide);
        damage = watch.firstReport();
    }
    if (!damage.isEmpty())
        raiseError(err::Unexpected, "The image data is damaged: " + damage);
    if (!dib)
        imagebox::failWithFreeImageMessage("The image could not be read");
    return dib;
}

QSize sizeWithinLimits(const std::optional<StatedHeader>& h) {
    if (!h || !isWithinImageLimits(h->width, h->height))
        return {};
    return QSize(int(h->width), int(h->height));
}

std::optional<StatedHeader> statedHeader(const QByteArray& bytes, int format) {
    const FormatDecoder* row = decoderFor(format);
    if (!row || !row->header)
        return std::nullopt;
    return row->header(bytes);
}

} // namespace

DecodedPicture decodePicture(const QByteArray& bytes, const DecodeRequest& request) {
    // Every route's refusal of the file is said in the one sentence for its cause.
    return refusingPlainly([&]() -> DecodedPicture {
        const FormatDecoder& row = checkedRow(bytes, request.format, request.page);
        QSize stored;
        int reducedSide = 0;
        if (row.reducedDecode) {
            stored = sizeWithinLimits(row.header(bytes));
            const OwnPicture own = row.reducedDecode(bytes, stored, request.leastSide);
            if (!own.image.isNull())
                return {own.image, stored.isValid() ? stored : own.image.size()};
            reducedSide = own.fallbackSide;
        }
        const FreeImageDib dib = bitmapOf(row, bytes, request.page, reducedSide);
        const QImage image = request.depth == SampleDepth::Kept
                                 ? imagebox::boxPictureOfDib(dib.get())
                                 : imagebox::pictureOfDib(dib.get(), imagebox::DeepSamples::Reduce);
        return {image, stored.isValid() ? stored : image.size()};
    });
}

FreeImageDib decodeBitmap(const QByteArray& bytes, int format, int page) {
    return refusingPlainly(
        [&] { return bitmapOf(checkedRow(bytes, format, page), bytes, page, 0); });
}

int pageCountOf(const QByteArray& bytes, int format) {
    return refusingPlainly([&] {
        const FormatDecoder& row = rowOf(format);
        check(row, bytes);
        return row.pageCount ? row.pageCount(bytes) : 1;
    });
}

QSize storedSizeBeforeDecode(const QByteArray& bytes, int format) {
    return sizeWithinLimits(statedHeader(bytes, format));
}

bool headerStatesDeepSamples(const QByteArray& bytes, int format) {
    const std::optional<StatedHeader> h = statedHeader(bytes, format);
    return h && h->bitsPerSample > 8;
}

int leastSideFor(QSize stored, QSize atLeast) {
    if (stored.isEmpty() || atLeast.isEmpty())
        return 0;
    const double scale = std::max(double(atLeast.width()) / stored.width(),
                                  double(atLeast.height()) / stored.height());
    return int(std::ceil(std::max(stored.width(), stored.height()) * scale));
}

} // namespace picbasket::decoders

namespace picbasket::imagebox {

bool hasImageCheck(int fif) {
    return decoders::decoderFor(fif) != nullptr;
}

void checkImageBytes(const QByteArray& bytes, int fif) {
    if (bytes.isEmpty())
        raiseError(err::Unexpected, "The file is empty");
    const decoders::FormatDecoder* row = decoders::decoderFor(fif);
    if (!row)
        raiseError(err::Unexpected, "The file is in no format the box reads");
    row->check(bytes);
    decoders::prove(*row, bytes, 0);
}

} // namespace picbasket::imagebox
