#include "platform/decoders/PictureDecoder.h"

#include "core/AppError.h"
#include "platform/decoders/HeaderSize.h"
#include "platform/decoders/ImageFileCheck.h"
#include "platform/decoders/FreeImageDecode.h"
#include "platform/decoders/JpegDecode.h"
#include "platform/decoders/RefusalWords.h"

#include <FreeImage.h>
#include <algorithm>
#include <cmath>

namespace picbasket::decoders {

namespace {

using imagebox::DeepSamples;

// Every format but JPEG: the shared FreeImage load (libtiff beneath it for TIFF)
// and the one conversion into a picture.
QImage sharedLoadPicture(const QByteArray& bytes, int format, int page, SampleDepth depth,
                         int reducedSide = 0) {
    if (depth == SampleDepth::Kept && reducedSide == 0)
        return imagebox::decodeWithFreeImage(bytes, format, page);
    const imagebox::FreeImageDib dib =
        imagebox::loadDibWithFreeImage(bytes, format, page, reducedSide);
    if (depth == SampleDepth::Kept)
        return imagebox::toBoxFormat(imagebox::pictureOfDib(dib.get(), DeepSamples::Keep));
    return imagebox::pictureOfDib(dib.get(), DeepSamples::Reduce);
}

// A JPEG through libjpeg, reduced as far as the request allows; the CMYK and YCCK
// photos libjpeg is not asked to convert go through the shared load, reduced by
// the same factor.
DecodedPicture jpegPicture(const QByteArray& bytes, const DecodeRequest& request) {
    imagebox::checkImageBytes(bytes, FIF_JPEG);
    const QSize stored = jpegStoredSize(bytes);
    const int denominator = jpegReduction(stored, request.leastSide);
    QImage image = decodeJpeg(bytes, denominator);
    if (image.isNull()) {
        const int longSide = std::max(stored.width(), stored.height());
        image = sharedLoadPicture(bytes, FIF_JPEG, 0, request.depth,
                                  denominator > 1 ? longSide / denominator : 0);
    }
    return {image, stored.isValid() ? stored : image.size()};
}

} // namespace

DecodedPicture decodePicture(const QByteArray& bytes, const DecodeRequest& request) {
    // Every route's refusal of the file is said in the one sentence for its cause.
    return refusingPlainly([&]() -> DecodedPicture {
        if (!imagebox::hasImageCheck(request.format))
            raiseError(err::Unexpected, "Its content is no image format this program reads.");
        if (request.format == FIF_JPEG)
            return jpegPicture(bytes, request);
        const QImage image = sharedLoadPicture(bytes, request.format, request.page, request.depth);
        return {image, image.size()};
    });
}

QSize storedSizeBeforeDecode(const QByteArray& bytes, int format) {
    return format == FIF_JPEG ? jpegStoredSize(bytes) : headerSizeOf(bytes, format);
}

int leastSideFor(QSize stored, QSize atLeast) {
    if (stored.isEmpty() || atLeast.isEmpty())
        return 0;
    const double scale = std::max(double(atLeast.width()) / stored.width(),
                                  double(atLeast.height()) / stored.height());
    return int(std::ceil(std::max(stored.width(), stored.height()) * scale));
}

} // namespace picbasket::decoders
