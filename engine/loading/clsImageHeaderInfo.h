#pragma once
#include <QString>
#include <cstdint>

class QFile;

namespace picbasket {

// Reads width, height, bits per pixel, resolution and the grey flag of GIF, BMP,
// JPEG (baseline frames), little-endian TIFF and PNG files from their headers,
// without decoding pixels. One instance serves one file; the values stay as the
// last read left them. Widths and heights are kept in 32 bits, so large images and
// top-down BMPs give their true size; a size past the image limits (core/
// ImageLimits.h), which every decoder refuses, is no size at all.
class clsImageHeaderInfo {
public:
    // Width, height and bits per pixel of a GIF or BMP (the old 12-byte BMP header
    // with its 16-bit fields too); zeros for anything else and for a BMP whose
    // header gives no size. dpi and the grey flag are left as they were. A file that
    // cannot be opened raises AppError (53 missing, 70 not readable) saying why in
    // plain words ("It is not a regular file.").
    void ReadGIF_BMP_Header(const QString& fileName);
    // All five values of a little-endian TIFF, a JPEG (any start-of-frame kind) or
    // a PNG. False when the file is missing, empty or of another kind, when its
    // header is damaged or impossible (a PNG bit depth its colour type does not
    // allow) or gives no size (the values read up to there stay); True only with
    // the size the file states. Never raises.
    bool ReadJPEG_TIFF_PNG_Header(const QString& fileName);

    int16_t dpi() const { return dpi_; }
    bool IsGray() const { return gray_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint8_t BitsPerPixel() const { return bitsPerPixel_; }

private:
    void readBmp(const QByteArray& head);
    bool readTiff(QFile& file);
    bool readJpeg(QFile& file);
    bool readPng(QFile& file);
    bool readJpegFrame(int marker, const QByteArray& data);
    bool readJpegDensity(const QByteArray& data);
    bool readPngHeader(const QByteArray& data);
    bool readPngDensity(const QByteArray& data);

    int32_t height_ = 0;
    int32_t width_ = 0;
    int16_t dpi_ = 0;
    uint8_t bitsPerPixel_ = 0;
    bool gray_ = false;
};

} // namespace picbasket
