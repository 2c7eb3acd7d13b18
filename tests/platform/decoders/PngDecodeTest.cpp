#include "platform/decoders/FreeImageDecode.h"
#include "platform/decoders/PictureDecoder.h"
#include "platform/imagebox/ImageBox.h"

#include <FreeImage.h>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

// PNGs built chunk by chunk, read by the preview's box (samples kept) and by the
// shared load the load entry takes (8 bits a sample): the stored samples come out,
// whatever gamma the file states, and a transparent grey is keyed at its own value.
using namespace picbasket;

namespace {

uint32_t crc32Of(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray be32(uint32_t v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return be32(uint32_t(data.size())) + body + be32(crc32Of(body));
}

struct PngLayout {
    int width;
    int depth;
    int colourType;   // 0 grey, 2 RGB
    QByteArray row;   // the one row's packed samples, without its filter byte
    QByteArray extra; // chunks between IHDR and IDAT
};

QByteArray pngOf(const PngLayout& s) {
    QByteArray header = be32(uint32_t(s.width)) + be32(1);
    header += char(s.depth);
    header += char(s.colourType);
    header += QByteArray(3, '\0');
    // qCompress puts the length in front of a zlib stream.
    const QByteArray idat = qCompress(QByteArray(1, '\0') + s.row).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + s.extra +
           chunk("IDAT", idat) + chunk("IEND", {});
}

QByteArray gamma(uint32_t hundredThousandths) {
    return chunk("gAMA", be32(hundredThousandths));
}

QByteArray bytes16(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) {
        b += char(v >> 8);
        b += char(v & 0xFF);
    }
    return b;
}

struct PngCase {
    const char* name;
    PngLayout layout;
    std::vector<QRgba64> want; // straight alpha, 16 bits
};

QRgba64 grey16(int v, int a = 65535) {
    return qRgba64(quint16(v), quint16(v), quint16(v), quint16(a));
}
QRgba64 grey8(int v, int a = 255) {
    return grey16(v * 257, a * 257);
}

const PngCase Cases[] = {
    {"8-bit RGB with a gamma of 1.0 keeps its samples",
     {2, 8, 2, QByteArray("\x0a\x80\xfa\x40\x40\x40", 6), gamma(100000)},
     {qRgba64(10 * 257, 128 * 257, 250 * 257, 65535), grey8(64)}},
    {"16-bit grey with a gamma of 1.0 keeps its samples",
     {2, 16, 0, bytes16({0x8000, 0x1234}), gamma(100000)},
     {grey16(0x8000), grey16(0x1234)}},
    {"4-bit grey with a transparent 15 is clear where the samples are 15",
     {4, 4, 0, QByteArray("\xf0\x7f", 2), chunk("tRNS", bytes16({15}))},
     {grey8(255, 0), grey8(0), grey8(119), grey8(255, 0)}},
    {"2-bit grey with a transparent 1 keys the widened grey 85",
     {4, 2, 0, QByteArray("\x5f", 1), chunk("tRNS", bytes16({1}))},
     {grey8(85, 0), grey8(85, 0), grey8(255), grey8(255)}},
    {"a transparent grey past the depth's range keys nothing",
     {2, 4, 0, QByteArray("\xf0", 1), chunk("tRNS", bytes16({40}))},
     {grey8(255), grey8(0)}},
    {"16-bit RGB with a transparent colour and a gamma",
     {2, 16, 2, bytes16({0x1000, 0x2000, 0x3000, 0xFFFF, 0x0000, 0x8000}),
      gamma(100000) + chunk("tRNS", bytes16({0x1000, 0x2000, 0x3000}))},
     {qRgba64(0x1000, 0x2000, 0x3000, 0), qRgba64(0xFFFF, 0x0000, 0x8000, 0xFFFF)}},
};

QImage shownByBox(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("case.png");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ImageBox box;
    box.LoadFromFile(path);
    return box.image();
}

QImage shownBySharedLoad(const QByteArray& bytes) {
    const imagebox::FreeImageDib dib = decoders::decodeBitmap(bytes, FIF_PNG);
    return imagebox::pictureOfDib(dib.get(), imagebox::DeepSamples::Reduce);
}

// Compares at the picture's own depth: 16 bits where it kept them, else 8.
void expectSamples(const QImage& image, const PngCase& c, const char* route) {
    ASSERT_EQ(image.size(), QSize(c.layout.width, 1)) << c.name << " (" << route << ")";
    const bool deep = image.depth() == 64 || image.format() == QImage::Format_Grayscale16;
    const QImage straight = image.convertToFormat(QImage::Format_RGBA64);
    for (int x = 0; x < c.layout.width; ++x) {
        const QRgba64 got = reinterpret_cast<const QRgba64*>(straight.constScanLine(0))[x];
        QRgba64 want = c.want[size_t(x)];
        if (!deep)
            want = qRgba64(want.red8() * 257, want.green8() * 257, want.blue8() * 257,
                           want.alpha8() * 257);
        const bool clear = want.alpha() == 0;
        const bool same = clear ? got.alpha() == 0 : got == want;
        EXPECT_TRUE(same) << c.name << " (" << route << ") pixel " << x << ": got " << std::hex
                          << got.red() << "," << got.green() << "," << got.blue() << ","
                          << got.alpha() << " want " << want.red() << "," << want.green() << ","
                          << want.blue() << "," << want.alpha();
    }
}

} // namespace

TEST(PngStoredSamples, EveryRouteShowsTheFilesSamplesAndTransparency) {
    for (const PngCase& c : Cases) {
        const QByteArray bytes = pngOf(c.layout);
        expectSamples(shownByBox(bytes), c, "preview box");
        expectSamples(shownBySharedLoad(bytes), c, "shared load");
    }
}
