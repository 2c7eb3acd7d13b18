// One Artist change written into a large uncompressed TIFF (200 MB and 1 GB),
// as the metadata pane's edit writes it (the file's metadata read, the
// attribute set, the metadata written into the file), against
// `exiftool -Artist=... -overwrite_original` on a copy of the same file. Each
// edit runs as a process of its own; its time is its wall time, its memory the
// peak resident size the kernel reports for it (wait4). Our peak is also given
// less that of the same process started without an edit (the libraries), which
// is what the edit itself costs. Ratios are ours / theirs, the median of the
// runs; above 1.0 we are slower or larger.
#include "platform/imagebox/meta/ImageMetadata.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace picbasket;

namespace {

constexpr int runs = 3;

// A grey 8-bit TIFF of about `bytes` bytes: strips of 256 rows of 16384
// pixels holding a pattern, then the first directory and its values, where
// libtiff puts them.
bool writeTiff(const QString& path, qint64 bytes) {
    constexpr qint64 width = 16384, rowsPerStrip = 256;
    const qint64 height = bytes / width / rowsPerStrip * rowsPerStrip;
    const qint64 strips = height / rowsPerStrip, stripBytes = width * rowsPerStrip;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto u16 = [](QByteArray& b, qint64 v) { b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    const auto u32 = [&](QByteArray& b, qint64 v) { u16(b, v & 0xFFFF), u16(b, v >> 16); };
    QByteArray header("II*\0", 4);
    const qint64 dataEnd = 8 + strips * stripBytes;
    u32(header, dataEnd);
    file.write(header);
    QByteArray strip(qsizetype(stripBytes), '\0');
    uint32_t seed = 12345;
    for (qint64 s = 0; s < strips; ++s) {
        for (char& c : strip)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        if (file.write(strip) != strip.size())
            return false;
    }
    // The directory, then its values.
    const QByteArray artist("Nobody\0", 7), make("Maker\0", 6);
    const qint64 entries = 11;
    const qint64 valuesAt = dataEnd + 2 + 12 * entries + 4;
    QByteArray values, offsets, counts;
    for (qint64 s = 0; s < strips; ++s) {
        u32(offsets, 8 + s * stripBytes);
        u32(counts, stripBytes);
    }
    const qint64 offsetsAt = valuesAt, countsAt = offsetsAt + offsets.size(),
                 artistAt = countsAt + counts.size(), makeAt = artistAt + 8;
    values = offsets + counts + artist + QByteArray(1, '\0') + make;
    QByteArray dir;
    u16(dir, entries);
    const auto entry = [&](qint64 tag, qint64 type, qint64 count, qint64 value) {
        u16(dir, tag), u16(dir, type), u32(dir, count);
        type == 3 && count == 1 ? (u16(dir, value), u16(dir, 0)) : u32(dir, value);
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 1);
    entry(271, 2, make.size(), makeAt);
    entry(273, 4, strips, offsetsAt);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, strips, countsAt);
    entry(315, 2, artist.size(), artistAt);
    u32(dir, 0);
    return file.write(dir) == dir.size() && file.write(values) == values.size();
}

struct Run {
    double seconds = -1;
    double peakMb = -1;
};

Run spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return {};
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void compare(const std::string& self, const QString& label, const QString& work, qint64 bytes) {
    const QString ours = work + "/ours.tif", theirs = work + "/theirs.tif";
    if (!writeTiff(ours, bytes) || !QFile::copy(ours, theirs)) {
        std::printf("%s: could not write the files\n", qPrintable(label));
        return;
    }
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    std::vector<double> oursSeconds, oursPeak, idlePeak, theirsSeconds, theirsPeak, timeRatio,
        peakRatio;
    for (int run = 0; run < runs; ++run) {
        const std::string text = "Artist " + std::to_string(run);
        const Run idle = spawn({self, "--idle"});
        const Run o = spawn({self, "--edit", ours.toStdString(), text});
        if (o.seconds < 0 || idle.seconds < 0) {
            std::printf("%s: our edit failed\n", qPrintable(label));
            return;
        }
        oursSeconds.push_back(o.seconds);
        oursPeak.push_back(o.peakMb);
        idlePeak.push_back(idle.peakMb);
        if (exiftool.isEmpty())
            continue;
        const Run t = spawn({exiftool.toStdString(), "-q", "-Artist=" + text,
                             "-overwrite_original", theirs.toStdString()});
        if (t.seconds < 0)
            continue;
        theirsSeconds.push_back(t.seconds);
        theirsPeak.push_back(t.peakMb);
        timeRatio.push_back(o.seconds / t.seconds);
        peakRatio.push_back(o.peakMb / t.peakMb);
    }
    std::printf("%s: file %.0f MB, median of %d runs\n", qPrintable(label),
                QFile(ours).size() / 1e6, runs);
    std::printf("  time: ours %.3f s, exiftool %.3f s, ratio %.2f\n", median(oursSeconds),
                median(theirsSeconds), median(timeRatio));
    std::printf("  peak: ours %.1f MB (%.1f MB above the process without an edit), exiftool "
                "%.1f MB, ratio %.2f\n",
                median(oursPeak), median(oursPeak) - median(idlePeak), median(theirsPeak),
                median(peakRatio));
    QFile::remove(ours);
    QFile::remove(theirs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "--idle")
        return 0;
    if (args.value(1) == "--edit") {
        ImageMetadata metadata;
        metadata.readFrom(args.value(2));
        if (!metadata.setExif(QStringLiteral("Artist"), args.value(3)))
            return 1;
        metadata.writeInto(args.value(2));
        return 0;
    }
    // Beside the build, not in a memory-backed /tmp: the files are large.
    QTemporaryDir work(QCoreApplication::applicationDirPath() + "/metadata-write-large-XXXXXX");
    if (!work.isValid())
        return 1;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    compare(self, QStringLiteral("TIFF 200 MB, uncompressed grey"), work.path(), qint64(200) << 20);
    compare(self, QStringLiteral("TIFF 1 GB, uncompressed grey"), work.path(), qint64(1) << 30);
    return 0;
}
