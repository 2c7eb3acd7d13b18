#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

namespace {

// An icon image stored as a device-independent bitmap: the header, the palette,
// the colour rows and the one-bit mask rows, all inside the entry.
void checkIconBitmap(const Bytes& b, qint64 at, qint64 length) {
    b.require(b.le32(at) == 40, "an icon image has an unknown header");
    const qint64 w = qint32(b.le32(at + 4)), doubled = qint32(b.le32(at + 8));
    const int bpp = b.le16(at + 14);
    const qint64 colours = b.le32(at + 32);
    b.require(doubled > 0 && doubled % 2 == 0, "an icon image has an impossible height");
    const qint64 h = doubled / 2;
    b.checkSize(w, h);
    b.require(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32,
              "an icon image has an unknown bit depth");
    b.require(b.le32(at + 16) == 0, "an icon image is compressed");
    b.require(colours <= 256, "an icon palette is too large");
    const qint64 palette = bpp <= 8 ? 4 * (colours ? colours : qint64(1) << bpp) : 0;
    const qint64 rows = ((w * bpp + 31) / 32) * 4 * h, mask = ((w + 31) / 32) * 4 * h;
    b.require(40 + palette + rows + mask <= length, "an icon image ends too early");
}

bool isPngImage(const QByteArray& data, qint64 at, qint64 length) {
    return length >= 8 && data.mid(at, 8) == QByteArray("\x89PNG\r\n\x1A\n", 8);
}

} // namespace

QList<QByteArray> iconPngImages(const QByteArray& data) {
    const Bytes b(data, "icon");
    QList<QByteArray> pngs;
    const int count = b.le16(4);
    for (int i = 0; i < count; ++i) {
        const qint64 entry = 6 + qint64(i) * 16;
        const qint64 length = b.le32(entry + 8), at = b.le32(entry + 12);
        if (isPngImage(data, at, length))
            pngs.append(data.mid(at, length));
    }
    return pngs;
}

void checkIco(const QByteArray& data, const Bytes& b) {
    b.require(b.le16(0) == 0 && (b.le16(2) == 1 || b.le16(2) == 2), "it does not start as an icon");
    const int count = b.le16(4);
    b.require(count >= 1, "it holds no image");
    b.need(6, qint64(count) * 16, "its directory ends too early");
    for (int i = 0; i < count; ++i) {
        const qint64 entry = 6 + qint64(i) * 16;
        const qint64 length = b.le32(entry + 8), at = b.le32(entry + 12);
        b.require(at >= 6 + qint64(count) * 16, "an icon image overlaps the directory");
        b.need(at, length, "an icon image ends too early");
        if (isPngImage(data, at, length))
            checkPng(Bytes(data.mid(at, length), "PNG"));
        else
            checkIconBitmap(b, at, length);
    }
}

} // namespace picbasket::imagebox
