#include "platform/jp2/Jp2DecodeBudget.h"

#include "core/AppError.h"
#include "core/UsableMemory.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace picbasket::jp2 {

namespace {

// Bytes per decoded sample Grok holds at its peak (see estimateDecodeBytes).
constexpr qint64 oneTileBytesPerSample = 9;
constexpr qint64 tiledBytesPerSample = 12;
// What any decode holds besides: the codec, its worker threads' scratch buffers
// and their allocator arenas (some 20 MiB more than the samples account for
// was seen with eight threads on small tiled streams).
constexpr qint64 fixedBytes = qint64(32) << 20;

std::atomic<qint64> setBudget{0};

qint64 ceilDiv(qint64 value, qint64 divisor) {
    return (value + divisor - 1) / divisor;
}

// "6.4 GB", "850 MB": decimal units, as file managers show sizes.
QString inUnits(qint64 bytes) {
    if (bytes >= 1000000000)
        return QStringLiteral("%1 GB").arg(double(bytes) / 1e9, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(std::max<qint64>(1, (bytes + 500000) / 1000000));
}

bool isDeep(const grk_image& image) {
    for (uint16_t c = 0; c < image.numcomps; ++c)
        if (image.comps[c].prec > 8)
            return true;
    return false;
}

} // namespace

DecodeBudget currentDecodeBudget() {
    if (const qint64 set = setBudget.load(); set > 0)
        return {set, 0};
    // What this process may take: the machine's free memory, or less where its
    // control group or its address-space limit leaves it less.
    const qint64 available = usableMemory();
    return {available / 4 * 3, available};
}

qint64 setDecodeBudget(qint64 bytes) {
    return setBudget.exchange(std::max<qint64>(bytes, 0));
}

qint64 reducedSide(uint32_t origin, uint32_t end, uint8_t reduce) {
    return ceilDiv(qint64(end) - origin, qint64(1) << std::min<int>(reduce, 32));
}

qint64 estimateDecodeBytes(const grk_image& image, const grk_header_info& header, uint8_t reduce) {
    qint64 samples = 0;
    for (uint16_t c = 0; c < image.numcomps; ++c) {
        const grk_image_comp& comp = image.comps[c];
        const uint32_t dx = std::max<uint32_t>(comp.dx, 1), dy = std::max<uint32_t>(comp.dy, 1);
        const qint64 w =
            reducedSide(uint32_t(ceilDiv(image.x0, dx)), uint32_t(ceilDiv(image.x1, dx)), reduce);
        const qint64 h =
            reducedSide(uint32_t(ceilDiv(image.y0, dy)), uint32_t(ceilDiv(image.y1, dy)), reduce);
        samples += std::max<qint64>(w, 0) * std::max<qint64>(h, 0);
    }
    // A palette turns its index component into a component per palette column.
    if (image.meta && image.meta->color.palette && image.numcomps > 0) {
        const grk_palette_data& palette = *image.meta->color.palette;
        const qint64 indexSamples = reducedSide(image.x0, image.x1, reduce) *
                                    reducedSide(image.y0, image.y1, reduce);
        samples += indexSamples * std::max(int(palette.num_channels) - 1, 0);
    }
    const bool tiled = qint64(header.t_grid_width) * header.t_grid_height > 1;
    const qint64 pixels =
        reducedSide(image.x0, image.x1, reduce) * reducedSide(image.y0, image.y1, reduce);
    const qint64 pictureBytesPerPixel = isDeep(image) ? 8 : 4;
    return samples * (tiled ? tiledBytesPerSample : oneTileBytesPerSample) +
           pixels * pictureBytesPerPixel + fixedBytes;
}

void checkDecodeBudget(const QString& path, const grk_image& image, qint64 estimate) {
    const DecodeBudget budget = currentDecodeBudget();
    if (estimate <= budget.bytes)
        return;
    const QString what =
        QStringLiteral("The JPEG 2000 file \"%1\" is %2 x %3 pixels in %4 component%5; decoding "
                       "it would take about %6, ")
            .arg(path)
            .arg(image.x1 - image.x0)
            .arg(image.y1 - image.y0)
            .arg(image.numcomps)
            .arg(image.numcomps == 1 ? QString() : QStringLiteral("s"))
            .arg(inUnits(estimate));
    const QString against =
        budget.freeBytes > 0
            ? QStringLiteral("more than the %1 this computer can spare of the %2 it has free.")
                  .arg(inUnits(budget.bytes), inUnits(budget.freeBytes))
            : QStringLiteral("more than the %1 this program allows one picture.")
                  .arg(inUnits(budget.bytes));
    raiseError(err::OutOfMemory, what + against);
}

} // namespace picbasket::jp2
