#include "platform/decoders/DataProof.h"

#include "core/AppError.h"
#include "platform/decoders/DecoderDamage.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace picbasket::decoders {

namespace {

QString cutShort(const char* format, qint64 width, qint64 height) {
    return QStringLiteral("The %1 file is damaged: it is cut short (its data cannot fill the "
                          "%2 x %3 picture its header states)")
        .arg(QLatin1String(format))
        .arg(width)
        .arg(height);
}

uint32_t be16(const QByteArray& b, qint64 at) {
    return uint32_t(uint8_t(b[at])) << 8 | uint32_t(uint8_t(b[at + 1]));
}
uint32_t be32(const QByteArray& b, qint64 at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}

} // namespace

void requireProven(const std::optional<QString>& refusal) {
    if (refusal)
        raiseError(err::Unexpected, *refusal);
}

// ---- BMP run-length data --------------------------------------------------------

qint64 walkBmpRuns(const imagebox::Bytes& b, const BmpRuns& runs) {
    const qint64 w = runs.width, h = runs.height;
    const qint64 rowPixels = runs.fourBit ? ((w * 4 + 31) / 32) * 8 : ((w * 8 + 31) / 32) * 4;
    qint64 at = runs.offset, x = 0, y = 0, drawn = 0;
    auto draw = [&](qint64 count) {
        b.require(y < h && x + count <= rowPixels, "its pixel data runs outside the image");
        // Pixels in the row's padding fill nothing.
        drawn += std::max<qint64>(0, std::min(x + count, w) - x);
        x += count;
    };
    while (true) {
        const int count = b.u8(at), code = b.u8(at + 1);
        at += 2;
        if (count > 0) {
            draw(count);
            continue;
        }
        if (code == 0) {
            x = 0;
            ++y;
            b.require(y <= h, "its pixel data runs outside the image");
        } else if (code == 1) {
            return drawn;
        } else if (code == 2) {
            x += b.u8(at);
            y += b.u8(at + 1);
            b.require(y <= h && x <= rowPixels, "its pixel data runs outside the image");
            at += 2;
        } else {
            draw(code);
            at += runs.fourBit ? ((code + 3) / 4) * 2 : ((code + 1) / 2) * 2;
        }
        b.need(at, 0, "its pixel data ends too early");
    }
}

std::optional<QString> judgeBmpRuns(const BmpRuns& runs, qint64 drawn) {
    // Bytes of the decoded picture, and of the part of it no run drew.
    const int bits = runs.fourBit ? 4 : 8;
    const qint64 rowBytes = ((runs.width * bits + 31) / 32) * 4;
    if (rowBytes * runs.height <= ProofPictureBytes)
        return std::nullopt;
    const qint64 undrawn = (runs.width * runs.height - drawn) * bits / 8;
    if (undrawn <= ProofPictureBytes)
        return std::nullopt;
    return cutShort("BMP", runs.width, runs.height);
}

std::optional<QString> proveBmpData(const QByteArray& bytes, const BmpRuns& runs) {
    const int bits = runs.fourBit ? 4 : 8;
    if (((runs.width * bits + 31) / 32) * 4 * runs.height <= ProofPictureBytes)
        return std::nullopt;
    const imagebox::Bytes b(bytes, "BMP");
    return judgeBmpRuns(runs, walkBmpRuns(b, runs));
}

// ---- PNG ------------------------------------------------------------------------

namespace {

// The most bytes deflate gives for one stored byte: a 258-byte match coded in two
// bits, a length code and a distance code of one bit each.
constexpr qint64 DeflateRatio = 1032;

qint64 filteredBytes(qint64 width, qint64 height, qint64 bitsPerPixel) {
    if (width <= 0 || height <= 0)
        return 0;
    return height * (1 + (width * bitsPerPixel + 7) / 8);
}

} // namespace

std::optional<QString> provePngData(const QByteArray& bytes) {
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    const qint64 w = be32(bytes, 16), h = be32(bytes, 20);
    const int depth = uint8_t(bytes[24]), colourType = uint8_t(bytes[25]);
    const bool interlaced = uint8_t(bytes[28]) == 1;
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const qint64 bitsPerPixel = qint64(channels) * depth;
    if (w <= 0 || h <= 0 || bitsPerPixel <= 0 ||
        w * h * std::max<qint64>(1, bitsPerPixel / 8) <= ProofPictureBytes)
        return std::nullopt;
    qint64 rows = 0;
    if (!interlaced) {
        rows = filteredBytes(w, h, bitsPerPixel);
    } else {
        // The seven passes: first column and row, and their steps.
        static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass)
            rows += filteredBytes((w - p[0] + p[2] - 1) / p[2], (h - p[1] + p[3] - 1) / p[3],
                                  bitsPerPixel);
    }
    qint64 data = 0;
    for (qint64 at = 8; at + 8 <= bytes.size();) {
        const qint64 length = be32(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT")
            data += std::min<qint64>(length, bytes.size() - at - 8);
        if (type == "IEND" || length > bytes.size() - at - 12)
            break;
        at += 12 + length;
    }
    if (data * DeflateRatio + 4096 >= rows)
        return std::nullopt;
    return cutShort("PNG", w, h);
}

// ---- JPEG -----------------------------------------------------------------------

namespace {

struct JpegFrame {
    qint64 width = 0, height = 0;
    int components = 0;
    qint64 blocks = 0;       // 8 x 8 blocks of every component
    qint64 entropyBytes = 0; // of every scan
    qint64 firstScan = -1;   // where the first scan's data starts
    bool arithmetic = false, progressive = false, read = false;
};

bool isFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void readFrameHeader(const QByteArray& b, qint64 at, int marker, JpegFrame& f) {
    const qint64 length = be16(b, at + 2);
    f.height = be16(b, at + 5);
    f.width = be16(b, at + 7);
    f.components = uint8_t(b[at + 9]);
    if (length < 8 + 3 * f.components || at + 2 + length > b.size() || f.components == 0)
        return;
    int hMax = 1, vMax = 1;
    for (int c = 0; c < f.components; ++c) {
        const int sampling = uint8_t(b[at + 11 + 3 * c]);
        hMax = std::max(hMax, sampling >> 4);
        vMax = std::max(vMax, sampling & 15);
    }
    for (int c = 0; c < f.components; ++c) {
        const int sampling = uint8_t(b[at + 11 + 3 * c]);
        const qint64 h = std::max(1, sampling >> 4), v = std::max(1, sampling & 15);
        const qint64 cw = (f.width * h + hMax - 1) / hMax, ch = (f.height * v + vMax - 1) / vMax;
        f.blocks += ((cw + 7) / 8) * ((ch + 7) / 8);
    }
    f.arithmetic = marker >= 0xC9;
    f.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    f.read = true;
}

// The frame, and with `scans` the length of every scan's entropy-coded data
// (restart markers counted in; a scan's data ends at the first other marker).
JpegFrame readJpegFrame(const QByteArray& b, bool scans) {
    JpegFrame f;
    const char* data = b.constData();
    const qint64 size = b.size();
    qint64 at = 2;
    while (at + 4 <= size) {
        if (uint8_t(data[at]) != 0xFF)
            break;
        const int marker = uint8_t(data[at + 1]);
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9)
            break;
        const qint64 length = be16(b, at + 2);
        if (isFrameMarker(marker) && !f.read)
            readFrameHeader(b, at, marker, f);
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        const qint64 start = std::min(at, size);
        if (f.firstScan < 0)
            f.firstScan = start;
        if (!scans)
            break;
        while (at + 1 < size) {
            const void* next = std::memchr(data + at, 0xFF, size_t(size - at - 1));
            if (!next) {
                at = size;
                break;
            }
            at = static_cast<const char*>(next) - data;
            const int follower = uint8_t(data[at + 1]);
            if (follower != 0 && !(follower >= 0xD0 && follower <= 0xD7) && follower != 0xFF)
                break;
            ++at;
        }
        f.entropyBytes += std::min(at, size) - start;
    }
    return f;
}

struct ProofErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool damaged = false;
};

[[noreturn]] void proofErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<ProofErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void proofMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ProofErrors*>(info->err);
    if (level < 0 && imagebox::isJpegDamageWarning(info->err->msg_code))
        errors->damaged = true;
}

// Decodes the whole file once, reduced by eight, one row kept at a time: true
// when every scan held its data.
bool decodesWhole(const QByteArray& bytes) {
    jpeg_decompress_struct info{};
    ProofErrors errors;
    std::vector<JSAMPLE> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = proofErrorExit;
    errors.base.emit_message = proofMessage;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&info);
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    while (info.output_scanline < info.output_height && !errors.damaged) {
        JSAMPROW out = row.data();
        jpeg_read_scanlines(&info, &out, 1);
    }
    if (!errors.damaged)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !errors.damaged;
}

} // namespace

std::optional<QString> proveJpegData(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xD8"))
        return std::nullopt;
    const JpegFrame frame = readJpegFrame(bytes, false);
    if (!frame.read)
        return std::nullopt;
    // The decoded picture, and the coefficients a progressive decode holds whole.
    const qint64 picture =
        std::max<qint64>(frame.width * frame.height * frame.components, frame.blocks * 128);
    if (picture <= ProofPictureBytes || frame.firstScan < 0)
        return std::nullopt;
    // Eight bytes a block after the first scan starts is as much data as real photos
    // hold (the TIFF pages' eighth): such a file is not walked.
    if ((bytes.size() - frame.firstScan) / 8 >= frame.blocks)
        return std::nullopt;
    const JpegFrame f = readJpegFrame(bytes, true);
    if (!f.arithmetic)
        return f.entropyBytes * 8 >= f.blocks ? std::nullopt
                                              : std::optional(cutShort("JPEG", f.width, f.height));
    return decodesWhole(bytes) ? std::nullopt : std::optional(cutShort("JPEG", f.width, f.height));
}

} // namespace picbasket::decoders
