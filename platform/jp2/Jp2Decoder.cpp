#include "platform/jp2/Jp2Decoder.h"
#include "core/RegularFile.h"

#include "core/AppError.h"
#include "platform/decoders/RefusalWords.h"
#include "platform/jp2/GrokSession.h"
#include "platform/jp2/Jp2DecodeBudget.h"
#include "platform/jp2/Jp2Pixels.h"
#include "platform/jp2/Jp2StreamCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

namespace picbasket::jp2 {

namespace {

Q_LOGGING_CATEGORY(jp2DecoderLog, "picbasket.decoder.jp2")

// Files beyond this are refused before reading (4 GiB).
constexpr qint64 maxFileBytes = qint64(1) << 32;

QByteArray readWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        raiseError(err::FileNotFound, QStringLiteral("File not found: \"%1\"").arg(path));
    if (info.size() > maxFileBytes)
        raiseError(err::InvalidPicture, QStringLiteral("\"%1\" is too large to decode").arg(path));
    QFile file(path);
    if (!openRegularFile(file))
        raiseError(err::PermissionDenied, QStringLiteral("Cannot read \"%1\"").arg(path));
    QByteArray bytes = file.readAll();
    if (bytes.size() != info.size())
        raiseError(err::DeviceIO, QStringLiteral("Cannot read \"%1\" whole").arg(path));
    return bytes;
}

// The decoder's own words name the cause as it sees it ("From Main QCD marker,
// number of step sizes ..."): the refusal says the cause in the user's words
// and the decoder's go to the log. The file is named by whoever says the reason.
[[noreturn]] void decodeFailed(const QString& path) {
    const QString detail = GrokSession::errorText();
    const QString words = QStringLiteral("The JPEG 2000 file cannot be decoded%1")
                              .arg(detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
    if (!detail.isEmpty())
        qCWarning(jp2DecoderLog).noquote() << path << ":" << words;
    raiseError(err::InvalidPicture, decoders::plainRefusal(words));
}

// A structure check's refusal, in the user's words.
template <class Body> auto namingFile(const QString& /*path*/, Body&& body) {
    return decoders::refusingPlainly(std::forward<Body>(body));
}

// One Grok decompressor over the file's bytes, dropping `reduce` resolution
// levels. The bytes must outlive it.
class StreamDecode {
public:
    StreamDecode(QByteArray& bytes, uint8_t reduce) : codec_(open(stream_, bytes, reduce)) {}
    StreamDecode(const StreamDecode&) = delete;
    StreamDecode& operator=(const StreamDecode&) = delete;

    // The image as its header describes it (no samples yet); null when the
    // header cannot be read.
    const grk_image* readHeader() {
        if (!codec_ || !grk_decompress_read_header(codec_.get(), &header_))
            return nullptr;
        return grk_decompress_get_composited_image(codec_.get());
    }
    const grk_header_info& header() const { return header_; }
    // The decoded image; null when the decode failed.
    const grk_image* decode() {
        if (!grk_decompress(codec_.get(), nullptr))
            return nullptr;
        return grk_decompress_get_composited_image(codec_.get());
    }

private:
    static grk_object* open(grk_stream_params& stream, QByteArray& bytes, uint8_t reduce) {
        stream.buf = reinterpret_cast<uint8_t*>(bytes.data());
        stream.len = static_cast<size_t>(bytes.size());
        grk_decompress_core_params core{};
        grk_decompress_set_default_params(&core);
        core.reduce = reduce;
        return grk_decompress_init(&stream, &core);
    }

    grk_stream_params stream_{};
    GrokRef codec_;
    grk_header_info header_{};
};

// Whether a component is sampled more coarsely than the image grid.
bool hasSubsampledComponent(const grk_image& image) {
    for (uint16_t c = 0; c < image.numcomps; ++c)
        if (image.comps[c].dx > 1 || image.comps[c].dy > 1)
            return true;
    return false;
}

// Whether the stream's samples are indices into a palette: a reduced decode
// would average indices, not colours, and show noise.
bool hasPalette(const grk_image& image) {
    return image.meta && image.meta->color.palette;
}

// The most resolution levels a picture drawn into the box can drop: the
// reduced picture must still cover the drawn size each way. Bounded by the
// main header's decomposition levels. Streams with sub-sampled components are
// decoded whole: where their reduced components fall on the image grid is not
// something another decoder gives to check ours against, and the full decode
// is the one the preview shows. So are streams of palette indices.
uint8_t reductionForBox(const grk_image& image, const grk_header_info& header, QSize box) {
    if (box.width() <= 0 || box.height() <= 0 || header.numresolutions < 2 ||
        hasSubsampledComponent(image) || hasPalette(image))
        return 0;
    const double w = image.x1 - image.x0, h = image.y1 - image.y0;
    const double scale = std::min(box.width() / w, box.height() / h);
    if (scale >= 1)
        return 0;
    // The drawn size rounded up, so that no rounding of the scaler passes it.
    const qint64 drawnW = qint64(std::ceil(w * scale - 1e-6));
    const qint64 drawnH = qint64(std::ceil(h * scale - 1e-6));
    const uint32_t most = std::min<uint32_t>(header.numresolutions - 1, 32);
    uint8_t reduce = 0;
    while (reduce < most && reducedSide(image.x0, image.x1, uint8_t(reduce + 1)) >= drawnW &&
           reducedSide(image.y0, image.y1, uint8_t(reduce + 1)) >= drawnH)
        ++reduce;
    return reduce;
}

// Grok gives a reduced image's components at their reduced sizes but keeps the
// image's bounds on the full reference grid; the picture is made on the reduced
// grid, its origin and sides divided by 2^reduce, rounded up, as Grok sizes the
// components.
grk_image onReducedGrid(const grk_image& image, uint8_t reduce) {
    grk_image reduced = image;
    reduced.x0 = uint32_t(reducedSide(0, image.x0, reduce));
    reduced.y0 = uint32_t(reducedSide(0, image.y0, reduce));
    reduced.x1 = reduced.x0 + uint32_t(reducedSide(image.x0, image.x1, reduce));
    reduced.y1 = reduced.y0 + uint32_t(reducedSide(image.y0, image.y1, reduce));
    return reduced;
}

} // namespace

namespace {

// The decode, or with `decode` false only what comes before Grok allocates the
// picture: the checks and the budget.
QImage decodeOrCheck(const QString& path, QSize box, QSize* fullSize, bool decode) {
    QByteArray bytes = readWholeFile(path);
    namingFile(path, [&] { checkStreamIsWhole(bytes); });
    GrokSession::ensureStarted();
    GrokSession::clearMessages();

    StreamDecode full(bytes, 0);
    const grk_image* image = full.readHeader();
    if (!image)
        decodeFailed(path);
    namingFile(path, [&] { checkDecodable(*image); });
    if (fullSize)
        *fullSize = QSize(int(image->x1 - image->x0), int(image->y1 - image->y0));

    if (uint8_t reduce = reductionForBox(*image, full.header(), box); reduce > 0) {
        // Grok drops no more levels than every component has, and a component's
        // own coding style may have fewer than the main header's: fewer are
        // tried, which the header shows at once. A stream that fails further in
        // is decoded whole below, which says why.
        for (; reduce > 0; --reduce) {
            checkDecodeBudget(path, *image, estimateDecodeBytes(*image, full.header(), reduce));
            if (!decode)
                return {};
            StreamDecode reduced(bytes, reduce);
            if (!reduced.readHeader())
                continue;
            if (const grk_image* picture = reduced.decode())
                return namingFile(
                    path, [&] { return imageFromComponents(onReducedGrid(*picture, reduce)); });
            break;
        }
        GrokSession::clearMessages();
    }
    checkDecodeBudget(path, *image, estimateDecodeBytes(*image, full.header(), 0));
    if (!decode)
        return {};
    image = full.decode();
    if (!image)
        decodeFailed(path);
    return namingFile(path, [&] { return imageFromComponents(*image); });
}

} // namespace

QImage decodeFile(const QString& path, QSize box, QSize* fullSize) {
    return decodeOrCheck(path, box, fullSize, true);
}

void checkDecodeFits(const QString& path, QSize box) {
    decodeOrCheck(path, box, nullptr, false);
}

} // namespace picbasket::jp2
