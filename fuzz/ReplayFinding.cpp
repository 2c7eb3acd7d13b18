#include "fuzz/FuzzLoadPicExtensions.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "platform/jp2/Jp2DecodeBudget.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Replays files that were found outside the fuzzer (plain files, no choice byte)
// through every fuzz entry that reads their kind, once for each choice the entry
// offers for that kind: the load entry at its three size modes, the image box
// from a file (pages 1 to 3) and from memory, the metadata reads and in-place
// writes with a JPEG and a TIFF save, the JPEG 2000 check and decoder. Meant to
// run under valgrind or /usr/bin/time, one process per file. Unlike the fuzzer,
// JPEG 2000 decodes get the machine's budget, as in the program.
//
//   replay_finding [--as EXT] [--only TARGET] FILE...
//   replay_finding --raw TARGET FILE...
//
// --as EXT reads the files as if their name ended in EXT (a file named for
// another format); --only TARGET runs one entry. --raw feeds each file to the
// entry as it stands, choice byte and all, as the fuzzer and the replay suite do
// with tests/data/fuzz/TARGET/. Prints one line per run with its
// wall time; a crash or a broken property ends the process as the fuzzer would.
namespace {

using picbasket::fuzz::FuzzEntry;

struct Run {
    const char* target;
    uint8_t choice;
    std::string what;
};

int indexOf(const char* const* list, int count, const QString& extension) {
    for (int i = 0; i < count; ++i)
        if (extension == QLatin1String(list[i]))
            return i;
    return -1;
}

std::vector<Run> runsFor(const QString& extension) {
    std::vector<Run> runs;
    const int loadPic = indexOf(picbasket::fuzz::loadPicExtensions,
                                int(std::size(picbasket::fuzz::loadPicExtensions)), extension);
    if (loadPic >= 0 && 3 * loadPic + 2 < 256)
        for (int mode = 0; mode < 3; ++mode)
            runs.push_back(
                {"loadpic", uint8_t(3 * loadPic + mode), "size mode " + std::to_string(mode)});

    static const char* const boxFormats[] = {"bmp", "gif",  "jpg", "pcx",
                                             "png", "wbmp", "psd", "tif"};
    QString boxExtension = extension;
    if (boxExtension == QLatin1String("jpeg") || boxExtension == QLatin1String("jpe"))
        boxExtension = QStringLiteral("jpg");
    if (boxExtension == QLatin1String("tiff"))
        boxExtension = QStringLiteral("tif");
    const int box = indexOf(boxFormats, 8, boxExtension);
    if (box >= 0) {
        const int pages = box == 7 ? 3 : 1;
        for (int page = 1; page <= pages; ++page)
            runs.push_back({"imagebox", uint8_t(box + 16 * (page - 1)),
                            "from file, page " + std::to_string(page)});
        runs.push_back({"imagebox", uint8_t(box + 8), "from memory"});
    }

    static const char* const metaKinds[] = {"jpg", "tif", "psd", "png", "ffo"};
    const int meta = indexOf(metaKinds, 5, boxExtension);
    if (meta >= 0) {
        runs.push_back({"metadata", uint8_t(meta), "written as JPEG"});
        runs.push_back({"metadata", uint8_t(meta + 5), "written as TIFF"});
    }

    static const char* const streams[] = {"jp2", "j2k", "jpc"};
    const int stream = indexOf(streams, 3, extension);
    if (stream >= 0)
        runs.push_back({"jpeg2000", uint8_t(stream), "check and decode"});
    return runs;
}

} // namespace

int main(int argc, char** argv) {
    QString as;
    std::string only;
    bool raw = false;
    std::vector<QString> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--as") && i + 1 < argc)
            as = QString::fromLocal8Bit(argv[++i]).toLower();
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--raw") && i + 1 < argc)
            only = argv[++i], raw = true;
        else
            files.push_back(QString::fromLocal8Bit(argv[i]));
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: replay_finding [--as EXT] [--only TARGET] FILE...\n"
                             "       replay_finding --raw TARGET FILE...\n");
        return 2;
    }
    picbasket::fuzz::ensureFuzzEnvironment();
    picbasket::jp2::setDecodeBudget(0);
    int failures = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read\n", qPrintable(path));
            ++failures;
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (raw) {
            const FuzzEntry entry = picbasket::fuzz::findFuzzEntry(only);
            if (!entry) {
                std::fprintf(stderr, "no fuzz target named %s\n", only.c_str());
                return 2;
            }
            const auto start = std::chrono::steady_clock::now();
            entry(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            std::printf(
                "%s: %s as it stands: %.2f s\n", qPrintable(QFileInfo(path).fileName()),
                only.c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            std::fflush(stdout);
            continue;
        }
        const QString extension = as.isEmpty() ? QFileInfo(path).suffix().toLower() : as;
        const std::vector<Run> runs = runsFor(extension);
        if (runs.empty())
            std::printf("%s: no entry reads \".%s\"\n", qPrintable(path), qPrintable(extension));
        for (const Run& run : runs) {
            if (!only.empty() && only != run.target)
                continue;
            const FuzzEntry entry = picbasket::fuzz::findFuzzEntry(run.target);
            QByteArray input(1, char(run.choice));
            input += bytes;
            const auto start = std::chrono::steady_clock::now();
            entry(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%s: %s as .%s, %s: %.2f s\n", qPrintable(QFileInfo(path).fileName()),
                        run.target, qPrintable(extension), run.what.c_str(), seconds);
            std::fflush(stdout);
        }
    }
    return failures ? 1 : 0;
}
