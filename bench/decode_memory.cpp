// Peak memory of every route on files whose headers claim far more than their data
// holds (the fuzz findings: a few bytes to a few hundred kilobytes claiming
// hundreds of megabytes to gigabytes, and an 8200 x 8200 TIFF page whose one
// strip's byte count was halved), against a budget of 256 MiB; then of the box on
// sound files of the same claimed sizes, made here, to compare; and the same page
// whole against ImageMagick's convert. Each load runs in a child process of its
// own; the figure is its peak resident memory above what it held before the load
// (VmHWM of /proc/self/status).
//
//   decode_memory [folder]     the files of `folder` (by default the checked-in
//                              ones of tests/data/claims); --no-sound leaves
//                              out the sound files (they take gigabytes)
#include "bench/BenchSupport.h"
#include "core/setup/modSetup.h"
#include "engine/batch/modSaveBatch.h"
#include "engine/loading/clsImageHeaderInfo.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/decoders/FreeImageDecode.h"
#include "platform/decoders/PictureDecoder.h"
#include "platform/imagebox/ImageBox.h"
#include "platform/imagebox/TiffCodec.h"
#include "platform/imagebox/TiffPageCopy.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>
#include <jpeglib.h>
#include <zlib.h>

using namespace picbasket;

namespace {

constexpr qint64 budget = qint64(256) << 20;

qint64 residentNow() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

qint64 highWaterMark() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

class NoBar : public ProgressIndicator {
public:
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setVisible(bool) override {}
};

// The page split's work on one page: the page copied as stored, its thumbnail
// decoded reduced where the layout allows, else from the whole page.
bool splitPage(const QByteArray& tiff) {
    imagebox::TiffPageWalk walk(tiff);
    QByteArray page = walk.copy(0);
    if (page.isEmpty())
        page = imagebox::encodeTiff(decoders::decodePicture(tiff, {FIF_TIFF, 0}).image,
                                    imagebox::TiffNone, true);
    QImage picture = imagebox::reducedTiffPage(page, 0, 384, 384);
    if (picture.isNull())
        picture = decoders::decodePicture(page, {FIF_TIFF, 0}).image;
    return !picture.isNull();
}

bool batchRow(const QString& path, const QString& out) {
    typBatchSave& options = picbasket::Setup.BatchSave;
    options.DestinationMode = 1;
    options.DestinationFolder = out;
    options.Overwrite = 1;
    options.ProcessTasks = 0;
    options.Lossy = 0;
    BasketRows rows;
    BasketRow row;
    row.Text = QStringLiteral("row");
    row.Tag = path;
    row.setSubItem(4, path);
    rows.addRow(row);
    ImageBox box;
    NoBar bar;
    TaskRowList tasks;
    fncSaveSinglePage(rows, tasks, box, bar);
    return QFile::exists(QDir(out).filePath("row.jp2"));
}

// Runs one route on the file; true when it gave a picture.
bool runRoute(const QString& route, const QString& path) {
    int32_t w = 0, h = 0;
    if (route == "box") {
        ImageBox box;
        box.LoadFromFile(path);
        return box.HasImage();
    }
    if (route == "loadpic" || route == "loadpic-by-content" || route == "thumbnail") {
        QString named = path;
        if (route == "loadpic-by-content") {
            named = path + ".pcx";
            QFile::copy(path, named);
        }
        const bool fit = route == "thumbnail";
        return !LoadPic(named, fit ? sizemode::Fit : sizemode::Original, fit ? 96 : -1,
                        fit ? 96 : -1, 0xFFFFFF, w, h)
                    .isNull();
    }
    if (route == "memory") {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        ImageBox box;
        box.LoadFromMemory(ImageBox::FormatTiff, file.readAll());
        return box.HasImage();
    }
    if (route == "header") {
        clsImageHeaderInfo header;
        if (path.endsWith(".bmp") || path.endsWith(".gif")) {
            header.ReadGIF_BMP_Header(path);
            return true;
        }
        return header.ReadJPEG_TIFF_PNG_Header(path);
    }
    if (route == "split") {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return splitPage(file.readAll());
    }
    if (route == "batch")
        return batchRow(path, QFileInfo(path).path() + "/out-" + QString::number(getpid()));
    return false;
}

int childMain(const QString& route, const QString& path, int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QDir().mkpath(QFileInfo(path).path() + "/out-" + QString::number(getpid()));
    const qint64 before = residentNow();
    bool loaded = false;
    try {
        loaded = runRoute(route, path);
    } catch (...) {
    }
    // The high-water mark of this process image (getrusage's would count the
    // parent's memory at the fork).
    std::printf("%lld %d\n", static_cast<long long>(highWaterMark() - before), loaded ? 1 : 0);
    return 0;
}

// Peak resident bytes of one route above the child's start, -1 on failure.
qint64 routePeak(const QString& route, const QString& path, bool& loaded) {
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        const QByteArray r = route.toLocal8Bit(), p = path.toLocal8Bit();
        execl("/proc/self/exe", "decode_memory", "--route", r.constData(), p.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    char text[128] = {};
    const ssize_t got = read(channel[0], text, sizeof text - 1);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    long long peak = -1;
    int gave = 0;
    if (got <= 0 || std::sscanf(text, "%lld %d", &peak, &gave) != 2)
        return -1;
    loaded = gave != 0;
    return peak;
}

// Peak resident bytes of a whole command.
qint64 commandPeak(const char* program, const std::vector<QByteArray>& args) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const QByteArray& a : args)
            argv.push_back(const_cast<char*>(a.constData()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(program, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return qint64(usage.ru_maxrss) * 1024;
}

double mib(qint64 bytes) {
    return double(bytes) / (1 << 20);
}

// An 8200 x 8200 grey page in one Deflate strip, about 150 times smaller than the
// page; with `cut`, the strip's byte count halved.
bool writeLargePage(const QString& path, bool cut) {
    constexpr uint32_t side = 8200;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    std::vector<uint8_t> row(side);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x)
            row[x] = uint8_t((x / 64 + y / 64) % 256);
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
    if (!cut)
        return true;
    // Halve the one StripByteCounts value in the first directory.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return uint32_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    const qsizetype ifd = qsizetype(u32(4));
    for (uint32_t i = 0; i < u16(ifd); ++i) {
        const qsizetype entry = ifd + 2 + qsizetype(i) * 12;
        if (u16(entry) == TIFFTAG_STRIPBYTECOUNTS) {
            const uint32_t half = u32(entry + 8) / 2;
            for (int b = 0; b < 4; ++b)
                bytes[entry + 8 + b] = char((half >> (8 * b)) & 0xFF);
        }
    }
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

// ---- Sound files of the claimed sizes --------------------------------------------

constexpr uint32_t Side = 16384;

uint8_t level(uint32_t x, uint32_t y, int c) {
    return uint8_t((x / 32 + y / 48 + c * 85) & 0xFF);
}

void put16le(QByteArray& b, int at, uint32_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// 16384 x 16384, 8 bits, every row drawn by runs of up to 255 pixels.
bool writeRle8(const QString& path) {
    QByteArray b(14 + 40 + 1024, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put16le(b, 10, uint32_t(b.size()));
    put16le(b, 14, 40);
    put16le(b, 18, Side & 0xFFFF);
    put16le(b, 20, Side >> 16);
    put16le(b, 22, Side & 0xFFFF);
    put16le(b, 24, Side >> 16);
    put16le(b, 26, 1);
    put16le(b, 28, 8);
    put16le(b, 30, 1);
    for (int i = 0; i < 256; ++i)
        b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = char(i);
    for (uint32_t y = 0; y < Side; ++y) {
        for (uint32_t x = 0; x < Side; x += 240) {
            b += char(std::min<uint32_t>(240, Side - x));
            b += char(level(x, y, 0));
        }
        b += QByteArray("\0\0", 2);
    }
    b += QByteArray("\0\1", 2);
    put16le(b, 2, uint32_t(b.size()) & 0xFFFF);
    put16le(b, 4, uint32_t(b.size()) >> 16);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(b) == b.size();
}

// 16384 x 16384 RGB, baseline, written row by row.
bool writeBaselineJpeg(const QString& path) {
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = Side;
    info.image_height = Side;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 60, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(Side) * 3);
    while (info.next_scanline < Side) {
        const uint32_t y = info.next_scanline;
        for (uint32_t x = 0; x < Side; ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + c] = level(x, y, c);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
    return true;
}

// 16384 x 16384, 16-bit RGBA, interlaced: the seven passes' rows, filtered with
// none, deflated as they come.
bool writeInterlacedPng(const QString& path) {
    static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    z_stream z{};
    deflateInit(&z, 6);
    QByteArray compressed;
    std::vector<Bytef> out(1 << 20), row;
    const auto feed = [&](const Bytef* data, size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    for (const auto& p : pass) {
        const uint32_t w = (Side - p[0] + p[2] - 1) / p[2];
        row.assign(1 + size_t(w) * 8, 0);
        for (uint32_t y = p[1]; y < Side; y += p[3]) {
            for (uint32_t i = 0; i < w; ++i) {
                const uint32_t x = p[0] + i * p[2];
                for (int c = 0; c < 4; ++c)
                    row[1 + i * 8 + c * 2] = c == 3 ? 0xFF : level(x, y, c);
                row[1 + i * 8 + 7] = 0xFF;
            }
            feed(row.data(), row.size(), Z_NO_FLUSH);
        }
    }
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    const auto be = [](uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * (3 - i))) & 0xFF);
        return b;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        return be(uint32_t(data.size())) + body +
               be(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                 uInt(body.size()))));
    };
    QByteArray header = be(Side) + be(Side);
    header += char(16);
    header += char(6);
    header += QByteArray("\0\0\1", 3);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) +
                           chunk("IDAT", compressed) + chunk("IEND", {});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

// One 16384 x 16384 RGB tile in `compression`.
bool writeTiledTiff(const QString& path, uint16_t compression) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, Side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, Side);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, Side);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, Side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    std::vector<uint8_t> tile(size_t(Side) * Side * 3);
    for (uint32_t y = 0; y < Side; ++y)
        for (uint32_t x = 0; x < Side; ++x)
            for (int c = 0; c < 3; ++c)
                tile[(size_t(y) * Side + x) * 3 + c] = level(x, y, c);
    const bool ok = TIFFWriteEncodedTile(tif, 0, tile.data(), tmsize_t(tile.size())) >= 0;
    TIFFClose(tif);
    return ok;
}

// 8192 x 8192 YCbCr, JPEG-coded in one strip, 2 x 2 subsampled.
bool writeJpegYcbcrTiff(const QString& path) {
    constexpr uint32_t side = 8192;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 60);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    std::vector<uint8_t> row(size_t(side) * 3);
    bool ok = true;
    for (uint32_t y = 0; y < side && ok; ++y) {
        for (uint32_t x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + c] = level(x, y, c);
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

bool isTiff(const QString& name) {
    return name.endsWith(".tif") || name.endsWith(".tiff");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--route")
        return childMain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), 1, argv);
    bool sound = true;
    QString folder = QStringLiteral(PICBASKET_SOURCE_DIR "/tests/data/claims");
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--no-sound")
            sound = false;
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    QTemporaryDir dir;
    struct Case {
        QString name, path;
    };
    std::vector<Case> hostile;
    QDir findings(folder);
    for (const QString& name : findings.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(".md") || name.endsWith(".txt"))
            continue;
        // Each file its own copy: the load entry's by-content route renames it.
        const QString path = dir.filePath(name);
        QFile::copy(findings.filePath(name), path);
        hostile.push_back({name, path});
    }
    const QString cut = dir.filePath("large-cut.tif"), whole = dir.filePath("large.tif");
    if (writeLargePage(cut, true))
        hostile.push_back({"8200 x 8200 Deflate, strip byte count halved", cut});
    const QStringList routes = {"box",       "memory", "loadpic", "loadpic-by-content",
                                "thumbnail", "split",  "batch",   "header"};
    qint64 worst = 0;
    QString worstCase;
    for (const Case& c : hostile)
        for (const QString& route : routes) {
            if ((route == "memory" || route == "split") && !isTiff(c.path))
                continue;
            bool loaded = false;
            const qint64 peak = routePeak(route, c.path, loaded);
            if (peak > worst) {
                worst = peak;
                worstCase = c.name + " on " + route;
            }
            std::printf("%-48s %-19s peak %7.1f MiB  %s\n", qPrintable(c.name),
                        qPrintable(route), mib(peak), loaded ? "LOADED" : "refused");
            std::fflush(stdout);
        }
    std::printf("hostile claims, worst route peak %.1f MiB (%s) / budget %.0f MiB: ratio %.2f\n",
                mib(worst), qPrintable(worstCase), mib(budget), double(worst) / double(budget));

    if (sound) {
        struct Sound {
            const char* name;
            const char* file;
            std::function<bool(const QString&)> write;
        };
        const Sound sounds[] = {
            {"sound RLE8 BMP 16384 x 16384", "sound-rle8.bmp", writeRle8},
            {"sound baseline JPEG 16384 x 16384", "sound-baseline.jpg", writeBaselineJpeg},
            {"sound 16-bit RGBA interlaced PNG 16384 x 16384", "sound-rgba16.png",
             writeInterlacedPng},
            {"sound ZSTD tile 16384 x 16384 RGB", "sound-zstd.tif",
             [](const QString& p) { return writeTiledTiff(p, COMPRESSION_ZSTD); }},
            {"sound LZW tile 16384 x 16384 RGB", "sound-lzw.tif",
             [](const QString& p) { return writeTiledTiff(p, COMPRESSION_LZW); }},
            {"sound YCbCr JPEG-in-TIFF 8192 x 8192", "sound-ycbcr.tif", writeJpegYcbcrTiff},
        };
        for (const Sound& s : sounds) {
            const QString path = dir.filePath(s.file);
            if (!s.write(path)) {
                std::printf("%-48s could not be written\n", s.name);
                continue;
            }
            for (const QString& route : {QStringLiteral("box"), QStringLiteral("thumbnail")}) {
                bool loaded = false;
                const qint64 peak = routePeak(route, path, loaded);
                std::printf("%-48s %-19s peak %7.1f MiB  %s (%lld bytes)\n", s.name,
                            qPrintable(route), mib(peak), loaded ? "loaded" : "REFUSED",
                            static_cast<long long>(QFileInfo(path).size()));
                std::fflush(stdout);
            }
            QFile::remove(path);
        }
    }

    if (!writeLargePage(whole, false))
        return 1;
    bool loaded = false;
    const qint64 ours = routePeak("box", whole, loaded);
    const QByteArray in = whole.toLocal8Bit(), out = dir.filePath("large.gray").toLocal8Bit();
    const qint64 theirs = commandPeak("convert", {in, "-depth", "8", "gray:" + out});
    std::printf("8200 x 8200 Deflate page whole: box peak %.1f MiB (%s), convert peak %.1f MiB: "
                "peak memory ratio %.2f\n",
                mib(ours), loaded ? "loaded" : "REFUSED", mib(theirs),
                theirs > 0 ? double(ours) / double(theirs) : 0.0);
    return 0;
}
