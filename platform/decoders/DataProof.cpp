#include "platform/decoders/DataProof.h"

#include "core/AppError.h"
#include "platform/decoders/DecoderDamage.h"
#include "platform/decoders/JpegHeader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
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

// Counts the entropy-coded bytes of the scans that hold DC coefficients (their
// spectral selection starts at 0: every sequential scan, a progressive file's DC
// scans) from `from` (a segment's marker) on, until `enough` are counted or the
// image ends. A scan's data runs from the end of its header to the first marker
// that is not a restart; bytes anywhere else (in segments, between them, after the
// end of the image, in AC scans, whose end-of-band runs may skip thousands of
// blocks in one code) are no proof at all. Stops as soon as it has counted
// `enough`, so a photo is walked only as far as its first scan's first few hundred
// kilobytes.
qint64 dcScanBytes(const QByteArray& b, qint64 from, qint64 enough) {
    const char* data = b.constData();
    const qint64 size = b.size();
    qint64 at = from, counted = 0;
    while (at + 4 <= size && counted < enough) {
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
        bool dc = false;
        if (marker == 0xDA && length >= 3 && at + 2 + length <= size) {
            const qint64 selection = at + 5 + 2 * qint64(uint8_t(data[at + 4]));
            dc = selection < at + 2 + length && uint8_t(data[selection]) == 0;
        }
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        const qint64 start = std::min(at, size);
        while (at + 1 < size && (!dc || counted + (at - start) < enough)) {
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
        if (dc)
            counted += std::min(at, size) - start;
    }
    return counted;
}

// The arithmetic coder has no largest ratio: a run of its likeliest decisions costs
// next to nothing, the encoder drops the zero bytes that end a scan, and the decoder
// reads zeros for them from the marker that follows. A blank picture of 16384 x
// 16384 is a few kilobytes of sound data, so no count of bytes tells it from a file
// cut short. What does tell is a decode: libjpeg's own entropy decoder, run over
// every scan to the end of the image, meets the end of the file (not a marker)
// where the data was cut, and codes that cannot be where it was garbled.
//
// A decode of a file of several scans (progressive, or sequential with one
// component a scan) gathers every coefficient of the picture before it gives a
// row, some 128 bytes a block: that is the memory a hostile header claims. Here
// the coefficients go nowhere instead. The decompressor's virtual block arrays are
// replaced by a sink of one MCU row a component, which every MCU row of the scan
// writes over; the scans are consumed one after the other without an output pass.
// First scans (sequential ones, and progressive DC and AC first scans) write
// their coefficients and read none, so their walk is the real decode's. A
// refinement scan reads the coefficients it refines, here the sink's leftovers, so
// its codes are not judged; it must hold its data to a marker like every other.
// Every component must get its DC: a file whose scans leave a component out
// cannot fill its picture either.
struct SinkArray {
    JBLOCKARRAY rows;
};

jvirt_barray_ptr requestSink(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow,
                             JDIMENSION, JDIMENSION rowsAtOnce) {
    auto* sink = static_cast<SinkArray*>((*info->mem->alloc_small)(info, pool, sizeof(SinkArray)));
    sink->rows = (*info->mem->alloc_barray)(info, pool, blocksPerRow, rowsAtOnce);
    for (JDIMENSION r = 0; r < rowsAtOnce; ++r)
        std::memset(sink->rows[r], 0, size_t(blocksPerRow) * sizeof(JBLOCK));
    return reinterpret_cast<jvirt_barray_ptr>(sink);
}

void realizeNothing(j_common_ptr) {}

JBLOCKARRAY accessSink(j_common_ptr, jvirt_barray_ptr array, JDIMENSION, JDIMENSION, boolean) {
    return reinterpret_cast<SinkArray*>(array)->rows;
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

// The end of the file met inside the data, and a scan that refines what no scan
// before it gave, refuse it in any scan; what else counts as damage is judged in
// first scans only (see above).
void proofMessage(j_common_ptr common, int level) {
    auto* errors = reinterpret_cast<ProofErrors*>(common->err);
    if (level >= 0 || !imagebox::isJpegDamageWarning(common->err->msg_code))
        return;
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    const int code = common->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_BOGUS_PROGRESSION || !info->progressive_mode ||
        info->Ah == 0)
        errors->damaged = true;
}

// True when every scan of an arithmetic-coded file holds its data to its end and
// every component gets its DC, decoded as above: nothing of the picture's size is
// allocated.
bool arithmeticScansHold(const QByteArray& bytes) {
    jpeg_decompress_struct info{};
    ProofErrors errors;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = proofErrorExit;
    errors.base.emit_message = proofMessage;
    jpeg_create_decompress(&info);
    info.mem->request_virt_barray = requestSink;
    info.mem->realize_virt_arrays = realizeNothing;
    info.mem->access_virt_barray = accessSink;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    std::vector<bool> covered(size_t(std::max(info.num_components, 0)), false);
    const auto noteScan = [&] {
        for (int c = 0; c < info.comps_in_scan; ++c)
            covered[size_t(info.cur_comp_info[c]->component_index)] = true;
    };
    noteScan();
    // Buffered: the scans are consumed without an output pass; the output side's
    // buffers are an eighth's rows.
    info.buffered_image = TRUE;
    info.do_block_smoothing = FALSE;
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    int state = JPEG_SUSPENDED;
    while (!errors.damaged) {
        state = jpeg_consume_input(&info);
        if (state == JPEG_REACHED_SOS)
            noteScan();
        else if (state == JPEG_REACHED_EOI || state == JPEG_SUSPENDED)
            break;
    }
    bool whole = !errors.damaged && state == JPEG_REACHED_EOI;
    for (int c = 0; whole && c < info.num_components; ++c)
        whole = info.progressive_mode ? info.coef_bits[c][0] >= 0 : bool(covered[size_t(c)]);
    jpeg_destroy_decompress(&info);
    return whole;
}

} // namespace

std::optional<QString> proveJpegData(const QByteArray& bytes) {
    const std::optional<JpegFrameHeader> frame = readJpegFrameHeader(bytes);
    if (!frame || frame->components.empty())
        return std::nullopt;
    const qint64 blocks = frame->blocks();
    // The decoded picture, and the coefficients a decode of several scans holds whole.
    const qint64 picture =
        std::max<qint64>(qint64(frame->width) * frame->height * qint64(frame->components.size()),
                         blocks * 128);
    if (picture <= ProofPictureBytes)
        return std::nullopt;
    const QString refusal = cutShort("JPEG", frame->width, frame->height);
    if (frame->arithmetic())
        return arithmeticScansHold(bytes) ? std::nullopt : std::optional(refusal);
    // Huffman coding: every block of every component takes a DC code of at least one
    // bit in its first scan.
    const qint64 enough = (blocks + 7) / 8;
    return dcScanBytes(bytes, frame->offset, enough) >= enough ? std::nullopt
                                                               : std::optional(refusal);
}

} // namespace picbasket::decoders
