#include "core/AppError.h"
#include "core/Globals.h"
#include "core/setup/modSetup.h"
#include "engine/batch/modSaveBatch.h"
#include "engine/loading/clsImageHeaderInfo.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/imagebox/ImageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/common/conformance/ConformanceCases.h"
#include "tests/common/conformance/ConformanceReference.h"
#include "tests/common/conformance/ConformanceTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Every file of the BMP suite, PngSuite and the JPEG 2000 conformance streams
// through every route a user reaches, against a reference no part of the program
// made, as the table of expected outcomes says.
using namespace picbasket;
using namespace picbasket::test::conformance;

namespace {

// A back colour no suite picture is made of, each channel different, so that a
// transparent pixel shown opaque or channels swapped both show.
constexpr QRgb Back = 0xFF2090D0;
constexpr int ThumbSide = 48;
// The batch takes every JPEG 2000 stream; under AddressSanitizer, whose encode of
// the large ones takes minutes, those up to this many pixels (and every other file).
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 BatchPixels = 300000;
#else
constexpr qint64 BatchPixels = qint64(1) << 28;
#endif

OleColor oleOf(QRgb colour) {
    return rgbOle(qRed(colour), qGreen(colour), qBlue(colour));
}

Result loadEntry(const Case& c) {
    int32_t w = 0, h = 0;
    const QImage picture = LoadPic(c.path, sizemode::Original, -1, -1, oleOf(Back), w, h);
    if (picture.isNull())
        return {Outcome::Refused, "no picture"};
    return compareWithReferences(
        c, [](const QImage& reference) { return onBackColour(reference, Back); },
        picture.convertToFormat(QImage::Format_RGB888));
}

// The thumbnail against the reference put in the same box on the back colour by
// the program's own scaler, from straight alpha as a decode gives it: the route's
// decode is what is judged.
Result thumbnail(const Case& c) {
    int32_t w = 0, h = 0;
    const QImage picture = LoadPic(c.path, sizemode::Box, ThumbSide, ThumbSide, oleOf(Back), w, h);
    if (picture.isNull())
        return {Outcome::Refused, "no picture"};
    Case reduced;
    reduced.references = c.thumbnailReferences.empty() ? c.references : c.thumbnailReferences;
    // A reduced picture is scaled by less than a whole one, so the scaler's bicubic
    // draw may turn the one level by which the decoders' colour conversions round
    // apart into two.
    const int tolerance = c.thumbnailReferences.empty() ? 1 : 2;
    return compareWithReferences(
        reduced,
        [](const QImage& reference) {
            return fncResizePicture(reference.convertToFormat(QImage::Format_ARGB32), sizemode::Box,
                                    ThumbSide, ThumbSide, oleOf(Back));
        },
        picture.convertToFormat(QImage::Format_RGB888), tolerance);
}

// A JPEG 2000 stream's thumbnail reference: the reference decoder's picture with
// the most resolution levels dropped that still cover the thumbnail box's drawn
// size each way (the image scaled to fit the box, aspect kept); none when the
// image needs every level or the reference decoders drop none (sub-sampled
// components, which the program decodes whole for a thumbnail too), nor for a
// stream of palette indexes, whose reduced decode is noise: its thumbnail is
// the whole picture scaled down.
void findThumbnailReferences(std::vector<Case>& cases, const QString& work) {
    inParallel(int(cases.size()), [&](int i) {
        Case& c = cases[size_t(i)];
        if (!isJpeg2000(c.file) || c.references.empty() || hasSubsampledComponent(c.path) ||
            hasPalette(c.path))
            return;
        const QSize full = c.references.front().size();
        const double scale =
            std::min(double(ThumbSide) / full.width(), double(ThumbSide) / full.height());
        const QSize drawn(int(std::ceil(full.width() * scale - 1e-6)),
                          int(std::ceil(full.height() * scale - 1e-6)));
        QImage best;
        for (int reduce = 1; reduce <= 32; ++reduce) {
            const QImage picture = referenceByGrok(c.path, work, reduce);
            // A decoder that drops no further level gives the same size again.
            if (picture.isNull() || picture.width() < drawn.width() ||
                picture.height() < drawn.height() ||
                (!best.isNull() && picture.size() == best.size()))
                break;
            best = picture;
        }
        if (!best.isNull())
            c.thumbnailReferences = {best};
    });
}

Result previewBox(const Case& c) {
    ImageBox box;
    if (isJpeg2000(c.file) && !box.ReadsFile(c.path))
        return {Outcome::NotApplicable, {}};
    try {
        box.LoadFromFile(c.path);
    } catch (const AppError& e) {
        if (e.description().trimmed().isEmpty())
            return {Outcome::Wrong, "refused without a message"};
        return {Outcome::Refused, e.description()};
    }
    return compareWithReferences(
        c, [](const QImage& reference) { return reference; }, box.image());
}

Result headerReader(const Case& c) {
    if (isJpeg2000(c.file))
        return {Outcome::NotApplicable, {}};
    clsImageHeaderInfo header;
    bool read = false;
    try {
        if (c.file.endsWith(".bmp")) {
            header.ReadGIF_BMP_Header(c.path);
            read = header.Width() != 0 || header.Height() != 0;
        } else {
            read = header.ReadJPEG_TIFF_PNG_Header(c.path);
        }
    } catch (const AppError& e) {
        return {Outcome::Refused, e.description()};
    }
    if (!read)
        return {Outcome::Refused, "not read"};
    const QSize size(header.Width(), header.Height());
    if (c.row.expect == Expect::Refused && headerIsDamaged(c.file))
        return {
            Outcome::Wrong,
            QStringLiteral("damaged header read as %1x%2").arg(size.width()).arg(size.height())};
    if (c.references.empty())
        return {Outcome::Unjudged, {}};
    for (const QImage& reference : c.references)
        if (reference.size() == size)
            return {Outcome::Right, {}};
    return {Outcome::Wrong, QStringLiteral("read %1x%2, want %3x%4")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(c.references.front().width())
                                .arg(c.references.front().height())};
}

bool takesBatch(const Case& c) {
    if (!isJpeg2000(c.file))
        return true;
    return !c.references.empty() &&
           qint64(c.references.front().width()) * c.references.front().height() <= BatchPixels;
}

class NoBar : public ProgressIndicator {
public:
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setVisible(bool) override {}
};

QString batchFolder(const QString& work, const QString& suiteFolder) {
    return QDir(work).filePath(QString(suiteFolder).replace('/', '-'));
}

// One lossless batch run over the files of a suite folder.
void runBatch(const std::vector<Case>& cases, const QString& folder, const QString& out) {
    typBatchSave& o = picbasket::Setup.BatchSave;
    o = typBatchSave{};
    o.Lossy = 0;
    o.DestinationMode = 1;
    o.DestinationFolder = out;
    o.ProcessTasks = 0;
    BasketRows rows;
    for (const Case& c : cases) {
        if (!c.file.startsWith(folder + "/") || !takesBatch(c))
            continue;
        BasketRow row;
        row.Text = QFileInfo(c.file).completeBaseName();
        row.Tag = c.path;
        row.setSubItem(4, c.path);
        rows.addRow(row);
    }
    TaskRowList tasks;
    ImageBox box;
    NoBar bar;
    CancelOperation = false;
    fncSaveSinglePage(rows, tasks, box, bar);
}

// A row's output as grk_decompress reads it, against the file's reference.
Result batchOutput(const Case& c, const QString& work) {
    const QString output = QDir(batchFolder(work, c.file.section('/', 0, -2)))
                               .filePath(QFileInfo(c.file).completeBaseName() + ".jp2");
    if (!QFileInfo::exists(output))
        return {Outcome::Refused, "no output"};
    const QImage decoded = referenceByGrok(output, work);
    if (decoded.isNull())
        return {Outcome::Wrong, "output not decodable by grk_decompress"};
    return compareWithReferences(
        c, [](const QImage& reference) { return reference; }, decoded);
}

// One lossless batch run per suite folder; each row's output decoded by
// grk_decompress.
void runBatches(std::vector<Case>& cases, const QString& work) {
    const typBatchSave saved = picbasket::Setup.BatchSave;
    for (const char* folder : SuiteFolders) {
        const QString out = batchFolder(work, folder);
        QDir().mkpath(out);
        runBatch(cases, folder, out);
    }
    picbasket::Setup.BatchSave = saved;
    inParallel(int(cases.size()), [&](int i) {
        Case& c = cases[size_t(i)];
        if (takesBatch(c))
            c.results[Batch] = batchOutput(c, work);
    });
}

} // namespace

TEST(ConformanceSuites, EveryFileOnEveryRouteAsTheTableSays) {
    QStringList looked;
    const QString suites = suiteFolder(looked);
    if (suites.isEmpty())
        GTEST_SKIP() << "no conformance suites; looked in " << qPrintable(looked.join(", "))
                     << " (set PICBASKET_CONFORMANCE to the folder)";
    const QString missing = missingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the references need " << qPrintable(missing);
    for (const QString& file : filesNamedInTable())
        EXPECT_TRUE(QFileInfo::exists(QDir(suites).filePath(file)))
            << qPrintable(file) << " is in the table but not in the suites";

    QTemporaryDir work;
    test::ErrorRecorder errors;
    test::MessageRecorder messages;
    std::vector<Case> cases = casesIn(suites);
    ASSERT_GT(cases.size(), 300u) << "the suites at " << qPrintable(suites) << " are incomplete";
    findReferences(cases, suites, work.path());
    findThumbnailReferences(cases, work.path());
    for (Case& c : cases) {
        c.results[LoadFull] = loadEntry(c);
        c.results[Thumbnail] = thumbnail(c);
        c.results[Box] = previewBox(c);
        c.results[Header] = headerReader(c);
        if (c.row.expect == Expect::Right) {
            EXPECT_FALSE(c.references.empty()) << qPrintable(c.file) << ": no reference";
        }
    }
    runBatches(cases, work.path());

    expectAsTheTableSays(cases);
    printTable(cases, AllRoutes);
}
