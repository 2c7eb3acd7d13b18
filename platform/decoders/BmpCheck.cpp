#include "platform/decoders/DataProof.h"
#include "platform/decoders/FormatChecks.h"

namespace picbasket::imagebox {

void checkBmp(const Bytes& b) {
    b.require(b.startsWith("BM"), "it does not start as a BMP");
    const qint64 offBits = b.le32(10), header = b.le32(14);
    b.require(header == 12 || (header >= 40 && header <= 124), "its header size is unknown");
    b.need(14, header, "its header ends too early");
    const bool os2 = header == 12;
    const qint64 w = os2 ? b.le16(18) : qint32(b.le32(18));
    const qint64 rawHeight = os2 ? b.le16(20) : qint32(b.le32(22));
    const int bpp = os2 ? b.le16(24) : b.le16(28);
    const qint64 compression = os2 ? 0 : b.le32(30);
    const qint64 h = rawHeight < 0 ? -rawHeight : rawHeight;
    b.checkSize(w, h);
    b.require(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32,
              "its bit depth is unknown");
    b.require(offBits >= 14 + header && offBits < b.size(), "its pixel offset is impossible");
    if (compression == 1 || compression == 2) {
        b.require((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4),
                  "its compression does not fit its depth");
        // The runs are followed to their end; a picture they cannot fill is cut short.
        const decoders::BmpRuns runs{offBits, w, h, compression == 2};
        decoders::requireProven(decoders::judgeBmpRuns(runs, decoders::walkBmpRuns(b, runs)));
        return;
    }
    b.require(compression == 0 || compression == 3 || compression == 6,
              "its compression is unknown");
    const qint64 stride = ((w * bpp + 31) / 32) * 4;
    b.need(offBits, stride * h, "its pixel data ends too early");
}

} // namespace picbasket::imagebox
