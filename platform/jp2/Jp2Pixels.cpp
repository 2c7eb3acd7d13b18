#include "platform/jp2/Jp2Pixels.h"

#include "core/AppError.h"
#include "platform/jp2/Jp2Parallel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace picbasket::jp2 {

namespace {

// One decoded channel: where its samples are and how to read them.
struct Channel {
    const int32_t* data = nullptr;
    uint32_t width = 0, height = 0, stride = 0;
    uint32_t dx = 1, dy = 1;
    int precision = 8;
    bool isSigned = false;
    uint16_t type = GRK_CHANNEL_TYPE_COLOUR;
    uint16_t association = 0;
};

// How the colour channels make RGB.
enum class ColourModel { Grey, Rgb, Sycc, Esycc, Cmyk };

// Which channels make the picture: grey, R, G, B, the YCC triple or the four inks,
// and an optional alpha.
struct Roles {
    std::vector<const Channel*> colour;
    const Channel* alpha = nullptr;
    bool premultiplied = false;
    ColourModel model = ColourModel::Grey;
};

[[noreturn]] void unsupported(const QString& what) {
    raiseError(err::InvalidPicture,
               QStringLiteral("The JPEG 2000 image cannot be shown: %1").arg(what));
}

const grk_palette_data* pendingPalette(const grk_image& image) {
    if (image.paletteApplied_ || !image.meta || !image.meta->color.palette)
        return nullptr;
    return image.meta->color.palette;
}

Channel channelFromComponent(const grk_image_comp& comp) {
    Channel ch;
    ch.data = comp.data;
    ch.width = comp.w;
    ch.height = comp.h;
    ch.stride = comp.stride;
    ch.dx = comp.dx;
    ch.dy = comp.dy;
    ch.precision = comp.prec;
    ch.isSigned = comp.sgnd;
    ch.type = static_cast<uint16_t>(comp.type);
    ch.association = static_cast<uint16_t>(comp.association);
    return ch;
}

std::vector<Channel> collectChannels(const grk_image& image) {
    std::vector<Channel> channels;
    // The library expands a palette while decoding; one left unexpanded would show
    // indexes instead of colours.
    if (pendingPalette(image))
        unsupported(QStringLiteral("its palette could not be applied"));
    for (uint16_t c = 0; c < image.numcomps; ++c)
        channels.push_back(channelFromComponent(image.comps[c]));
    return channels;
}

bool isOpacity(const Channel& ch) {
    return ch.type == GRK_CHANNEL_TYPE_OPACITY || ch.type == GRK_CHANNEL_TYPE_PREMULTIPLIED_OPACITY;
}

// Colour channels in the order their associations give (1 = red or grey).
void orderByAssociation(std::vector<const Channel*>& colour) {
    std::stable_sort(colour.begin(), colour.end(), [](const Channel* a, const Channel* b) {
        const auto key = [](const Channel* c) {
            return c->association >= 1 && c->association <= 3 ? c->association : 100;
        };
        return key(a) < key(b);
    });
}

// A colour profile states its colour space in bytes 16 to 19 of its header.
bool hasCmykProfile(const grk_image& image) {
    if (!image.meta || !image.meta->color.icc_profile_buf || image.meta->color.icc_profile_len < 20)
        return false;
    return std::equal(image.meta->color.icc_profile_buf + 16,
                      image.meta->color.icc_profile_buf + 20, "CMYK");
}

bool isCmyk(const grk_image& image) {
    return image.color_space == GRK_CLRSPC_CMYK || hasCmykProfile(image);
}

// Three components whose second and third are sampled every two columns (and
// every row or every two), the first at every position, with no colour stated:
// luma and chroma, as the reference decoders take them. Held as RGB they would
// show a pink picture.
bool isUnstatedYcc(const grk_image& image) {
    if (image.color_space != GRK_CLRSPC_UNKNOWN || image.numcomps != 3)
        return false;
    const grk_image_comp* c = image.comps;
    return c[0].dx == 1 && c[0].dy == 1 && c[1].dx == 2 && c[2].dx == 2 && c[1].dy == c[2].dy &&
           (c[1].dy == 1 || c[1].dy == 2);
}

ColourModel colourModelOf(const grk_image& image, size_t colourChannels) {
    if (colourChannels < 3)
        return ColourModel::Grey;
    if (colourChannels >= 4 && isCmyk(image))
        return ColourModel::Cmyk;
    if (image.color_space == GRK_CLRSPC_SYCC || isUnstatedYcc(image))
        return ColourModel::Sycc;
    if (image.color_space == GRK_CLRSPC_EYCC)
        return ColourModel::Esycc;
    return ColourModel::Rgb;
}

Roles assignRoles(const std::vector<Channel>& channels, const grk_image& image) {
    Roles roles;
    for (const Channel& ch : channels) {
        if (isOpacity(ch) && !roles.alpha) {
            roles.alpha = &ch;
            roles.premultiplied = ch.type == GRK_CHANNEL_TYPE_PREMULTIPLIED_OPACITY;
        } else if (!isOpacity(ch)) {
            roles.colour.push_back(&ch);
        }
    }
    orderByAssociation(roles.colour);
    if (roles.colour.empty())
        unsupported(QStringLiteral("it has no colour channel"));
    roles.model = colourModelOf(image, roles.colour.size());
    if (roles.model == ColourModel::Cmyk) {
        roles.colour.resize(4);
        return roles;
    }
    // Without channel definitions, two channels are grey and alpha, four are RGB and
    // alpha; of more, the first four are shown so.
    if (!roles.alpha && (roles.colour.size() == 2 || roles.colour.size() >= 4)) {
        const size_t kept = roles.colour.size() == 2 ? 1 : 3;
        roles.alpha = roles.colour[kept];
    }
    roles.colour.resize(roles.colour.size() >= 3 ? 3 : 1);
    return roles;
}

// Marks an output column (or row) before a sub-sampled channel's first sample.
constexpr uint32_t noSample = UINT32_MAX;

// For every output column (or row), the index of the channel's sample at or before
// it on the reference grid (a channel sub-sampled by step holds one sample every
// step positions, from its first multiple of step). Columns before the first
// sample have none: they show the sample value 0, as the reference decoders
// bring sub-sampled components to the image's grid.
std::vector<uint32_t> sampleIndexes(uint32_t origin, uint32_t count, uint32_t step,
                                    uint32_t samples) {
    std::vector<uint32_t> index(count);
    const uint32_t first = (origin + step - 1) / step;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = (origin + i) / step;
        index[i] = at >= first ? std::min(at - first, samples - 1) : noSample;
    }
    return index;
}

// Reads one channel on the image's full grid, as unsigned values of its precision.
class Sampler {
public:
    Sampler(const Channel& ch, const grk_image& image, uint32_t width, uint32_t height)
        : ch_(ch), columns_(sampleIndexes(image.x0, width, ch.dx, ch.width)),
          rows_(sampleIndexes(image.y0, height, ch.dy, ch.height)),
          offset_(ch.isSigned ? 1 << (ch.precision - 1) : 0), max_((1 << ch.precision) - 1) {}

    int32_t at(uint32_t x, uint32_t y) const {
        const uint32_t row = rows_[y], column = columns_[x];
        const int32_t stored = row == noSample || column == noSample
                                   ? 0
                                   : ch_.data[static_cast<size_t>(row) * ch_.stride + column];
        return std::clamp(stored + offset_, 0, max_);
    }
    int32_t max() const { return max_; }
    int precision() const { return ch_.precision; }

private:
    const Channel& ch_;
    std::vector<uint32_t> columns_, rows_;
    int32_t offset_, max_;
};

// Scales a value of 0..fromMax to 0..toMax, rounded.
inline uint32_t rescale(int32_t v, int32_t fromMax, uint32_t toMax) {
    if (static_cast<uint32_t>(fromMax) == toMax)
        return static_cast<uint32_t>(v);
    return static_cast<uint32_t>(
        (static_cast<uint64_t>(v) * toMax + static_cast<uint32_t>(fromMax) / 2) /
        static_cast<uint32_t>(fromMax));
}

// sYCC to RGB (the full-range conversion), on values of the luma's precision.
void syccToRgb(int32_t y, int32_t cb, int32_t cr, int32_t max, int32_t rgb[3]) {
    const double half = (max + 1) / 2.0;
    const double b = cb - half, r = cr - half;
    const double out[3] = {y + 1.402 * r, y - 0.344136 * b - 0.714136 * r, y + 1.772 * b};
    for (int i = 0; i < 3; ++i)
        rgb[i] =
            static_cast<int32_t>(std::clamp(std::nearbyint(out[i]), 0.0, static_cast<double>(max)));
}

// e-sYCC to RGB on values of the luma's precision, as the reference decoders
// convert it: the chroma centred on zero, the extended-range matrix, clamped.
void esyccToRgb(int32_t y, int32_t cb, int32_t cr, int32_t max, int32_t rgb[3]) {
    const double half = (max + 1) / 2.0;
    const double b = cb - half, r = cr - half;
    const double out[3] = {y - 0.0000368 * b + 1.40199 * r,
                           1.0003 * y - 0.344125 * b - 0.7141128 * r,
                           0.999823 * y + 1.77204 * b - 0.000008 * r};
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<int32_t>(
            std::clamp(std::floor(out[i] + 0.5), 0.0, static_cast<double>(max)));
}

QImage::Format outputFormat(const Roles& roles, bool deep) {
    if (roles.colour.size() == 1 && !roles.alpha)
        return deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8;
    if (!roles.alpha)
        return deep ? QImage::Format_RGBX64 : QImage::Format_RGB888;
    if (roles.premultiplied)
        return deep ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied;
    return deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
}

// Fills the QImage from the samplers; channelsOut is 1 (grey) or 4 (R, G, B, A).
class PixelWriter {
public:
    PixelWriter(QImage& out, bool deep)
        : bits_(out.bits()), bytesPerLine_(out.bytesPerLine()), format_(out.format()),
          top_(deep ? 65535u : 255u) {}

    // rgba[3] is the opacity, top() when the image has no alpha.
    void put(uint32_t x, uint32_t y, const uint32_t rgba[4]) const {
        uchar* row = bits_ + static_cast<qsizetype>(y) * bytesPerLine_;
        switch (format_) {
        case QImage::Format_Grayscale8:
            row[x] = static_cast<uchar>(rgba[0]);
            break;
        case QImage::Format_Grayscale16:
            reinterpret_cast<quint16*>(row)[x] = static_cast<quint16>(rgba[0]);
            break;
        case QImage::Format_RGB888:
            for (uint32_t i = 0; i < 3; ++i)
                row[x * 3 + i] = static_cast<uchar>(rgba[i]);
            break;
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            reinterpret_cast<QRgb*>(row)[x] =
                qRgba(int(rgba[0]), int(rgba[1]), int(rgba[2]), int(rgba[3]));
            break;
        default: {
            auto* px = reinterpret_cast<quint16*>(row) + x * 4;
            for (int i = 0; i < 4; ++i)
                px[i] = static_cast<quint16>(rgba[i]);
        }
        }
    }
    uint32_t top() const { return top_; }

private:
    uchar* bits_;
    qsizetype bytesPerLine_;
    QImage::Format format_;
    uint32_t top_;
};

// Colour channels as YCC on the luma's precision, converted to RGB of 0..top.
void yccPixel(const std::vector<Sampler>& colour, ColourModel model, uint32_t top, uint32_t x,
              uint32_t y, uint32_t* px) {
    const int32_t max = colour[0].max();
    const auto onLuma = [&](int i) {
        return static_cast<int32_t>(
            rescale(colour[i].at(x, y), colour[i].max(), static_cast<uint32_t>(max)));
    };
    int32_t rgb[3];
    if (model == ColourModel::Sycc)
        syccToRgb(colour[0].at(x, y), onLuma(1), onLuma(2), max, rgb);
    else
        esyccToRgb(colour[0].at(x, y), onLuma(1), onLuma(2), max, rgb);
    for (int i = 0; i < 3; ++i)
        px[i] = rescale(rgb[i], max, top);
}

// C, M, Y and K inks to RGB of 0..top: each colour is its ink's complement
// darkened by the black ink, as CMYK TIFF and JPEG pictures are shown.
void cmykPixel(const std::vector<Sampler>& inks, uint32_t top, uint32_t x, uint32_t y,
               uint32_t* px) {
    const auto paper = [&](int i) {
        return uint64_t(top - rescale(inks[i].at(x, y), inks[i].max(), top));
    };
    const uint64_t unblack = paper(3);
    for (int i = 0; i < 3; ++i)
        px[i] = static_cast<uint32_t>((paper(i) * unblack + top / 2) / top);
}

// One output pixel (R, G, B, A) scaled to 0..top; grey is repeated in R, G and B.
// Each channel is scaled by its own precision.
std::array<uint32_t, 4> pixelAt(const std::vector<Sampler>& colour,
                                const std::optional<Sampler>& alpha, ColourModel model,
                                uint32_t top, uint32_t x, uint32_t y) {
    std::array<uint32_t, 4> px{0, 0, 0, top};
    if (alpha)
        px[3] = rescale(alpha->at(x, y), alpha->max(), top);
    switch (model) {
    case ColourModel::Grey:
        px[0] = px[1] = px[2] = rescale(colour[0].at(x, y), colour[0].max(), top);
        break;
    case ColourModel::Rgb:
        for (int i = 0; i < 3; ++i)
            px[i] = rescale(colour[i].at(x, y), colour[i].max(), top);
        break;
    case ColourModel::Sycc:
    case ColourModel::Esycc:
        yccPixel(colour, model, top, x, y, px.data());
        break;
    case ColourModel::Cmyk:
        cmykPixel(colour, top, x, y, px.data());
        break;
    }
    return px;
}

} // namespace

void checkDecodable(const grk_image& image) {
    if (image.x1 <= image.x0 || image.y1 <= image.y0)
        unsupported(QStringLiteral("it has no pixels"));
    if (!isWithinImageLimits(image.x1 - image.x0, image.y1 - image.y0))
        unsupported(QStringLiteral("it is too large (%1 x %2)")
                        .arg(image.x1 - image.x0)
                        .arg(image.y1 - image.y0));
    if (image.numcomps < 1 || !image.comps)
        unsupported(QStringLiteral("it has no components"));
    for (uint16_t c = 0; c < image.numcomps; ++c) {
        const grk_image_comp& comp = image.comps[c];
        if (comp.prec < 1 || comp.prec > 16)
            unsupported(QStringLiteral("a component has %1 bits").arg(comp.prec));
        if (comp.dx < 1 || comp.dy < 1)
            unsupported(QStringLiteral("a component has an invalid sub-sampling"));
    }
    if (const grk_palette_data* pal = pendingPalette(image))
        for (int c = 0; c < pal->num_channels; ++c)
            if (pal->channel_prec && (pal->channel_prec[c] < 1 || pal->channel_prec[c] > 16))
                unsupported(
                    QStringLiteral("a palette column has %1 bits").arg(pal->channel_prec[c]));
}

QImage imageFromComponents(const grk_image& image) {
    checkDecodable(image);
    const std::vector<Channel> channels = collectChannels(image);
    for (const Channel& ch : channels)
        if (!ch.data || ch.width == 0 || ch.height == 0 || ch.precision < 1 || ch.precision > 16)
            unsupported(QStringLiteral("a component was not decoded"));
    const Roles roles = assignRoles(channels, image);
    const uint32_t width = image.x1 - image.x0, height = image.y1 - image.y0;

    std::vector<Sampler> samplers;
    for (const Channel* ch : roles.colour)
        samplers.emplace_back(*ch, image, width, height);
    std::optional<Sampler> alpha;
    if (roles.alpha)
        alpha.emplace(*roles.alpha, image, width, height);
    bool deep = roles.alpha && roles.alpha->precision > 8;
    for (const Channel* ch : roles.colour)
        deep = deep || ch->precision > 8;

    QImage out(static_cast<int>(width), static_cast<int>(height), outputFormat(roles, deep));
    if (out.isNull())
        raiseError(err::OutOfMemory,
                   QStringLiteral("Not enough memory for a %1 x %2 image").arg(width).arg(height));
    PixelWriter writer(out, deep);
    forRowChunks(static_cast<int>(height), [&](int first, int last) {
        for (auto y = static_cast<uint32_t>(first); y < static_cast<uint32_t>(last); ++y)
            for (uint32_t x = 0; x < width; ++x)
                writer.put(x, y, pixelAt(samplers, alpha, roles.model, writer.top(), x, y).data());
    });
    return out;
}

} // namespace picbasket::jp2
