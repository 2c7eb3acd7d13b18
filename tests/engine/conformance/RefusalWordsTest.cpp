#include "core/AppError.h"
#include "core/ImageLimits.h"
#include "core/Globals.h"
#include "core/setup/modSetup.h"
#include "engine/batch/modSaveBatch.h"
#include "engine/loading/LoadFailure.h"
#include "engine/loading/clsImageHeaderInfo.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/imagebox/ImageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/common/conformance/ConformanceCases.h"
#include "tests/common/conformance/ConformanceReference.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// Every file of the public suites that the program refuses, through every route a
// user meets the refusal on: the sentence must be one and the same, and in the
// user's words, never the libraries'.
using namespace picbasket;
using namespace picbasket::test::conformance;

namespace {

// Words only a library or a developer would use: a user who reads them learns
// nothing. The names of structures are matched as words, in their own case; the
// rest anywhere, in any case.
const char* const StructureNames[] = {"TIFF", "IHDR", "IDAT", "IEND", "CRC", "QCD", "QCC",
                                      "COD", "SIZ", "SOT", "Psot", "EOC", "LZW", "BI_RGB"};
const char* const LibraryFragments[] = {
    "Huffman",        "marker",      "tile-part",   "codestream", "libpng",      "libjpeg",
    "libtiff",        "FreeImage",   "Grok",        "chunk",      "scanline",    "Bogus",
    "datastream",     "decomposition", "step size", "direct colour", "run of bits",
    "cannot check",   "TIFF header", "IO error",    "Read error", "0x",          "bitfield",
    "palette index",  "Invalid",     "Corrupt",     "Premature"};

// A library's habit of starting with the name of the function that complains
// ("TIFFFetchNormalTag: ...", "png_read_row: ...", "jpeg_read_header: ...").
const QRegularExpression FunctionPrefix(
    QStringLiteral("\\b(?:[A-Za-z]+[a-z][A-Z][A-Za-z]*|[a-z]+_[a-z_]+):"));

QString libraryWordsIn(const QString& sentence) {
    for (const char* name : StructureNames)
        if (sentence.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name))))
            return QLatin1String(name);
    for (const char* fragment : LibraryFragments)
        if (sentence.contains(QLatin1String(fragment), Qt::CaseInsensitive))
            return QLatin1String(fragment);
    const QRegularExpressionMatch match = FunctionPrefix.match(sentence);
    return match.hasMatch() ? match.captured() : QString();
}

class NoBar : public ProgressIndicator {
public:
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setVisible(bool) override {}
};

struct Refusal {
    QString file;
    QString path;
    QString name; // the batch row's name
    std::map<QString, QString> said; // route -> sentence
};

// A lossless batch over the files, at most as many as the closing message lists
// one by one; each file's line of that message.
void batchLines(std::vector<Refusal*>& chunk, const QString& out, test::MessageRecorder& messages) {
    typBatchSave& o = picbasket::Setup.BatchSave;
    o = typBatchSave{};
    o.Lossy = 0;
    o.DestinationMode = 1;
    o.DestinationFolder = out;
    o.ProcessTasks = 0;
    BasketRows rows;
    for (const Refusal* r : chunk) {
        BasketRow row;
        row.Text = r->name;
        row.Tag = r->path;
        row.setSubItem(4, r->path);
        rows.addRow(row);
    }
    TaskRowList tasks;
    ImageBox box;
    NoBar bar;
    CancelOperation = false;
    const size_t before = messages.shown().size();
    fncSaveSinglePage(rows, tasks, box, bar);
    QStringList lines;
    for (size_t i = before; i < messages.shown().size(); ++i)
        lines << messages.shown()[i].text.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (Refusal* r : chunk) {
        const QString head = r->name + QStringLiteral(": ");
        for (const QString& line : lines)
            if (line.startsWith(head))
                r->said["batch"] = line.mid(head.size());
        if (!r->said.count("batch"))
            r->said["batch"] = QStringLiteral("(not listed)");
    }
}

} // namespace

TEST(RefusalWords, EveryRefusedSuiteFileHasOnePlainSentenceOnEveryRoute) {
    QStringList looked;
    const QString suites = suiteFolder(looked);
    if (suites.isEmpty())
        GTEST_SKIP() << "no conformance suites; looked in " << qPrintable(looked.join(", "))
                     << " (set PICBASKET_CONFORMANCE to the folder)";
    QTemporaryDir work;
    test::ErrorRecorder errors;
    test::MessageRecorder messages;
    std::vector<Refusal> refusals;
    int index = 0;
    for (const Case& c : casesIn(suites)) {
        int32_t w = 0, h = 0;
        const QImage picture = LoadPic(c.path, sizemode::Original, -1, -1, OleColor(0xFFFFFF), w, h);
        if (!picture.isNull())
            continue;
        Refusal r;
        r.file = c.file;
        r.path = c.path;
        r.name = QStringLiteral("row%1").arg(++index);
        // The load entry's caller asks why once the picture did not come.
        r.said["load entry"] = fncLoadFailureReason(c.path);
        // The thumbnail of the folder list and the basket.
        const QImage thumbnail = LoadPic(c.path, sizemode::Box, 48, 48, OleColor(0xFFFFFF), w, h);
        if (thumbnail.isNull())
            r.said["thumbnail"] = fncLoadFailureReason(c.path);
        else
            r.said["thumbnail"] = QStringLiteral("(shown)");
        ImageBox box;
        if (box.ReadsFile(c.path)) {
            try {
                box.setPageIndex(1);
                box.LoadFromFile(c.path);
                r.said["box"] = QStringLiteral("(shown)");
            } catch (const AppError& error) {
                r.said["box"] = error.description();
                // The preview pane says it with what the box heard.
                r.said["preview"] = fncLoadFailureReason(c.path, error.description());
            }
        }
        // The details view's header reader states no size the decoders refuse.
        clsImageHeaderInfo header;
        try {
            if (c.file.endsWith(".bmp"))
                header.ReadGIF_BMP_Header(c.path);
            else if (c.file.endsWith(".png"))
                header.ReadJPEG_TIFF_PNG_Header(c.path);
        } catch (const AppError&) {
        }
        if (header.Width() != 0 || header.Height() != 0) {
            EXPECT_TRUE(isWithinImageLimits(header.Width(), header.Height()))
                << qPrintable(c.file) << ": the header reader says " << header.Width() << " x "
                << header.Height();
        }
        refusals.push_back(r);
    }
    ASSERT_GT(refusals.size(), 20u) << "the suites at " << qPrintable(suites) << " refuse too few";

    const typBatchSave saved = picbasket::Setup.BatchSave;
    std::vector<Refusal*> chunk;
    for (size_t i = 0; i < refusals.size(); ++i) {
        chunk.push_back(&refusals[i]);
        if (chunk.size() == 15 || i + 1 == refusals.size()) {
            const QString out = QDir(work.path()).filePath(QStringLiteral("out%1").arg(i));
            QDir().mkpath(out);
            batchLines(chunk, out, messages);
            chunk.clear();
        }
    }
    picbasket::Setup.BatchSave = saved;

    for (const Refusal& r : refusals) {
        const QString reason = r.said.at("load entry");
        EXPECT_FALSE(reason.isEmpty()) << qPrintable(r.file);
        EXPECT_EQ(libraryWordsIn(reason), QString())
            << qPrintable(r.file) << ": " << qPrintable(reason);
        EXPECT_FALSE(reason.contains(QFileInfo(r.path).fileName()))
            << qPrintable(r.file) << " is named inside its own reason: " << qPrintable(reason);
        for (const auto& [route, sentence] : r.said)
            EXPECT_EQ(sentence, reason) << qPrintable(r.file) << " on the route " << qPrintable(route);
        std::printf("%-34s %s\n", qPrintable(r.file), qPrintable(reason));
    }
    EXPECT_TRUE(errors.reports().empty()) << "a refused file opened the error report";
}

namespace {

QString suitePath(const QString& file) {
    QStringList looked;
    const QString suites = suiteFolder(looked);
    return suites.isEmpty() ? QString() : QDir(suites).filePath(file);
}

// The reason the load entry's caller gives, and the image box's refusal where
// the box reads the file.
QString loadEntryReason(const QString& path) {
    int32_t w = 0, h = 0;
    if (!LoadPic(path, sizemode::Original, -1, -1, OleColor(0xFFFFFF), w, h).isNull())
        return QStringLiteral("(shown)");
    return fncLoadFailureReason(path);
}

QString boxWords(const QString& path) {
    ImageBox box;
    try {
        box.LoadFromFile(path);
    } catch (const AppError& error) {
        return error.description();
    }
    return QStringLiteral("(shown)");
}

} // namespace

// Each cause has its true sentence: a sound BMP of a kind the program does not
// read is not called damaged, a damaged header is called what it is, and no
// cause is called "cut short or garbled" for want of a better word.
TEST(RefusalWords, EachCauseOfTheSuitesHasItsTrueSentence) {
    if (suitePath("png").isEmpty())
        GTEST_SKIP() << "no conformance suites";
    test::ErrorRecorder errors;
    const struct {
        const char* file;
        const char* sentence;
    } rows[] = {
        {"bmp/q/pal2.bmp", "The file is a kind of BMP this program does not read (2 bits a pixel)."},
        {"bmp/q/rgba64.bmp",
         "The file is a kind of BMP this program does not read (64 bits a pixel)."},
        {"bmp/q/rgb24png.bmp", "The file is a kind of BMP this program does not read (a PNG inside)."},
        {"bmp/b/badheadersize.bmp", "The BMP file is damaged: its header size is unknown."},
        {"bmp/b/badplanes.bmp",
         "The BMP file is damaged: its header states other than one colour plane."},
        {"bmp/b/reallybig.bmp", "The BMP file is damaged: its dimensions are impossible."},
        {"png/xhdn0g08.png", "The file is damaged: its contents do not match their checksum."},
        {"png/xcsn0g01.png", "The file is damaged: its contents do not match their checksum."},
        {"png/xd0n2c08.png", "The file is damaged: its header describes an impossible picture."},
        {"png/xc1n0g08.png", "The file is damaged: its header describes an impossible picture."},
    };
    for (const auto& row : rows) {
        const QString path = suitePath(row.file);
        EXPECT_EQ(loadEntryReason(path), row.sentence) << row.file;
        EXPECT_EQ(boxWords(path), row.sentence) << row.file;
    }
    // The details view gives the impossible BMP no size.
    clsImageHeaderInfo header;
    header.ReadGIF_BMP_Header(suitePath("bmp/b/reallybig.bmp"));
    EXPECT_EQ(header.Width(), 0);
    EXPECT_EQ(header.Height(), 0);
    EXPECT_TRUE(errors.reports().empty());
}
