#include "engine/loading/LoadRoutes.h"
#include "core/AppError.h"
#include "core/RegularFile.h"
#include "core/modFileSystem.h"
#include "engine/jpeg2000/modJPEG2000.h"
#include "engine/loading/modBitmapPro.h"
#include "engine/loading/modFreeImage.h"
#include "platform/decoders/ImageFileCheck.h"
#include "platform/decoders/PnmCheck.h"
#include "platform/gdiplus/modGDIPlus.h"
#include "platform/imagebox/ExifOrientation.h"

#include <FreeImage.h>
#include <IL/il.h>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace picbasket {

namespace {

const QStringList& devilExtensions() {
    static const QStringList list{"psp",  "pic", "pix", "pxr", "raw", "dcx", "lif",
                                  "wal",  "mdl", "oil", "lmp", "sgi", "bw",  "rgb",
                                  "rgba", "act", "pal", "pbm", "pgm", "ppm", "mng"};
    return list;
}

const QStringList& jpeg2000Extensions() {
    static const QStringList list{"jp2", "j2k", "jpc", "j2c"};
    return list;
}

const QStringList& metafileExtensions() {
    static const QStringList list{"emf", "wmf"};
    return list;
}

const QStringList& gdiPlusExtensions() {
    static const QStringList list{"tiff", "tif", "gif", "jpeg", "jpg",
                                  "jpe",  "png", "bmp", "emf",  "wmf"};
    return list;
}

// Removes the temporary bitmap when a route that wrote it ends, however it ends.
// Errors of the removal are of no interest to anyone.
class TemporaryBitmap {
public:
    TemporaryBitmap() : path_(temporaryBitmapPath()) { QFile::remove(path_); }
    ~TemporaryBitmap() { QFile::remove(path_); }
    TemporaryBitmap(const TemporaryBitmap&) = delete;
    TemporaryBitmap& operator=(const TemporaryBitmap&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// One DevIL image name, deleted when the load is done with it.
class DevilImage {
public:
    DevilImage() {
        ilInit();
        ilGenImages(1, &name_);
        ilBindImage(name_);
    }
    ~DevilImage() { ilDeleteImages(1, &name_); }
    DevilImage(const DevilImage&) = delete;
    DevilImage& operator=(const DevilImage&) = delete;

private:
    ILuint name_ = 0;
};

// DevIL's readers trust what a file claims: a junk ".wal" frees memory twice, a
// junk ".mng" becomes a picture. Only the formats whose structure we check reach
// it, the portable maps and SGI images; a file of any other DevIL format is
// refused, since no check of ours could vouch for it. The bytes checked are the
// bytes decoded, with their DevIL type; none when refused.
std::optional<std::pair<QByteArray, ILenum>> checkedForDevIL(const QString& path) {
    const QString extension = fncGetFileExtension(path).toLower();
    const bool portableMap = extension == "pbm" || extension == "pgm" || extension == "ppm";
    const bool sgi =
        extension == "sgi" || extension == "bw" || extension == "rgb" || extension == "rgba";
    if (!portableMap && !sgi)
        return std::nullopt;
    QFile file(path);
    if (!openRegularFile(file))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (portableMap)
        return isCompletePnm(bytes) ? std::optional(std::pair(bytes, ILenum(IL_PNM)))
                                    : std::nullopt;
    try {
        imagebox::checkImageBytes(bytes, FIF_SGI);
        return std::pair(bytes, ILenum(IL_SGI));
    } catch (const AppError&) {
        return std::nullopt;
    }
}

// Decodes the DevIL file and writes it as the temporary bitmap.
bool devilToBitmap(const QString& path, const QString& bitmap) {
    const auto checked = checkedForDevIL(path);
    if (!checked || checked->first.size() > qint64(std::numeric_limits<ILuint>::max()))
        return false;
    DevilImage image;
    if (ilLoadL(checked->second, checked->first.constData(), ILuint(checked->first.size())) !=
        IL_TRUE)
        return false;
    const QByteArray target = QFile::encodeName(bitmap);
    return ilSave(IL_BMP, target.constData()) == IL_TRUE;
}

} // namespace

LoadRoute chooseLoadRoute(int32_t contentFormat, const QString& extension) {
    if (contentFormat == FIF_JP2 || contentFormat == FIF_J2K)
        return LoadRoute::Jpeg2000;
    if (contentFormat != FIF_UNKNOWN)
        return gdiPlusExtensions().contains(extension) ? LoadRoute::GdiPlus : LoadRoute::FreeImage;
    if (devilExtensions().contains(extension))
        return LoadRoute::DevIL;
    if (jpeg2000Extensions().contains(extension))
        return LoadRoute::Jpeg2000;
    if (metafileExtensions().contains(extension))
        return LoadRoute::GdiPlus;
    return LoadRoute::Nothing;
}

namespace {

// FreeImage's format probes look at their whole signature buffer even when the
// file is shorter: what a short read leaves is zeros, never stack garbage that
// could make a probe's answer differ from run to run.
unsigned streamRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    std::memset(buffer, 0, size_t(size) * count);
    return unsigned(std::fread(buffer, size, count, static_cast<std::FILE*>(handle)));
}

int streamSeek(fi_handle handle, long offset, int origin) {
    return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}

long streamTell(fi_handle handle) {
    return std::ftell(static_cast<std::FILE*>(handle));
}

} // namespace

int32_t fncContentFormatOfFile(const QString& path) {
    std::FILE* stream = openRegularStream(path);
    if (!stream)
        return FIF_UNKNOWN;
    FreeImageIO io{streamRead, nullptr, streamSeek, streamTell};
    const int32_t format = FreeImage_GetFileTypeFromHandle(&io, stream, 0);
    std::fclose(stream);
    return format;
}

QString temporaryBitmapPath() {
    return fncGetTempPath() + "4546643.bmp";
}

QImage loadThroughFreeImage(const QString& path, int32_t contentFormat, int32_t sizeMode,
                            int32_t maxW, int32_t maxH, OleColor backColour, int32_t& outW,
                            int32_t& outH) {
    // The name must still name a format FreeImage reads, as it always had to;
    // the decoder is the content's, since the route was chosen by it and the
    // name's decoder would see data it was never checked for.
    if (FreeImage_GetFIFFromFilename(QFile::encodeName(path).constData()) == FIF_UNKNOWN)
        return {};
    // A picture drawn into a box is decoded only as large as the box needs (a JPEG
    // reduced in its DCT), through the one decode and drawing the GDI+ stand-in's
    // thumbnails take, so the thumbnail does not depend on the file's name.
    if (sizeMode != sizemode::Original)
        return fncLoadBitmapAsGDIPlus(path, contentFormat, sizeMode, maxW, maxH, backColour, true,
                                      outW, outH);
    const QImage picture =
        imagebox::uprightPictureOfFile(fncLoadPictureAs(path, contentFormat), path);
    outW = picture.width();
    outH = picture.height();
    return picture;
}

QImage loadThroughDevIL(const QString& path, int32_t sizeMode, int32_t maxW, int32_t maxH,
                        OleColor backColour, int32_t& outW, int32_t& outH) {
    TemporaryBitmap temp;
    if (!devilToBitmap(path, temp.path()))
        return {};
    return fncLoadPictureGDIPlus(temp.path(), sizeMode, maxW, maxH, backColour, true, outW, outH);
}

namespace {

// One sample laid over the back colour's: value and back of 0..65535, alpha too.
inline quint16 over(quint16 value, quint16 back, quint16 alpha) {
    return quint16((quint32(value) * alpha + quint32(back) * (65535u - alpha) + 32767u) / 65535u);
}

// The load entry's pictures are opaque: a JPEG 2000 picture's alpha is laid on the
// back colour at its own size as it is when drawn into a box, so the thumbnail
// shows what the full picture does. Deep samples stay deep.
QImage onBackColour(const QImage& picture, OleColor backColour) {
    if (!picture.hasAlphaChannel())
        return picture;
    const bool deep = picture.depth() > 32;
    const QImage straight = picture.convertToFormat(QImage::Format_RGBA64);
    QImage opaque(picture.size(), deep ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    if (straight.isNull() || opaque.isNull())
        raiseError(err::OutOfMemory);
    const QColor colour = oleToQColor(backColour);
    const quint16 back[3] = {quint16(colour.red() * 257), quint16(colour.green() * 257),
                             quint16(colour.blue() * 257)};
    // RGBX64 holds four samples a pixel (the fourth opaque), RGB888 three bytes.
    const int step = deep ? 4 : 3;
    for (int y = 0; y < straight.height(); ++y) {
        const auto* from = reinterpret_cast<const quint16*>(straight.constScanLine(y));
        auto* deepRow = reinterpret_cast<quint16*>(opaque.scanLine(y));
        uchar* row = opaque.scanLine(y);
        for (int x = 0; x < straight.width(); ++x, from += 4) {
            for (int i = 0; i < 3; ++i) {
                const quint16 v = over(from[i], back[i], from[3]);
                if (deep)
                    deepRow[step * x + i] = v;
                else
                    row[step * x + i] = uchar((v + 128) / 257);
            }
            if (deep)
                deepRow[step * x + 3] = 65535;
        }
    }
    opaque.setDotsPerMeterX(picture.dotsPerMeterX());
    opaque.setDotsPerMeterY(picture.dotsPerMeterY());
    return opaque;
}

} // namespace

QImage loadThroughJpeg2000(AxImage& control, const QString& path, const QString& extension,
                           int32_t sizeMode, int32_t maxW, int32_t maxH, OleColor backColour,
                           int32_t& outW, int32_t& outH) {
    // A thumbnail asks for no more resolution than its box shows.
    const QSize box = sizeMode == sizemode::Original ? QSize() : QSize(maxW, maxH);
    const QImage decoded = fncLoadJPEG2000(control, 0, path, extension, box);
    if (decoded.isNull())
        return {};
    // Drawn into the box by the scaler the GDI+ stand-in draws files with, the
    // picture's alpha laid on the back colour as it is scaled; a bitmap file on the
    // way would drop the alpha and show the colours under it.
    const QImage picture = sizeMode == sizemode::Original
                               ? onBackColour(decoded, backColour)
                               : fncResizePicture(decoded, sizeMode, maxW, maxH, backColour);
    if (!picture.isNull()) {
        outW = control.LoadedImageSize().width();
        outH = control.LoadedImageSize().height();
    }
    return picture;
}

QImage fncLoadStoredJpeg2000(const QString& path) {
    const QString extension = fncGetFileExtension(path).toLower();
    if (!fncIsRegularFile(path))
        return {};
    const int32_t content = fncContentFormatOfFile(path);
    if (chooseLoadRoute(content, extension) != LoadRoute::Jpeg2000)
        return {};
    AxImage& control = AxImage::instance();
    const QString told = control.FormatFromExtension(extension) != AxImage::FormatUnknown
                             ? extension
                             : QStringLiteral("jp2");
    return fncLoadJPEG2000(control, 0, path, told);
}

} // namespace picbasket
