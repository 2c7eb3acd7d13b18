// Files of a few bytes whose headers claim pictures of hundreds of megabytes to
// gigabytes, through the entries a user reaches (the image box, the load entry at
// full size and as a thumbnail), each in a child process of its own under an
// address-space limit: every route refuses the file as cut short, and no child
// rises more than 256 MiB. The limit leaves no room for the picture the header
// claims, so a decoder that allocated before the data proved itself would fail
// for memory instead, and say so. Hand-built files at the edge of each bound show
// that sound data passes the same proof.
#include "core/AppError.h"
#include "engine/loading/LoadFailure.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/decoders/ImageFileCheck.h"
#include "platform/imagebox/ImageBox.h"
#include "platform/imagebox/TiffPageCopy.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/loading/RouteInChild.h"

#include <FreeImage.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

namespace picbasket::test {
namespace {

constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 Bound = 256 * MiB;

// The sanitizers' shadow and quarantine: neither an address limit nor a peak means
// what it means in a normal build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underSanitizer = true;
#else
constexpr bool underSanitizer = false;
#endif
#else
constexpr bool underSanitizer = false;
#endif

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 statusKilobytes(const char* name) {
    for (const QByteArray& line : readFile("/proc/self/status").split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name))).simplified().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

RouteOutcome runRouteInChild(const QString& route, const QString& path) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PICBASKET_PROOF_ROUTE", route);
    env.insert("PICBASKET_PROOF_FILE", path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DataProofChild.RunsOneRoute"});
    RouteOutcome outcome;
    if (!child.waitForFinished(120000))
        return outcome;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("rise "))
            outcome.rise = line.mid(5).toLongLong();
        else if (line.startsWith("loaded "))
            outcome.loaded = line.mid(7) == "1";
        else if (line.startsWith("words "))
            outcome.words = QString::fromUtf8(line.mid(6));
        else if (line.startsWith("done"))
            outcome.ran = true;
    }
    return outcome;
}

namespace {

const char* const Routes[] = {"box", "loadpic", "thumbnail"};
// The routes of a format the image box does not read.
const char* const LoadEntryRoutes[] = {"loadpic", "thumbnail"};

// Each finding, every route: refused within the bound, in words that say the data
// is short or damaged (with `cutShort`, that it is cut short), never for memory.
template <size_t N>
void expectRefusedWithinBound(const QString& path, bool cutShort, const char* const (&routes)[N]) {
    const QByteArray named = QFileInfo(path).fileName().toUtf8();
    const char* name = named.constData();
    ASSERT_TRUE(QFile::exists(path)) << name;
    // The reason a failed load gives the user, in plain words: the load's own,
    // kept with it (in a child too, since the load decodes).
    const RouteOutcome reason = runRouteInChild("reason", path);
    ASSERT_TRUE(reason.ran) << name;
    if (cutShort)
        EXPECT_TRUE(reason.words.contains("cut short")) << name << ": " << qPrintable(reason.words);
    else
        EXPECT_TRUE(reason.words.contains("damaged")) << name << ": " << qPrintable(reason.words);
    if (!underSanitizer) {
        EXPECT_LT(reason.rise, Bound) << name << ": " << reason.rise / MiB << " MiB";
    }
    for (const char* route : routes) {
        const RouteOutcome o = runRouteInChild(QString::fromLatin1(route), path);
        ASSERT_TRUE(o.ran) << name << " on " << route << ": the child did not finish";
        EXPECT_FALSE(o.loaded) << name << " on " << route;
        EXPECT_GE(o.rise, 0) << name << " on " << route;
        if (!underSanitizer) {
            EXPECT_LT(o.rise, Bound) << name << " on " << route << ": " << o.rise / MiB << " MiB";
        }
        if (QByteArray(route) == "box") {
            if (cutShort)
                EXPECT_TRUE(o.words.contains("cut short")) << name << ": " << qPrintable(o.words);
            else
                EXPECT_TRUE(o.words.contains("too short") || o.words.contains("damaged"))
                    << name << ": " << qPrintable(o.words);
            static const QRegularExpression forMemory(
                "out of memory|lack of memory|insufficient memory|too large",
                QRegularExpression::CaseInsensitiveOption);
            EXPECT_FALSE(o.words.contains(forMemory)) << name << ": " << qPrintable(o.words);
        }
    }
}

void expectRefusedWithinBound(const char* name, bool cutShort) {
    expectRefusedWithinBound(testDataFolder() + "/claims/" + QString::fromLatin1(name), cutShort,
                             Routes);
}

} // namespace

// The child's half: one route on one file under an address-space limit of what it
// has mapped now and 512 MiB more. Skipped unless a parent started it.
TEST(DataProofChild, RunsOneRoute) {
    const QString route = qEnvironmentVariable("PICBASKET_PROOF_ROUTE");
    const QString path = qEnvironmentVariable("PICBASKET_PROOF_FILE");
    if (route.isEmpty() || path.isEmpty())
        GTEST_SKIP() << "started by DataProof tests only";
    if (!underSanitizer) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t((statusKilobytes("VmSize:") + 512 * 1024) * 1024);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    }
    const qint64 before = statusKilobytes("VmRSS:") * 1024;
    bool loaded = false;
    QString words;
    try {
        if (route == "reason") {
            int32_t w = 0, h = 0;
            loaded = !LoadPic(path, sizemode::Original, -1, -1, 0xFFFFFF, w, h).isNull();
            words = fncLoadFailureReason(path);
        } else if (route == "split") {
            // The page split's reduced decode of a page for its thumbnail.
            loaded = !imagebox::reducedTiffPage(readFile(path), 0, 96, 96).isNull();
        } else if (route == "box") {
            ImageBox box;
            box.LoadFromFile(path);
            loaded = box.HasImage();
        } else {
            const bool fit = route == "thumbnail";
            int32_t w = 0, h = 0;
            loaded = !LoadPic(path, fit ? sizemode::Fit : sizemode::Original, fit ? 96 : -1,
                              fit ? 96 : -1, 0xFFFFFF, w, h)
                          .isNull();
        }
    } catch (const AppError& e) {
        words = e.description();
    } catch (const std::bad_alloc&) {
        words = "out of memory";
    }
    // The high-water mark of this process image: getrusage's would count the
    // parent's memory at the fork.
    const qint64 peak = statusKilobytes("VmHWM:") * 1024;
    std::printf("\nrise %lld\nloaded %d\nwords %s\ndone\n", static_cast<long long>(peak - before),
                loaded ? 1 : 0, words.simplified().toUtf8().constData());
    std::fflush(stdout);
}

TEST(DataProofCorrupt, RunLengthBmpsOfAnEndCodeAreRefusedWithinTheBound) {
    expectRefusedWithinBound("bmp-rle8-64-bytes-claims-16384x16384.bmp", true);
    expectRefusedWithinBound("bmp-rle4-64-bytes-claims-16384x16384.bmp", true);
}

TEST(DataProofCorrupt, JpegsOfAFewHundredBytesAreRefusedWithinTheBound) {
    expectRefusedWithinBound("jpeg-baseline-16384-800mb.jpg", true);
    expectRefusedWithinBound("jpeg-progressive-16384-1.6gb.jpg", true);
}

// Arithmetic-coded files of several scans, made by cjpeg from a small blank
// picture, their frames raised to 16384 x 12288 grey and 8192 x 8192 colour (three
// sequential scans, one a component), a comment holding the end-of-image bytes
// after the first scan and the last scan cut off at the end of the file. Decoding
// them holds every coefficient of the picture (384 MiB each) before the end of the
// file is met.
TEST(DataProofCorrupt, ArithmeticJpegsOfSeveralScansCutShortAreRefusedWithinTheBound) {
    expectRefusedWithinBound("jpeg-arithmetic-progressive-16384x12288-cut.jpg", true);
    expectRefusedWithinBound("jpeg-arithmetic-three-scans-8192-cut.jpg", true);
}

TEST(DataProofCorrupt, APngOfEightyBytesIsRefusedWithinTheBound) {
    expectRefusedWithinBound("png-16384-rgba16-interlaced-2gb.png", true);
}

// An icon may hold a PNG, which the icon's decoder reads as a file of its own:
// the same 83 bytes inside one are refused as they are alone.
TEST(DataProofCorrupt, APngInsideAnIconIsRefusedWithinTheBound) {
    const QByteArray png = readFile(testDataFolder() + "/claims/png-16384-rgba16-interlaced-2gb.png");
    ASSERT_FALSE(png.isEmpty());
    // The directory of one image: its entry says 256 x 256, 32 bits, where it lies.
    QByteArray icon("\0\0\1\0\1\0", 6);
    icon += QByteArray("\0\0\0\0\1\0\x20\0", 8);
    for (const uint32_t v : {uint32_t(png.size()), 22u})
        for (int i = 0; i < 4; ++i)
            icon += char((v >> (8 * i)) & 0xFF);
    icon += png;
    TempAppFolder folder;
    const QString path = folder.file("claims-in-an-icon.ico");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(icon) == icon.size());
    file.close();
    expectRefusedWithinBound(path, true, LoadEntryRoutes);
}

TEST(DataProofCorrupt, TiffTilesAndJpegColourAreRefusedWithinTheBound) {
    expectRefusedWithinBound("tiff-tiled-zstd-16384-2gb.tif", false);
    expectRefusedWithinBound("tiff-tiled-zstd-float-rgba-16384-8gb.tif", false);
    expectRefusedWithinBound("tiff-tiled-lzw-16384-2gb.tif", false);
    expectRefusedWithinBound("tiff-jpeg-ycbcr-8192-290mb.tif", false);
}

// Codings without a largest ratio: subsampled colour of a few bytes of ZSTD or
// LZMA (and deflate, held to its ratio), and WebP strips whose bitstream claims
// the whole page: lossy, 16383 x 16383 with its first partition cut; lossless,
// 9600 x 9600 with 64 KiB of pixels at a bit each.
TEST(DataProofCorrupt, TiffCodingsWithoutARatioAreRefusedWithinTheBound) {
    expectRefusedWithinBound("tiff-ycbcr-zstd-16384-402mb.tif", true);
    expectRefusedWithinBound("tiff-ycbcr-lzma-16384-402mb.tif", true);
    expectRefusedWithinBound("tiff-ycbcr-deflate-16384-402mb.tif", true);
    expectRefusedWithinBound("tiff-webp-lossy-16383-805mb.tif", true);
    // A lossless stream that ends before its pixels cannot be told from a garbled one.
    expectRefusedWithinBound("tiff-webp-lossless-9600-276mb.tif", false);
    // The page split's reduced decode reads rows and allocates no page, but
    // libtiff's WebP codec would take a whole strip for the first of them.
    for (const char* name : {"tiff-webp-lossy-16383-805mb.tif", "tiff-webp-lossless-9600-276mb.tif",
                             "tiff-ycbcr-zstd-16384-402mb.tif"}) {
        const RouteOutcome o =
            runRouteInChild("split", testDataFolder() + "/claims/" + QString::fromLatin1(name));
        ASSERT_TRUE(o.ran) << name;
        EXPECT_FALSE(o.loaded) << name;
        EXPECT_FALSE(o.words.contains("memory")) << name << ": " << qPrintable(o.words);
        if (!underSanitizer) {
            EXPECT_LT(o.rise, Bound) << name << ": " << o.rise / MiB << " MiB";
        }
    }
}

namespace {

void put16(QByteArray& b, int at, uint32_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, int at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// An 8-bit run-length BMP of `width` x `height` with two palette colours whose
// stream is `runs` (and the end-of-bitmap code after it).
QByteArray rle8Bmp(int width, int height, const QByteArray& runs) {
    const int offset = 14 + 40 + 8;
    QByteArray b(offset, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, uint32_t(width));
    put32(b, 22, uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, 8);
    put32(b, 30, 1);
    b[58] = char(0xFF); // the second colour red
    b += runs;
    b += QByteArray("\0\1", 2);
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// Every row drawn by runs of 255 pixels (and one of what is left), the rows ended.
QByteArray drawnRows(int width, int height, int untilRow) {
    QByteArray row;
    for (int left = width; left > 0; left -= 255)
        row += char(std::min(left, 255)), row += char(1);
    row += QByteArray("\0\0", 2);
    QByteArray runs;
    runs.reserve(row.size() * untilRow);
    for (int y = 0; y < untilRow && y < height; ++y)
        runs += row;
    return runs;
}

// The pen moved down the picture by deltas of 255 rows, no pixel drawn.
QByteArray deltasDown(int height) {
    QByteArray runs;
    for (int y = 0; y + 255 < height; y += 255)
        runs += QByteArray("\0\2\0\xFF", 4);
    return runs;
}

QString checkWords(const QByteArray& bytes, int format) {
    try {
        imagebox::checkImageBytes(bytes, format);
        return {};
    } catch (const AppError& e) {
        return e.description();
    }
}

// A PNG of zero samples, deflated as tightly as zlib can, a row at a time; with
// `keep` below 1, only that share of the compressed data is stored.
QByteArray zeroPng(uint32_t width, uint32_t height, int colourType, int depth, double keep = 1) {
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    const size_t rowBytes = 1 + (size_t(width) * channels * depth + 7) / 8;
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> row(rowBytes, 0), out(1 << 16);
    QByteArray compressed;
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = row.data();
        z.avail_in = last ? 0 : uInt(rowBytes);
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    compressed.truncate(qsizetype(compressed.size() * keep));
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c(4, '\0');
        for (int i = 0; i < 4; ++i)
            c[i] = char((data.size() >> (8 * (3 - i))) & 0xFF);
        QByteArray body = QByteArray(type) + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                uInt(body.size()));
        c += body;
        for (int i = 0; i < 4; ++i)
            c += char((crc >> (8 * (3 - i))) & 0xFF);
        return c;
    };
    QByteArray header(13, '\0');
    for (int i = 0; i < 4; ++i) {
        header[i] = char((width >> (8 * (3 - i))) & 0xFF);
        header[4 + i] = char((height >> (8 * (3 - i))) & 0xFF);
    }
    header[8] = char(depth);
    header[9] = char(colourType);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", compressed) + chunk("IEND", {});
}

} // namespace

// A large run-length picture must draw all but 64 MiB of itself: an end code, ends
// of line or deltas that skip it are refused by the proof every route runs before
// it decodes; runs that draw it pass. Small pictures may skip what they like.
TEST(DataProofCorrupt, RunLengthBmpsMustDrawALargePicture) {
    const int w = 16384, h = 8192; // 128 MiB at 8 bits
    struct Case {
        const char* name;
        QByteArray bmp;
        bool refused;
    };
    const Case cases[] = {
        {"the end code first", rle8Bmp(w, h, {}), true},
        {"deltas down the whole picture", rle8Bmp(w, h, deltasDown(h)), true},
        {"ends of line down the whole picture",
         rle8Bmp(w, h, QByteArray(2 * (h - 1), '\0')), true},
        {"a third of the rows drawn", rle8Bmp(w, h, drawnRows(w, h, h / 3)), true},
        {"three quarters of the rows drawn", rle8Bmp(w, h, drawnRows(w, h, h * 3 / 4)), false},
        {"every row drawn", rle8Bmp(w, h, drawnRows(w, h, h)), false},
        {"a small picture of an end code", rle8Bmp(4000, 4000, {}), false},
    };
    for (const Case& c : cases) {
        const QString words = checkWords(c.bmp, FIF_BMP);
        EXPECT_EQ(!words.isEmpty(), c.refused) << c.name << ": " << qPrintable(words);
        if (c.refused) {
            EXPECT_TRUE(words.contains("cut short")) << c.name << ": " << qPrintable(words);
        }
    }
}

// A blank PNG deflated as far as deflate goes still passes; the same with half its
// data is refused before any decoder sees it.
TEST(DataProofCorrupt, PngDataIsHeldToDeflatesLargestRatio) {
    const QByteArray whole = zeroPng(8192, 8192, 6, 8);
    EXPECT_TRUE(checkWords(whole, FIF_PNG).isEmpty()) << qPrintable(checkWords(whole, FIF_PNG));
    const QByteArray half = zeroPng(8192, 8192, 6, 8, 0.5);
    EXPECT_TRUE(checkWords(half, FIF_PNG).contains("cut short"))
        << qPrintable(checkWords(half, FIF_PNG));
    // Small pictures are not held to the ratio here; their decoder judges them.
    EXPECT_TRUE(checkWords(zeroPng(512, 512, 6, 8, 0.5), FIF_PNG).isEmpty());
}

} // namespace picbasket::test
