#include "engine/loading/LoadFailure.h"
#include "core/AppError.h"
#include "core/RegularFile.h"
#include "engine/loading/LoadRoutes.h"
#include "engine/loading/clsImageHeaderInfo.h"
#include "engine/loading/modBitmapPro.h"
#include "platform/imagebox/ImageBox.h"
#include "tests/common/DamagedImageFiles.h"
#include "tests/common/DecoderLogCounter.h"
#include "tests/common/TestSupport.h"

#include "platform/jp2/AxImage.h"
#include "platform/jp2/Jp2DecodeBudget.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <functional>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace picbasket;

namespace {

// Ends the test process when a step that must return at once has not after a
// while: a pipe opened for reading would otherwise hang the suite without a word.
class AlarmWatchdog {
public:
    explicit AlarmWatchdog(unsigned seconds) { ::alarm(seconds); }
    ~AlarmWatchdog() { ::alarm(0); }
};

// A folder holding one of each kind of name that is no readable image.
class NoImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.jpg")).constData(), 0600), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(path("loop.jpg"), path("loop.jpg")));
        ASSERT_TRUE(QFile::link(path("missing.png"), path("dangling.png")));
        ASSERT_TRUE(QDir().mkpath(path("folder.jpg")));
        QFile empty(path("empty.png"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        const QByteArray badName = QFile::encodeName(dir_.path()) + "/caf\xE9.png";
        const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        badName_ = QFile::decodeName(badName);
        badBytes_ = badName;
        ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(path("sound.png")));
    }
    // The folder's clean-up cannot name the file whose name is no UTF-8.
    void TearDown() override { ::unlink(badBytes_.constData()); }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    QTemporaryDir dir_;
    QString badName_;
    QByteArray badBytes_;
    AlarmWatchdog watchdog_{60};
};

} // namespace

TEST_F(NoImageFiles, EachReasonSaysWhatHappenedToTheFile) {
    const struct {
        const char* what;
        QString path;
        QString reason;
    } rows[] = {
        {"a named pipe", path("pipe.jpg"), "It is not a regular file."},
        {"a device", QStringLiteral("/dev/zero"), "It is not a regular file."},
        {"a link to itself", path("loop.jpg"), "It is a link that leads nowhere."},
        {"a link to nothing", path("dangling.png"), "It is a link that leads nowhere."},
        {"a name gone", path("gone.png"), "The file no longer exists."},
        {"a name of no UTF-8", badName_, "Its name cannot be read."},
        {"a folder", path("folder.jpg"), "It is a folder."},
        {"a file of 0 bytes", path("empty.png"), "The file is empty."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fncLoadFailureReason(row.path, "the decoder's words"), row.reason) << row.what;
    EXPECT_TRUE(fncIsRegularFile(path("sound.png")));
    QFile file(path("sound.png"));
    ASSERT_TRUE(openRegularFile(file));
    EXPECT_EQ(file.readAll().left(4), QByteArray("\x89PNG"));
}

// The load entry, the image box and the header reader give up on a pipe at once
// instead of waiting for a writer.
TEST_F(NoImageFiles, EveryReaderReturnsAtOnceOnAPipe) {
    test::ErrorRecorder errors;
    for (const char* name : {"pipe.jpg", "pipe.png"}) {
        int32_t width = 0;
        int32_t height = 0;
        for (int32_t mode : {sizemode::Original, sizemode::Box})
            EXPECT_TRUE(
                LoadPic(path(name), mode, 64, 64, OleColor(0xFFFFFF), width, height).isNull())
                << name;
        ImageBox box;
        EXPECT_FALSE(box.ReadsFile(path(name)));
        EXPECT_THROW(box.LoadFromFile(path(name)), AppError) << name;
        EXPECT_THROW(box.LoadFromFileForView(path(name), 64, 64), AppError) << name;
        clsImageHeaderInfo header;
        EXPECT_FALSE(header.ReadJPEG_TIFF_PNG_Header(path(name))) << name;
        try {
            header.ReadGIF_BMP_Header(path(name));
            ADD_FAILURE() << name << " read";
        } catch (const AppError& error) {
            EXPECT_EQ(error.description(), "It is not a regular file.") << name;
        }
    }
    EXPECT_TRUE(errors.reports().empty());
}

namespace {

// Puts a named pipe in place of the file that was just looked at.
void swapInAPipe(const QString& path) {
    if (!path.endsWith("swapped.jpg"))
        return;
    const QByteArray pipe = QFile::encodeName(path + ".fifo");
    ::unlink(pipe.constData());
    if (::mkfifo(pipe.constData(), 0600) == 0)
        ::rename(pipe.constData(), QFile::encodeName(path).constData());
}

} // namespace

// A file swapped for a pipe between the look at its name and its open cannot
// make a reader wait for a writer: each reader gives up at once.
TEST_F(NoImageFiles, EveryReaderReturnsAtOnceOnAPipeSwappedInAfterTheLook) {
    test::ErrorRecorder errors;
    const QString swapped = path("swapped.jpg");
    const QByteArray jpeg = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, "JPG");
        return bytes;
    }();
    const std::function<void()> readers[] = {
        [&] {
            int32_t width = 0, height = 0;
            EXPECT_TRUE(LoadPic(swapped, sizemode::Original, -1, -1, OleColor(0xFFFFFF), width,
                                height)
                            .isNull());
        },
        [&] { EXPECT_THROW(ImageBox().LoadFromFile(swapped), AppError); },
        [&] { EXPECT_FALSE(clsImageHeaderInfo().ReadJPEG_TIFF_PNG_Header(swapped)); },
        [&] { EXPECT_THROW(clsImageHeaderInfo().ReadGIF_BMP_Header(swapped), AppError); },
    };
    const BetweenLookAndOpen previous = setBetweenLookAndOpen(swapInAPipe);
    int n = 0;
    for (const auto& read : readers) {
        QFile::remove(swapped);
        ASSERT_TRUE(test::writeFileBytes(swapped, jpeg));
        read();
        EXPECT_FALSE(fncIsRegularFile(swapped)) << "reader " << n << " never opened the file";
        ++n;
    }
    setBetweenLookAndOpen(previous);
}

// Damage a decoder finds inside a file of sound structure is said in a plain
// sentence, the same from the box as from the reason; the library's own words
// ("Fax4Decode: ...", "Corrupt JPEG data: ...") stay out of it.
TEST(LoadFailureCorrupt, DecoderDamageIsSaidInPlainWords) {
    QTemporaryDir dir;
    const auto files = test::makeInnerDamagedFiles(dir.path());
    if (files.empty())
        GTEST_SKIP() << "ImageMagick's convert is needed to make the damaged files";
    static const QRegularExpression libraryWords(
        "TIFF|Fax|JPEG data|Huffman|marker|LZW|[A-Za-z]+[a-z][A-Z][A-Za-z]*:|\\(");
    for (const auto& file : files) {
        ImageBox box;
        QString words;
        try {
            box.LoadFromFile(file.path);
        } catch (const AppError& error) {
            words = error.description();
        }
        ASSERT_FALSE(words.isEmpty()) << qPrintable(file.name);
        const QString reason = fncLoadFailureReason(file.path, words);
        EXPECT_EQ(reason, words) << qPrintable(file.name);
        EXPECT_TRUE(reason.startsWith("The file is damaged: ") ||
                    reason.contains(" file is damaged: "))
            << qPrintable(file.name + ": " + reason);
        EXPECT_FALSE(reason.contains(libraryWords)) << qPrintable(file.name + ": " + reason);
    }
}

namespace {

// A little-endian TIFF of one 4 x 4 grey page whose first directory holds the
// given entries (tag, type, count, value); the pixels follow the directory.
QByteArray tiffWithEntries(const std::vector<std::array<quint32, 4>>& entries) {
    QByteArray bytes("II*\0\x08\0\0\0", 8);
    auto put16 = [&](quint32 v) { bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](quint32 v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(quint32(entries.size()));
    for (const auto& e : entries) {
        put16(e[0]);
        put16(e[1]);
        put32(e[2]);
        put32(e[3]);
    }
    put32(0);
    bytes.append(QByteArray(16, '\x80'));
    return bytes;
}

const quint32 Short = 3, Long = 4, Ascii = 2;
// Where the pixels of tiffWithEntries start for a directory of n entries.
quint32 pixelsAt(quint32 n) {
    return 8 + 2 + 12 * n + 4;
}

} // namespace

// Damage in a TIFF's structure is said in a sentence of ours: the library's words
// ("TIFFFetchDirectory: ...", "MissingRequired: ...") go to the log only.
TEST(LoadFailureCorrupt, DamagedTiffStructureIsSaidWithoutTheLibrarysWords) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"directory-past-the-end.tif", QByteArray("II*\0\xF0\xFF\0\0", 8) + QByteArray(64, '\0')},
        {"width-of-text-type.tif",
         tiffWithEntries({{256, Ascii, 8, 200}, {257, Short, 1, 4}, {258, Short, 1, 8},
                          {262, Short, 1, 1}, {273, Long, 1, pixelsAt(7)}, {278, Short, 1, 4},
                          {279, Long, 1, 16}})},
        {"no-strip-offsets.tif",
         tiffWithEntries({{256, Short, 1, 4}, {257, Short, 1, 4}, {258, Short, 1, 8},
                          {262, Short, 1, 1}, {278, Short, 1, 4}, {279, Long, 1, 16}})},
    };
    static const QRegularExpression libraryWords("TIFF[A-Z][A-Za-z]+|MissingRequired|\\(");
    for (const auto& f : files) {
        const QString path = QDir(dir.path()).filePath(f.name);
        ASSERT_TRUE(test::writeFileBytes(path, f.bytes));
        int32_t width = 0, height = 0;
        ASSERT_TRUE(
            LoadPic(path, sizemode::Original, -1, -1, OleColor(0xFFFFFF), width, height).isNull())
            << f.name;
        const QString reason = fncLoadFailureReason(path);
        EXPECT_TRUE(reason.startsWith("The file is damaged")) << f.name << ": " << qPrintable(reason);
        EXPECT_FALSE(reason.contains(libraryWords)) << f.name << ": " << qPrintable(reason);
    }
}

// A JPEG 2000 file cut short is said to be cut short, whether a JP2 file or a
// bare codestream; the whole file loads.
TEST(LoadFailureCorrupt, ACutJpeg2000FileIsSaidToBeCut) {
    QTemporaryDir dir;
    for (const char* name : {"whole.jp2", "whole.j2k"}) {
        const QString path = QDir(dir.path()).filePath(name);
        AxImage control;
        control.SetBitmapHandle(test::photoLike(96, 64));
        control.SetCompressionRate(25);
        control.SaveFile(path, control.FormatFromExtension(QFileInfo(path).suffix()));
        const QByteArray whole = test::fileBytes(path);
        const QString cut = QDir(dir.path()).filePath(QString("cut-") + name);
        ASSERT_TRUE(test::writeFileBytes(cut, whole.left(whole.size() * 2 / 5)));
        int32_t width = 0, height = 0;
        EXPECT_FALSE(
            LoadPic(path, sizemode::Original, -1, -1, OleColor(0xFFFFFF), width, height).isNull());
        ASSERT_TRUE(
            LoadPic(cut, sizemode::Original, -1, -1, OleColor(0xFFFFFF), width, height).isNull());
        EXPECT_EQ(fncLoadFailureReason(cut), "The file is damaged: it is cut short.") << name;
    }
}

// A whole codestream without its end marker is no cut file: refused for the
// memory its decode would take, it is said to be too large, not damaged.
TEST(LoadFailureCorrupt, AWholeJpeg2000WithoutItsEndMarkerIsNotSaidToBeCut) {
    QTemporaryDir dir;
    const QString whole = QDir(dir.path()).filePath("whole.j2k");
    AxImage control;
    control.SetBitmapHandle(test::photoLike(96, 64));
    control.SetCompressionRate(25);
    control.SaveFile(whole, control.FormatFromExtension("j2k"));
    const QByteArray bytes = test::fileBytes(whole);
    ASSERT_TRUE(bytes.endsWith("\xFF\xD9"));
    const QString unended = QDir(dir.path()).filePath("unended.j2k");
    ASSERT_TRUE(test::writeFileBytes(unended, bytes.chopped(2)));
    const qint64 before = jp2::setDecodeBudget(1024);
    const QString reason = fncLoadFailureReason(unended);
    jp2::setDecodeBudget(before);
    EXPECT_TRUE(reason.contains("decoding it would take about")) << qPrintable(reason);
    EXPECT_FALSE(reason.contains("damaged")) << qPrintable(reason);
}

// A file has one reason whichever route asks: the load entry's callers (the basket,
// the batch) ask with no words of their own, the preview with its box's words.
TEST(LoadFailureCorrupt, OneReasonPerFileOnEveryRoute) {
    QTemporaryDir dir;
    const auto files = test::makeInnerDamagedFiles(dir.path());
    if (files.empty())
        GTEST_SKIP() << "ImageMagick's convert is needed to make the damaged files";
    for (const auto& file : files) {
        ImageBox box;
        QString words;
        try {
            box.LoadFromFile(file.path);
        } catch (const AppError& error) {
            words = error.description();
        }
        int32_t width = 0, height = 0;
        ASSERT_TRUE(LoadPic(file.path, sizemode::Box, 64, 64, OleColor(0xFFFFFF), width, height)
                        .isNull())
            << qPrintable(file.name);
        EXPECT_EQ(fncLoadFailureReason(file.path), fncLoadFailureReason(file.path, words))
            << qPrintable(file.name);
    }
}

namespace {

// A PNG whose image data fails its checksum: the structure check passes it and
// the decoder's library finds the fault.
QByteArray pngWithBadDataChecksum() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    test::photoLike(16, 16).save(&buffer, "PNG");
    const qsizetype data = bytes.indexOf("IDAT");
    const quint32 length = (quint8(bytes[data - 4]) << 24) | (quint8(bytes[data - 3]) << 16) |
                           (quint8(bytes[data - 2]) << 8) | quint8(bytes[data - 1]);
    bytes[data + 4 + length] = char(bytes[data + 4 + length] ^ 0x55);
    return bytes;
}

} // namespace

// The reason for a file that failed is the failed load's own: the file is not
// decoded once more to find words for it (a damaged 200 MB file would hold the
// window as long again). The decoders log a library's words once per decode.
TEST(LoadFailureCorrupt, TheReasonIsTheFailedLoadsOwnWithoutASecondDecode) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("checksum.png");
    ASSERT_TRUE(test::writeFileBytes(path, pngWithBadDataChecksum()));
    const QString checksum = "The file is damaged: its contents do not match their checksum.";
    test::DecoderLogCounter log;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(
        LoadPic(path, sizemode::Original, -1, -1, OleColor(0xFFFFFF), width, height).isNull());
    const int afterLoad = log.count();
    EXPECT_GE(afterLoad, 1);
    EXPECT_EQ(fncLoadFailureReason(path), checksum);
    EXPECT_EQ(log.count(), afterLoad) << "the reason decoded the file again";

    ImageBox box;
    QString words;
    try {
        box.LoadFromFile(path);
    } catch (const AppError& error) {
        words = error.description();
    }
    EXPECT_EQ(words, checksum);
    const int afterBox = log.count();
    EXPECT_EQ(fncLoadFailureReason(path, words), checksum);
    EXPECT_EQ(log.count(), afterBox) << "the reason decoded the file again";
}

// A JPEG 2000 stream the decoder refuses in its own words ("From Main QCD marker,
// number of step sizes ... is less than 3* (maximum decompositions) + 1") is
// refused in the user's, without the file's path, the same on the load entry and
// on the lossless batch's route.
TEST(LoadFailureCorrupt, AJpeg2000RefusalSaysTheCauseWithoutTheDecodersWordsOrThePath) {
    QTemporaryDir dir;
    const QString whole = QDir(dir.path()).filePath("whole.j2k");
    AxImage control;
    control.SetBitmapHandle(test::photoLike(96, 64));
    control.SetCompressionRate(25);
    control.SaveFile(whole, control.FormatFromExtension("j2k"));
    QByteArray bytes = test::fileBytes(whole);
    // One more decomposition level in the coding style than the quantisation has
    // step sizes for.
    const qsizetype cod = bytes.indexOf("\xFF\x52");
    ASSERT_GT(cod, 0);
    bytes[cod + 9] = char(bytes[cod + 9] + 1);
    const QString path = QDir(dir.path()).filePath("steps.j2k");
    ASSERT_TRUE(test::writeFileBytes(path, bytes));
    test::ErrorRecorder errors;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(
        LoadPic(path, sizemode::Original, -1, -1, OleColor(0xFFFFFF), width, height).isNull());
    const QString reason = fncLoadFailureReason(path);
    QString batchWords;
    try {
        fncLoadStoredJpeg2000(path);
        ADD_FAILURE() << "the batch's route decoded it";
    } catch (const AppError& error) {
        batchWords = error.description();
    }
    static const QRegularExpression decoderWords("QCD|marker|step size|decomposition|\\(\"");
    for (const QString& said : {reason, batchWords, fncLoadFailureReason(path, batchWords)}) {
        EXPECT_TRUE(said.startsWith("The file is damaged: ")) << qPrintable(said);
        EXPECT_FALSE(said.contains(dir.path())) << qPrintable(said);
        EXPECT_FALSE(said.contains(decoderWords)) << qPrintable(said);
        EXPECT_EQ(said, reason);
    }
    EXPECT_TRUE(errors.reports().empty());
}

// Words only the program's developer would understand are said as a user would:
// a BMP's colour masks with holes in them are garbled masks.
TEST(LoadFailureCorrupt, DevelopersWordsAreSaidAsAUserWouldSayThem) {
    QTemporaryDir dir;
    // A 2 x 2 BMP of 32 bits with colour masks, the red one in two runs.
    QByteArray bmp("BM", 2);
    auto put16 = [&](quint32 v) { bmp.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](quint32 v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put32(14 + 40 + 12 + 16);
    put32(0);
    put32(14 + 40 + 12);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(32);
    put32(3);
    put32(16);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    put32(0x00F00F00);
    put32(0x0000F0F0);
    put32(0x0000000F);
    bmp.append(QByteArray(16, '\x7F'));
    const QString masks = QDir(dir.path()).filePath("masks.bmp");
    ASSERT_TRUE(test::writeFileBytes(masks, bmp));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(
        LoadPic(masks, sizemode::Original, -1, -1, OleColor(0xFFFFFF), width, height).isNull());
    EXPECT_EQ(fncLoadFailureReason(masks), "The BMP file is damaged: its colour masks are garbled.");
    try {
        ImageBox().LoadFromFile(masks);
        ADD_FAILURE() << "the box read the masks";
    } catch (const AppError& error) {
        EXPECT_EQ(error.description(), "The BMP file is damaged: its colour masks are garbled.");
    }
}
