// The JPEG 2000 conformance streams through the routes a user reaches: the load
// entry at full size and as a thumbnail, held to grk_decompress's picture of the
// stream laid on the back colour (the load entry's pictures are opaque), and the
// lossless batch, held to the picture itself, alpha included; compared at 8 bits
// within one level.
#include "core/AppError.h"
#include "core/Globals.h"
#include "core/setup/modSetup.h"
#include "engine/batch/modSaveBatch.h"
#include "engine/jpeg2000/modJPEG2000.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/imagebox/ImageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/common/conformance/ConformanceReference.h"
#include "tests/platform/jp2/Jp2TestImages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace picbasket;
using namespace picbasket::test::jp2;

namespace {

// The suites sit beside the checkout (or beside the folder holding it, for a
// worktree); PICBASKET_CONFORMANCE names another place.
QString streamFolder(QStringList& looked) {
    QStringList candidates;
    if (qEnvironmentVariableIsSet("PICBASKET_CONFORMANCE"))
        candidates << qEnvironmentVariable("PICBASKET_CONFORMANCE");
    const QString source = test::testDataFolder() + "/../..";
    candidates << source + "/../shared/conformance" << source + "/../../shared/conformance";
    for (const QString& folder : candidates) {
        const QString streams = QDir::cleanPath(folder + "/jpeg2000");
        looked << streams;
        if (QFileInfo(streams + "/p0_01.j2k").isFile())
            return streams;
    }
    return {};
}

// grk_decompress's picture of the stream, sub-sampled components brought to the
// image's grid; null when it refuses the stream.
QImage grokPicture(const QString& stream, const QString& work) {
    const QString png = QDir(work).filePath(QFileInfo(stream).completeBaseName() + ".ref.png");
    if (!runTool(QStringLiteral("grk_decompress"), {"-i", stream, "-o", png, "-u", "-H", "1"}))
        return {};
    return QImage(png);
}

// The picture as the load entry shows it: on white, 8 bits a sample.
QImage onWhite(const QImage& picture) {
    const QImage straight = picture.convertToFormat(QImage::Format_RGBA64);
    QImage out(straight.size(), QImage::Format_RGB888);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* from = reinterpret_cast<const quint16*>(straight.constScanLine(y));
        uchar* to = out.scanLine(y);
        for (int x = 0; x < straight.width(); ++x, from += 4)
            for (int i = 0; i < 3; ++i) {
                const double alpha = from[3] / 65535.0;
                const double value = from[i] / 65535.0 * alpha + (1 - alpha);
                to[3 * x + i] = uchar(qRound(value * 255));
            }
    }
    return out;
}

// The first sample where two pictures of `channels` bytes a pixel differ by more
// than one level, or empty.
QString firstDifferenceOf(const QImage& a, const QImage& b, int channels) {
    if (a.size() != b.size())
        return QStringLiteral("size %1 x %2, want %3 x %4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * channels; ++x)
            if (std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]) > 1)
                return QStringLiteral("at %1,%2 channel %3: %4, want %5")
                    .arg(x / channels)
                    .arg(y)
                    .arg(x % channels)
                    .arg(a.constScanLine(y)[x])
                    .arg(b.constScanLine(y)[x]);
    return {};
}

// The load entry's picture against the reference, both on white.
QString firstDifference(const QImage& got, const QImage& want) {
    return firstDifferenceOf(onWhite(got), onWhite(want), 3);
}

// A picture that keeps the stream's samples against the reference, alpha included.
QString firstSampleDifference(const QImage& got, const QImage& want) {
    return firstDifferenceOf(got.convertToFormat(QImage::Format_RGBA8888),
                             want.convertToFormat(QImage::Format_RGBA8888), 4);
}

class SilentBar : public ProgressIndicator {
public:
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setVisible(bool) override {}
};

// The lossless batch of one stream, its output decoded by grk_decompress.
QImage batchOutput(const QString& stream, const QString& work) {
    const typBatchSave saved = picbasket::Setup.BatchSave;
    typBatchSave& options = picbasket::Setup.BatchSave;
    options = typBatchSave{};
    options.Lossy = 0;
    options.DestinationMode = 1;
    options.DestinationFolder = work;
    options.ProcessTasks = 0;
    options.Overwrite = 1;
    BasketRow row;
    row.Text = QFileInfo(stream).completeBaseName() + ".batch";
    row.Tag = stream;
    row.setSubItem(4, stream);
    BasketRows rows;
    rows.addRow(row);
    TaskRowList tasks;
    ImageBox box;
    SilentBar bar;
    const bool ran = fncSaveSinglePage(rows, tasks, box, bar);
    picbasket::Setup.BatchSave = saved;
    const QString output = QDir(work).filePath(row.Text + ".jp2");
    if (!ran || !QFileInfo(output).isFile())
        return {};
    return grokPicture(output, work);
}

class Jp2ConformanceStreams : public ::testing::Test {
protected:
    void SetUp() override {
        QStringList looked;
        folder_ = streamFolder(looked);
        if (folder_.isEmpty())
            GTEST_SKIP() << "no JPEG 2000 conformance streams; looked in "
                         << qPrintable(looked.join(", "));
        if (!haveTool(QStringLiteral("grk_decompress")))
            GTEST_SKIP() << "grk_decompress is not installed";
    }
    QString folder_;
    QTemporaryDir work_;
    test::ErrorRecorder errors_;
    test::MessageRecorder messages_;
};

} // namespace

// Every stream on every route. Among them: tiles that hold no sample of a
// sub-sampled component left out (b2_mono), a marker without a segment in the
// main header (p0_02), 257 components (p0_13, its first four shown as RGB and
// alpha), sub-sampled components on an image that starts off the grid's origin
// (e2_colr, p1_01: the columns and rows before a component's first sample show
// its value 0), and alpha laid on the back colour alike at full size and as a
// thumbnail (p0_05, p0_06, p1_03, p1_07, a6_mono_colr).
TEST_F(Jp2ConformanceStreams, EveryRouteShowsTheReference) {
    const QStringList streams =
        QDir(folder_).entryList({"*.j2c", "*.j2k", "*.jp2"}, QDir::Files, QDir::Name);
    EXPECT_EQ(streams.size(), 55);
    QStringList wrong;
    for (const QString& name : streams) {
        const QString path = QDir(folder_).filePath(name);
        const QImage reference = grokPicture(path, work_.path());
        ASSERT_FALSE(reference.isNull()) << qPrintable(name);
        int32_t w = 0, h = 0;
        const struct {
            const char* route;
            QImage picture;
            bool opaque; // the load entry's pictures are; the batch keeps alpha
        } routes[] = {
            {"full size", LoadPic(path, sizemode::Original, -1, -1, OleColor(0xFFFFFF), w, h),
             true},
            {"thumbnail",
             LoadPic(path, sizemode::Box, reference.width(), reference.height(), OleColor(0xFFFFFF),
                     w, h),
             true},
            {"lossless batch", batchOutput(path, work_.path()), false},
        };
        for (const auto& r : routes) {
            QString difference = QStringLiteral("refused");
            if (!r.picture.isNull())
                difference = r.opaque ? firstDifference(r.picture, reference)
                                      : firstSampleDifference(r.picture, reference);
            if (r.opaque && r.picture.hasAlphaChannel())
                difference += QStringLiteral(" (not opaque)");
            if (!difference.isEmpty())
                wrong << QStringLiteral("%1, %2: %3").arg(name, QLatin1String(r.route), difference);
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.join('\n'));
    EXPECT_TRUE(errors_.reports().empty());
}

// A stream is whole when its tile-parts are: without its end marker (or with half
// of it) it shows the whole picture, as the reference decoders read it. Cut inside
// a tile-part, or short of a tile-part a tile needs, it is refused, end marker or
// not.
TEST_F(Jp2ConformanceStreams, TilePartsJudgeWhetherAStreamIsWhole) {
    const auto stripped = [](QByteArray bytes, qsizetype count) {
        bytes.chop(count);
        return bytes;
    };
    const QByteArray endMarker = QByteArray::fromHex("ffd9");
    // The last tile-part's start: the last start-of-tile marker with its length.
    const auto lastTilePart = [](const QByteArray& bytes) {
        return bytes.lastIndexOf(QByteArray::fromHex("ff90000a"));
    };
    // LoadPic's picture of the bytes under the stream's extension.
    QString suffix;
    const auto loads = [&](const QByteArray& bytes) {
        const QString file = QDir(work_.path()).filePath(QStringLiteral("variant.") + suffix);
        writeFile(file, bytes);
        int32_t w = 0, h = 0;
        return LoadPic(file, sizemode::Original, -1, -1, OleColor(0xFFFFFF), w, h);
    };
    // lastPartNeeded: a stream short of its last tile-part lacks a tile that holds
    // samples (b1_mono's fifteen tiles, file1's one). p0_10's and e1_colr's last
    // tile-parts belong to tiles that have others, none of which states their
    // number, so a stream short of them cannot be told from a whole one.
    const struct {
        const char* name;
        bool lastPartNeeded;
    } streams[] = {
        {"p0_10.j2k", false}, {"b1_mono.j2c", true}, {"e1_colr.j2c", false}, {"file1.jp2", true}};
    for (const auto& [name, lastPartNeeded] : streams) {
        const QString path = QDir(folder_).filePath(QLatin1String(name));
        const QByteArray whole = readFile(path);
        ASSERT_EQ(whole.right(2), endMarker) << name;
        const QImage reference = grokPicture(path, work_.path());
        ASSERT_FALSE(reference.isNull()) << name;
        const QByteArray cut = whole.left(whole.size() - 2 - 100);
        const QByteArray withoutLastPart = whole.left(lastTilePart(whole));
        const struct {
            const char* what;
            QByteArray bytes;
            bool whole;
        } rows[] = {
            {"without its end marker", stripped(whole, 2), true},
            {"with half its end marker", stripped(whole, 1), true},
            {"cut in its last tile-part", cut, false},
            {"cut in its last tile-part, end marker put back", cut + endMarker, false},
        };
        suffix = QFileInfo(path).suffix();
        for (const auto& row : rows) {
            const QImage picture = loads(row.bytes);
            if (row.whole) {
                const QString difference = picture.isNull() ? QStringLiteral("refused")
                                                            : firstDifference(picture, reference);
                EXPECT_TRUE(difference.isEmpty())
                    << name << " " << row.what << ": " << qPrintable(difference);
            } else {
                EXPECT_TRUE(picture.isNull()) << name << " " << row.what;
            }
        }
        if (lastPartNeeded) {
            EXPECT_TRUE(loads(withoutLastPart + endMarker).isNull())
                << name << " without its last tile-part";
        }
    }
    // e1_colr's tile 1 states two tile-parts in its last: without its first the
    // stream is refused.
    suffix = QStringLiteral("j2c");
    const QByteArray e1 = readFile(QDir(folder_).filePath(QStringLiteral("e1_colr.j2c")));
    const qsizetype second = e1.indexOf(QByteArray::fromHex("ff90000a0001"));
    ASSERT_GT(second, 0);
    const quint32 length = qFromBigEndian<quint32>(e1.constData() + second + 6);
    EXPECT_TRUE(loads(e1.left(second) + e1.mid(second + length)).isNull())
        << "e1_colr without one of tile 1's tile-parts";
}

// The fewest resolution levels any component of the stream has, as grk_dump
// reads its coding styles; 0 when it cannot tell.
int fewestResolutions(const QString& stream) {
    QString dump;
    if (!runTool(QStringLiteral("grk_dump"), {"-i", stream}, &dump))
        return 0;
    static const QRegularExpression levels(QStringLiteral("numresolutions=(\\d+)"));
    int fewest = 0;
    for (const QRegularExpressionMatch& m : levels.globalMatch(dump))
        fewest = fewest == 0 ? m.captured(1).toInt() : std::min(fewest, m.captured(1).toInt());
    return fewest;
}

// A thumbnail decodes no more resolution than its box shows: the picture the
// control gives for a box is grk_decompress's with the most resolution levels
// dropped (-r) that still cover the size the box draws the image at each way.
// Streams whose components are sub-sampled have no such reference (neither tool
// brings reduced sub-sampled components to the image's grid), and streams of
// palette indexes none that is right (a reduced decode averages the indexes:
// file9's picture is noise): both are decoded whole, and their picture is the
// full reference.
TEST_F(Jp2ConformanceStreams, ThumbnailsDecodeOnlyTheLevelsTheirBoxShows) {
    if (!haveTool(QStringLiteral("grk_dump")))
        GTEST_SKIP() << "grk_dump is not installed";
    const QStringList streams =
        QDir(folder_).entryList({"*.j2c", "*.j2k", "*.jp2"}, QDir::Files, QDir::Name);
    const QSize boxes[] = {{48, 48}, {160, 120}};
    QStringList wrong;
    int reducedStreams = 0, subsampledStreams = 0, paletteStreams = 0;
    for (const QString& name : streams) {
        const QString path = QDir(folder_).filePath(name);
        const QImage full = grokPicture(path, work_.path());
        ASSERT_FALSE(full.isNull()) << qPrintable(name);
        const int fewest = fewestResolutions(path);
        for (const QSize box : boxes) {
            const double scale =
                std::min(double(box.width()) / full.width(), double(box.height()) / full.height());
            const QSize drawn(int(std::ceil(full.width() * scale - 1e-6)),
                              int(std::ceil(full.height() * scale - 1e-6)));
            // The reference: grk_decompress -r N for the largest N below the fewest
            // resolutions of any component whose picture still covers the drawn size.
            QImage reference = full;
            int levels = 0;
            const bool subsampled = test::conformance::hasSubsampledComponent(path);
            const bool palette = test::conformance::hasPalette(path);
            for (int reduce = 1; !subsampled && !palette && scale < 1 && reduce < fewest;
                 ++reduce) {
                const QSize size((full.width() + (1 << reduce) - 1) >> reduce,
                                 (full.height() + (1 << reduce) - 1) >> reduce);
                if (size.width() < drawn.width() || size.height() < drawn.height())
                    break;
                const QString png =
                    QDir(work_.path()).filePath(QStringLiteral("%1.r%2.png").arg(name).arg(reduce));
                ASSERT_TRUE(
                    runTool(QStringLiteral("grk_decompress"),
                            {"-i", path, "-o", png, "-H", "1", "-r", QString::number(reduce)}))
                    << qPrintable(name);
                reference = QImage(png);
                levels = reduce;
            }
            AxImage control;
            QImage picture;
            try {
                picture = fncLoadJPEG2000(control, 0, path, QFileInfo(path).suffix(), box);
            } catch (const AppError& error) {
                wrong << QStringLiteral("%1 in %2 x %3: %4")
                             .arg(name)
                             .arg(box.width())
                             .arg(box.height())
                             .arg(error.description());
                continue;
            }
            reducedStreams += levels > 0 ? 1 : 0;
            subsampledStreams += subsampled ? 1 : 0;
            paletteStreams += palette ? 1 : 0;
            EXPECT_EQ(control.LoadedImageSize(), full.size()) << qPrintable(name);
            const QString difference = firstDifference(picture, reference);
            if (!difference.isEmpty())
                wrong << QStringLiteral("%1 in %2 x %3 (-r %4%5): %6")
                             .arg(name)
                             .arg(box.width())
                             .arg(box.height())
                             .arg(levels)
                             .arg(subsampled ? QStringLiteral(", sub-sampled")
                                  : palette  ? QStringLiteral(", palette")
                                             : QString())
                             .arg(difference);
        }
    }
    EXPECT_GT(reducedStreams, 40);
    EXPECT_GT(subsampledStreams, 5);
    // file9's, in each of the two boxes.
    EXPECT_GE(paletteStreams, 2);
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.join('\n'));
}

namespace {

// The big-endian 32-bit value at `at`.
quint32 bigEndianAt(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The bytes with the 32-bit value at `at` replaced.
QByteArray withBigEndianAt(QByteArray bytes, qsizetype at, quint32 value) {
    qToBigEndian(value, bytes.data() + at);
    return bytes;
}

// The routes a user reaches for one file: the load entry at full size and as a
// thumbnail in a box of the picture's own size, and the lossless batch; each
// route's difference from the reference, or "refused".
QStringList routeDifferences(const QString& file, const QImage& reference, const QString& work) {
    int32_t w = 0, h = 0;
    const QImage full = LoadPic(file, sizemode::Original, -1, -1, OleColor(0xFFFFFF), w, h);
    const QImage thumbnail = LoadPic(file, sizemode::Box, reference.width(), reference.height(),
                                     OleColor(0xFFFFFF), w, h);
    const QImage batch = batchOutput(file, work);
    QStringList differences;
    const auto judge = [&](const char* route, const QImage& picture, bool opaque) {
        const QString difference = picture.isNull() ? QStringLiteral("refused")
                                   : opaque         ? firstDifference(picture, reference)
                                                    : firstSampleDifference(picture, reference);
        if (!difference.isEmpty())
            differences << QStringLiteral("%1: %2").arg(QLatin1String(route), difference);
    };
    judge("full size", full, true);
    judge("thumbnail", thumbnail, true);
    judge("lossless batch", batch, false);
    return differences;
}

} // namespace

// Sound streams the reference decoders read whole, whose end marker or boxes stand
// where the decoders do not look: the tile-parts hold their data, so every route
// shows the whole picture, grk_decompress's of the same bytes (and of the stream
// they were made from). Streams that lack data a tile-part states stay refused.
TEST_F(Jp2ConformanceStreams, StreamsWhoseTilePartsHoldTheirDataAreReadWhole) {
    const QByteArray endMarker = QByteArray::fromHex("ffd9");
    const auto stream = [&](const char* name) {
        return readFile(QDir(folder_).filePath(QLatin1String(name)));
    };
    const QByteArray p0_10 = stream("p0_10.j2k"), file1 = stream("file1.jp2"),
                     c1 = stream("c1_mono.j2c");
    ASSERT_EQ(p0_10.right(2), endMarker);
    ASSERT_EQ(c1.right(2), endMarker);
    // file1's codestream box is its last, its length stated in its header.
    const qsizetype codestreamBox = file1.indexOf("jp2c") - 4;
    ASSERT_GT(codestreamBox, 0);
    ASSERT_EQ(codestreamBox + bigEndianAt(file1, codestreamBox), file1.size());
    // c1_mono's last tile-part with its length unstated (0: it runs to the end).
    const qsizetype lastPart = c1.lastIndexOf(QByteArray::fromHex("ff90000a"));
    ASSERT_GT(lastPart, 0);
    const QByteArray unstatedLast = withBigEndianAt(c1, lastPart + 6, 0);

    const struct {
        const char* what;
        const char* from;
        QByteArray bytes;
        bool whole;
    } rows[] = {
        {"a zero byte after the end marker", "p0_10.j2k", p0_10 + '\0', true},
        {"a codestream box stating 103 bytes more than the file holds", "file1.jp2",
         withBigEndianAt(file1, codestreamBox, bigEndianAt(file1, codestreamBox) + 103), true},
        {"two stray bytes after the last box", "file1.jp2", file1 + QByteArray(2, '\0'), true},
        {"a last tile-part of unstated length and no end marker", "c1_mono.j2c",
         unstatedLast.chopped(2), true},
        {"a last tile-part of unstated length before the end marker", "c1_mono.j2c", unstatedLast,
         true},
        // What lacks data stays refused, whatever follows it.
        {"cut in its last tile-part, the end marker and a zero byte after", "p0_10.j2k",
         p0_10.left(p0_10.size() - 102) + endMarker + '\0', false},
        {"cut 103 bytes short of what its codestream box states", "file1.jp2", file1.chopped(103),
         false},
        {"cut 103 bytes short, two stray bytes after", "file1.jp2",
         file1.chopped(103) + QByteArray(2, '\0'), false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString original = QDir(folder_).filePath(QLatin1String(row.from));
        const QString file =
            QDir(work_.path())
                .filePath(
                    QStringLiteral("variant%1.%2").arg(++n).arg(QFileInfo(original).suffix()));
        writeFile(file, row.bytes);
        int32_t w = 0, h = 0;
        if (!row.whole) {
            EXPECT_TRUE(
                LoadPic(file, sizemode::Original, -1, -1, OleColor(0xFFFFFF), w, h).isNull());
            continue;
        }
        // The oracle reads the variant as the stream it was made from.
        const QImage reference = grokPicture(file, work_.path());
        ASSERT_FALSE(reference.isNull()) << "grk_decompress refuses it";
        const QString changed =
            firstSampleDifference(reference, grokPicture(original, work_.path()));
        ASSERT_TRUE(changed.isEmpty())
            << "grk_decompress reads it otherwise: " << qPrintable(changed);
        const QStringList differences = routeDifferences(file, reference, work_.path());
        EXPECT_TRUE(differences.isEmpty()) << qPrintable(differences.join('\n'));
    }
    EXPECT_TRUE(errors_.reports().empty());
}

// A bare codestream of three components, the second and third sampled every two
// columns (and every row, or every two rows), is luma and chroma: the reference
// decoders convert it to RGB, and so does every route (held as RGB it showed
// pink). Chroma sampled every two rows only is no layout they convert, and stays
// RGB as they show it.
TEST_F(Jp2ConformanceStreams, UnstatedLumaAndChromaShowAsTheReferenceDecodersShowThem) {
    if (!haveTool(QStringLiteral("opj_compress")) || !haveTool(QStringLiteral("opj_decompress")))
        GTEST_SKIP() << "opj_compress or opj_decompress is not installed";
    constexpr int Width = 64, Height = 40;
    const struct {
        const char* layout;
        int dx, dy;
    } rows[] = {{"4:2:2", 2, 1}, {"4:2:0", 2, 2}, {"4:4:0", 1, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.layout);
        // A luma ramp and chroma far from grey, so that either reading shows.
        QByteArray raw;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                raw.append(char(40 + x * 2 + y));
        for (int plane = 0; plane < 2; ++plane)
            for (int y = 0; y < Height / row.dy; ++y)
                for (int x = 0; x < Width / row.dx; ++x)
                    raw.append(char(plane == 0 ? 170 + x : 90 - y));
        const QString rawFile = QDir(work_.path()).filePath(QStringLiteral("ycc.raw"));
        const QString stream =
            QDir(work_.path()).filePath(QStringLiteral("ycc-%1%2.j2k").arg(row.dx).arg(row.dy));
        writeFile(rawFile, raw);
        QString output;
        ASSERT_TRUE(runTool(QStringLiteral("opj_compress"),
                            {"-i", rawFile, "-o", stream, "-n", "3", "-F",
                             QStringLiteral("%1,%2,3,8,u@1x1:%3x%4:%3x%4")
                                 .arg(Width)
                                 .arg(Height)
                                 .arg(row.dx)
                                 .arg(row.dy)},
                            &output))
            << qPrintable(output);
        const QImage reference = grokPicture(stream, work_.path());
        ASSERT_FALSE(reference.isNull());
        const QString openJpeg = QDir(work_.path()).filePath(QStringLiteral("ycc.opj.png"));
        ASSERT_TRUE(
            runTool(QStringLiteral("opj_decompress"), {"-i", stream, "-o", openJpeg, "-upsample"}));
        // The two reference decoders agree (their conversions round apart by one).
        const QString apart = firstDifference(QImage(openJpeg), reference);
        ASSERT_TRUE(apart.isEmpty()) << "the reference decoders disagree: " << qPrintable(apart);
        const QStringList differences = routeDifferences(stream, reference, work_.path());
        EXPECT_TRUE(differences.isEmpty()) << qPrintable(differences.join('\n'));
    }
    EXPECT_TRUE(errors_.reports().empty());
}
