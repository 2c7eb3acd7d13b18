// Thumbnail speed of LoadPic (size mode 2, 160 x 120, white back colour) against
// vipsthumbnail on the same folder of 6-megapixel JPEGs, the same files named ".jif"
// (which LoadPic sends by their name to its FreeImage route), and a folder of
// 6-megapixel JPEG 2000 files as the batch writes them (lossy, rate 20), in the same
// run. Each side goes over the folder several times and its best pass counts;
// vipsthumbnail runs once per pass over all files, so its start-up is shared by the
// folder as ours is.
// Ratios below 1.0 mean we are faster.
#include "bench/BenchSupport.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/jp2/AxImage.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace picbasket;
using namespace picbasket::bench;

namespace {

constexpr int width = 3000, height = 2000, files = 12, jp2Files = 6, passes = 3;

QStringList makeFolder(const QString& folder) {
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString path =
            QDir(folder).filePath(QString("photo%1.jpg").arg(i, 2, 10, QChar('0')));
        photoLikeImage(width, height, i).save(path, "JPEG", 90);
        paths << path;
    }
    return paths;
}

QStringList makeJp2Folder(const QString& folder) {
    QStringList paths;
    AxImage control;
    for (int i = 0; i < jp2Files; ++i) {
        const QString path =
            QDir(folder).filePath(QString("photo%1.jp2").arg(i, 2, 10, QChar('0')));
        control.SetBitmapHandle(photoLikeImage(width, height, i));
        control.SetCompressionRate(20);
        control.SaveFile(path, AxImage::FormatJp2);
        paths << path;
    }
    return paths;
}

// Per-image milliseconds of our best pass, printing each image of that pass.
double timeLoadPic(const QStringList& paths) {
    double best = 1e30;
    std::vector<double> bestTimes;
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<double> times;
        QElapsedTimer total;
        total.start();
        for (const QString& path : paths) {
            QElapsedTimer one;
            one.start();
            int32_t w = 0, h = 0;
            const QImage thumb = LoadPic(path, 2, 160, 120, 0xFFFFFF, w, h);
            times.push_back(one.nsecsElapsed() / 1e6);
            if (thumb.size() != QSize(160, 120))
                std::printf("LoadPic failed on %s\n", qPrintable(path));
        }
        const double perImage = total.nsecsElapsed() / 1e6 / paths.size();
        if (perImage < best)
            best = perImage, bestTimes = times;
    }
    for (int i = 0; i < paths.size(); ++i)
        std::printf("  LoadPic %s: %.2f ms\n", qPrintable(QFileInfo(paths[i]).fileName()),
                    bestTimes[size_t(i)]);
    return best;
}

double timeVips(const QString& tool, const QStringList& paths, const QString& out) {
    double best = 1e30;
    for (int pass = 0; pass < passes; ++pass) {
        QStringList args{"-s", "160x120", "-o", QDir(out).filePath("%s.jpg")};
        args << paths;
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(tool, args);
        process.waitForFinished(-1);
        if (process.exitCode() != 0)
            std::printf("vipsthumbnail failed: %s\n", process.readAllStandardError().constData());
        best = std::min(best, timer.nsecsElapsed() / 1e6 / paths.size());
    }
    return best;
}

// One folder against vipsthumbnail: our best pass, theirs, and the ratio.
void compareFolder(const char* what, const QStringList& paths, const QString& tool,
                   const QString& out) {
    const double ours = timeLoadPic(paths);
    std::printf("%s: LoadPic, mode 2 at 160 x 120: %.2f ms per image (best of %d passes)\n", what,
                ours, passes);
    if (tool.isEmpty()) {
        std::printf("vipsthumbnail not found (Debian package libvips-tools): no ratio\n");
        return;
    }
    const double vips = timeVips(tool, paths, out);
    std::printf("%s: vipsthumbnail -s 160x120: %.2f ms per image (best of %d passes)\n", what, vips,
                passes);
    std::printf("%s: ratio LoadPic / vipsthumbnail: %.2f (goal: at most 1.5)\n", what, ours / vips);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder, jp2Folder, out;
    const QString tool = QStandardPaths::findExecutable("vipsthumbnail");
    std::printf("Making %d JPEGs of %d x %d...\n", files, width, height);
    const QStringList paths = makeFolder(folder.path());
    compareFolder("JPEG", paths, tool, out.path());
    QStringList renamed;
    for (const QString& path : paths) {
        renamed << QString(path).replace(".jpg", ".jif");
        QFile::copy(path, renamed.last());
    }
    compareFolder("JPEG named .jif", renamed, tool, out.path());
    std::printf("Making %d JPEG 2000 files of %d x %d...\n", jp2Files, width, height);
    compareFolder("JPEG 2000", makeJp2Folder(jp2Folder.path()), tool, out.path());
    return 0;
}
