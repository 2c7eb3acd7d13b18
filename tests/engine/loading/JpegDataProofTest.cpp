// The proof of a large JPEG's data, through the check every route runs before a
// decoder is handed the file, and through the load entry's thumbnail: hand-built
// Huffman files whose every block is coded in exactly two bits (a DC difference of
// 0 and the end of the block, each a one-bit code), so that the data's length says
// how many blocks it codes and the picture is known to be a flat 128 grey; and
// arithmetic-coded files of several scans written by libjpeg from a known ramp.
#include "core/AppError.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/decoders/ImageFileCheck.h"

#include <FreeImage.h>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

namespace picbasket::test {
namespace {

QByteArray be16(int v) {
    return QByteArray(1, char((v >> 8) & 0xFF)) + char(v & 0xFF);
}

QByteArray segment(int marker, const QByteArray& data) {
    return QByteArray(1, char(0xFF)) + char(marker) + be16(int(data.size()) + 2) + data;
}

// One Huffman table of class `cls` holding a single one-bit code for symbol 0: the
// DC difference 0, or the end of the block.
QByteArray oneCodeTable(int cls) {
    QByteArray data(1, char(cls << 4));
    QByteArray counts(16, '\0');
    counts[0] = 1;
    return segment(0xC4, data + counts + QByteArray(1, '\0'));
}

QByteArray scan(int ss, int se) {
    return segment(0xDA, QByteArray("\x01\x01\x00", 3) + char(ss) + char(se) + '\0');
}

// A grey JPEG of `side` x `side` whose first `coded` blocks are coded (two bits a
// block in a sequential scan; one bit in a progressive file's DC scan, then an AC
// scan of `acBytes` bytes). `beforeEnd` stands between the last scan and the end
// of the image, `afterEnd` after it.
QByteArray greyJpeg(int side, qint64 coded, bool progressive, qint64 acBytes = 0,
                    const QByteArray& beforeEnd = {}, const QByteArray& afterEnd = {}) {
    QByteArray b("\xFF\xD8", 2);
    b += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    b += segment(progressive ? 0xC2 : 0xC0,
                 QByteArray(1, 8) + be16(side) + be16(side) + QByteArray("\x01\x01\x11\x00", 4));
    b += oneCodeTable(0) + oneCodeTable(1);
    if (progressive) {
        b += scan(0, 0) + QByteArray((coded + 7) / 8, '\0');
        b += scan(1, 63) + QByteArray(acBytes, '\0');
    } else {
        b += scan(0, 63) + QByteArray((coded * 2 + 7) / 8, '\0');
    }
    return b + beforeEnd + "\xFF\xD9" + afterEnd;
}

// Comment segments of `bytes` bytes in all.
QByteArray comments(qint64 bytes) {
    QByteArray out;
    for (; bytes > 0; bytes -= 65533)
        out += segment(0xFE, QByteArray(int(std::min<qint64>(bytes, 65533)), 'c'));
    return out;
}

QString checkWords(const QByteArray& bytes) {
    try {
        imagebox::checkImageBytes(bytes, FIF_JPEG);
        return {};
    } catch (const AppError& e) {
        return e.description();
    }
}

// The ramps the arithmetic files are written from: grey rises left to right; in
// colour, red left to right, green top to bottom, blue flat.
int ramp(int at, int side) {
    return at * 255 / (side - 1);
}

// An arithmetic-coded JPEG written by libjpeg: progressive, or sequential in one
// scan a component.
QByteArray arithmeticJpeg(int side, int components, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(side);
    c.image_height = JDIMENSION(side);
    c.input_components = components;
    c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.arith_code = TRUE;
    std::vector<jpeg_scan_info> scans(static_cast<size_t>(components));
    if (progressive) {
        jpeg_simple_progression(&c);
    } else {
        for (int i = 0; i < components; ++i)
            scans[size_t(i)] = {1, {i, 0, 0, 0}, 0, 63, 0, 0};
        c.scan_info = scans.data();
        c.num_scans = components;
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(side) * size_t(components));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            JSAMPLE* p = &row[size_t(x) * size_t(components)];
            p[0] = JSAMPLE(ramp(x, side));
            if (components == 3)
                p[1] = JSAMPLE(ramp(y, side)), p[2] = 128;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The file without its scan number `index` (its header and its data, up to the
// next marker that is not a restart).
QByteArray withoutScan(const QByteArray& jpeg, int index) {
    int seen = 0;
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        const int marker = uchar(jpeg[at + 1]);
        const qsizetype length = uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]);
        if (marker != 0xDA) {
            at += 2 + length;
            continue;
        }
        qsizetype end = at + 2 + length;
        while (end + 1 < jpeg.size() &&
               !(uchar(jpeg[end]) == 0xFF && uchar(jpeg[end + 1]) != 0 &&
                 (uchar(jpeg[end + 1]) < 0xD0 || uchar(jpeg[end + 1]) > 0xD7)))
            ++end;
        if (seen++ == index)
            return jpeg.left(at) + jpeg.mid(end);
        at = end;
    }
    return jpeg;
}

QImage thumbnailOf(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    int32_t w = 0, h = 0;
    return LoadPic(path, sizemode::Fit, 96, 96, 0xFFFFFF, w, h);
}

} // namespace

// 8200 x 8200 grey is the least square picture past the 64 MiB the proof starts at:
// 1,050,625 blocks. Only the bytes of the scans that code the DC coefficients count,
// so no padding (after the end of the image, in comments between the scan and the
// end, in an AC scan) passes a file that codes a third of its blocks; a file coded
// whole passes at two bits a block, and a small picture is not held to the count.
TEST(DataProofCorrupt, HuffmanJpegDataCountsOnlyTheScansOfItsDcCoefficients) {
    const int side = 8200;
    const qint64 blocks = qint64(side + 7) / 8 * ((side + 7) / 8), third = blocks / 3;
    const qint64 padding = 9 * blocks; // more than eight bytes a block
    struct Case {
        const char* name;
        QByteArray jpeg;
        bool refused;
    };
    const Case cases[] = {
        {"sequential, every block coded", greyJpeg(side, blocks, false), false},
        {"sequential, a third of the blocks coded", greyJpeg(side, third, false), true},
        {"sequential, a third coded, junk after the end",
         greyJpeg(side, third, false, 0, {}, QByteArray(padding, 'x')), true},
        {"sequential, a third coded, comments before the end",
         greyJpeg(side, third, false, 0, comments(padding)), true},
        {"progressive, every DC coded, a short AC scan", greyJpeg(side, blocks, true, 16), false},
        {"progressive, a third of the DC coded, a long AC scan",
         greyJpeg(side, third, true, padding), true},
        {"a small picture, a third coded", greyJpeg(4000, 167000, false), false},
    };
    for (const Case& c : cases) {
        const QString words = checkWords(c.jpeg);
        EXPECT_EQ(!words.isEmpty(), c.refused) << c.name << ": " << qPrintable(words);
        if (c.refused) {
            EXPECT_TRUE(words.contains("cut short")) << c.name << ": " << qPrintable(words);
        }
    }
    // The whole file is the flat grey its codes say, on the thumbnail's route.
    const QImage thumb = thumbnailOf(greyJpeg(side, blocks, false));
    ASSERT_EQ(thumb.size(), QSize(96, 96));
    for (const QPoint p : {QPoint(0, 0), QPoint(48, 48), QPoint(95, 95)})
        EXPECT_NEAR(qGray(thumb.pixel(p)), 128, 1) << p.x() << "," << p.y();
}

// Large arithmetic-coded files of several scans, sound, are proven by the decode
// that keeps no coefficients and load on the thumbnail's route with the ramps they
// were written from.
TEST(DataProofCorrupt, SoundArithmeticJpegsOfSeveralScansLoad) {
    struct Case {
        const char* name;
        int side, components;
        bool progressive;
    };
    const Case cases[] = {
        {"progressive grey 8200 x 8200", 8200, 1, true},
        {"sequential colour 4800 x 4800, a scan a component", 4800, 3, false},
    };
    for (const Case& c : cases) {
        const QByteArray jpeg = arithmeticJpeg(c.side, c.components, c.progressive);
        EXPECT_TRUE(checkWords(jpeg).isEmpty()) << c.name << ": " << qPrintable(checkWords(jpeg));
        const QImage thumb = thumbnailOf(jpeg);
        ASSERT_EQ(thumb.size(), QSize(96, 96)) << c.name;
        for (const int at : {4, 48, 91}) {
            const QRgb across = thumb.pixel(at, 48), down = thumb.pixel(48, at);
            const int expected = ramp(at, 96);
            if (c.components == 1) {
                EXPECT_NEAR(qGray(across), expected, 6) << c.name << " at " << at;
            } else {
                EXPECT_NEAR(qRed(across), expected, 6) << c.name << " at " << at;
                EXPECT_NEAR(qGreen(down), expected, 6) << c.name << " at " << at;
                EXPECT_NEAR(qBlue(across), 128, 6) << c.name << " at " << at;
            }
        }
    }
}

// Arithmetic files whose scans leave part of the picture without data: the proof
// decodes every scan and refuses a component that never gets its DC, or a scan
// that refines what no scan gave.
TEST(DataProofCorrupt, ArithmeticJpegsWithoutAScanAreRefused) {
    struct Case {
        const char* name;
        QByteArray jpeg;
    };
    const Case cases[] = {
        {"sequential colour without its third component's scan",
         withoutScan(arithmeticJpeg(4800, 3, false), 2)},
        {"progressive grey without its DC scan", withoutScan(arithmeticJpeg(8200, 1, true), 0)},
    };
    for (const Case& c : cases) {
        const QString words = checkWords(c.jpeg);
        EXPECT_TRUE(words.contains("cut short")) << c.name << ": " << qPrintable(words);
    }
}

} // namespace picbasket::test
