// Peak memory of every TIFF route on pages whose tags claim far more than their
// data holds (the fuzz findings of a few hundred bytes claiming 768 MiB to 4 GiB,
// and an 8200 x 8200 page whose one strip's byte count was halved), against a
// budget of 256 MiB, and on the same page whole against ImageMagick's convert.
// Each load runs in a child process of its own; the figure is its peak resident
// memory above what it held before the load (getrusage).
#include "bench/BenchSupport.h"
#include "core/setup/modSetup.h"
#include "engine/batch/modSaveBatch.h"
#include "engine/loading/modBitmapPro.h"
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
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

using namespace picbasket;

namespace {

constexpr qint64 budget = qint64(256) << 20;

qint64 residentNow() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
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
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %d\n", static_cast<long long>(qint64(usage.ru_maxrss) * 1024 - before),
                loaded ? 1 : 0);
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
        execl("/proc/self/exe", "tiff_decode_memory", "--route", r.constData(), p.constData(),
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

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--route")
        return childMain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), 1, argv);
    QTemporaryDir dir;
    struct Case {
        QString name, path;
    };
    std::vector<Case> hostile;
    const QString findings = QStringLiteral(PICBASKET_SOURCE_DIR "/tests/data/fuzz/imagebox/");
    for (const char* name :
         {"tiff-lzw-strip-claims-16000x16000.tif", "tiff-8192x8192-float-rgba-2gb.tif",
          "tiff-16384x16384-float-rgba-8gb.tif"}) {
        QFile in(findings + name);
        QFile out(dir.filePath(name));
        // The replay files begin with the fuzz target's route byte.
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            std::printf("%s: missing\n", name);
            continue;
        }
        out.write(in.readAll().mid(1));
        hostile.push_back({QString::fromLatin1(name), out.fileName()});
    }
    const QString cut = dir.filePath("large-cut.tif"), whole = dir.filePath("large.tif");
    if (writeLargePage(cut, true))
        hostile.push_back({"8200 x 8200 Deflate, strip byte count halved", cut});
    const QStringList routes = {"box",       "memory", "loadpic", "loadpic-by-content",
                                "thumbnail", "split",  "batch"};
    qint64 worst = 0;
    for (const Case& c : hostile)
        for (const QString& route : routes) {
            bool loaded = false;
            const qint64 peak = routePeak(route, c.path, loaded);
            worst = std::max(worst, peak);
            std::printf("%-45s %-19s peak %7.1f MiB  %s\n", qPrintable(c.name), qPrintable(route),
                        mib(peak), loaded ? "LOADED" : "refused");
        }
    std::printf("hostile TIFF claims, worst route peak %.1f MiB / budget %.0f MiB: ratio %.2f\n",
                mib(worst), mib(budget), double(worst) / double(budget));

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
