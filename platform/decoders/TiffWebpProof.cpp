#include "platform/decoders/TiffWebpProof.h"

#include <webp/decode.h>

#include <algorithm>

namespace picbasket::imagebox {

namespace {

// One strip or tile: its stored bytes and the pixels it must hold.
struct WebpStrile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint32_t width = 0, rows = 0;
};

template <typename Visit>
void forEachWebpStrile(const TiffHandle& handle, const TiffPageLayout& p, Visit visit) {
    TIFF* tif = handle.get();
    const uint32_t count = p.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const uint32_t rps = std::clamp<uint32_t>(p.rowsPerStrip, 1, p.height);
    const uint32_t perPlane = (p.height + rps - 1) / rps;
    const auto* bytes = reinterpret_cast<const uint8_t*>(handle.data().constData());
    const uint64_t size = uint64_t(handle.dataSize());
    for (uint32_t i = 0; i < count; ++i) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
        const uint64_t stored = TIFFGetStrileByteCountWithErr(tif, i, &error);
        if (error || offset > size || stored > size - offset)
            handle.fail("The TIFF data ends too early");
        WebpStrile s{bytes + offset, size_t(stored), p.width, 0};
        if (p.tiled) {
            s.width = p.tileWidth;
            s.rows = p.tileLength;
        } else {
            const uint32_t top = (i % perPlane) * rps;
            s.rows = top < p.height ? std::min(rps, p.height - top) : 0;
        }
        visit(s);
    }
}

uint32_t le32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void checkHeader(const TiffHandle& handle, const WebpStrile& s) {
    // A RIFF container states its own length: it must lie within the strip.
    if (s.size >= 12 && std::equal(s.data, s.data + 4, "RIFF") &&
        uint64_t(le32(s.data + 4)) + 8 > s.size)
        handle.fail("The TIFF data is too short for the page it describes: a WebP strip is cut "
                    "short");
    WebPBitstreamFeatures features;
    switch (WebPGetFeatures(s.data, s.size, &features)) {
    case VP8_STATUS_OK:
        break;
    case VP8_STATUS_NOT_ENOUGH_DATA:
        handle.fail("The TIFF data is too short for the page it describes: a WebP strip is cut "
                    "short");
    default:
        handle.fail("The TIFF data is damaged: a WebP strip has no WebP header");
    }
    if (uint32_t(features.width) != s.width || uint32_t(features.height) != s.rows)
        handle.fail(QStringLiteral("The TIFF data is damaged: a WebP strip of %1 x %2 pixels "
                                   "stands for %3 x %4")
                        .arg(features.width)
                        .arg(features.height)
                        .arg(s.width)
                        .arg(s.rows));
}

} // namespace

void checkTiffWebpHeaders(const TiffHandle& handle, const TiffPageLayout& p) {
    forEachWebpStrile(handle, p, [&](const WebpStrile& s) { checkHeader(handle, s); });
}

void proveTiffWebpData(const TiffHandle& handle, const TiffPageLayout& p) {
    forEachWebpStrile(handle, p, [&](const WebpStrile& s) {
        checkHeader(handle, s);
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config))
            handle.fail("The WebP decoder could not be started");
        // Scaled to a few pixels, every row goes through the rescaler as it is
        // decoded and none is kept.
        config.options.use_scaling = 1;
        config.options.scaled_width = int(std::min<uint32_t>(s.width, 8));
        config.options.scaled_height = int(std::min<uint32_t>(s.rows, 8));
        config.options.bypass_filtering = 1;
        config.options.no_fancy_upsampling = 1;
        config.output.colorspace = MODE_RGBA;
        const VP8StatusCode status = WebPDecode(s.data, s.size, &config);
        WebPFreeDecBuffer(&config.output);
        switch (status) {
        case VP8_STATUS_OK:
            break;
        case VP8_STATUS_NOT_ENOUGH_DATA:
            handle.fail("The TIFF data is too short for the page it describes: a WebP strip is "
                        "cut short");
        case VP8_STATUS_OUT_OF_MEMORY:
            handle.fail("The picture is too large for the memory this program may use.");
        default:
            handle.fail("The TIFF data is damaged: a WebP strip does not decode");
        }
    });
}

} // namespace picbasket::imagebox
