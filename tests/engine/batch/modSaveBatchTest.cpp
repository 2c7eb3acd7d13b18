#include "engine/batch/modSaveBatch.h"
#include "core/AppError.h"
#include "core/Globals.h"
#include "core/PartFileLock.h"
#include "core/setup/modSetup.h"
#include "engine/batch/BatchMemoryBudget.h"
#include "engine/batch/UnreadableRows.h"
#include "engine/jpeg2000/modJPEG2000.h"
#include "platform/imagebox/ImageBox.h"
#include "platform/jp2/Jp2DecodeBudget.h"
#include "tests/common/DamagedImageFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/metadata/CameraFixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <tiffio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>

using namespace picbasket;

namespace {

// What the file system does with part files while a test says so: locks refused
// as on a file system without them (ENOLCK), no extended attributes kept, or a
// step run just before the next lock is taken (another run's clean-up removing the
// file between its creation and its lock). Otherwise the system's own calls.
struct FileSystemFaults {
    bool noLocks = false;
    bool noAttributes = false;
    std::function<void(int fd)> beforeLock;
};
FileSystemFaults g_faults;

template <typename Call> Call systemCall(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// The faults for the length of a scope.
class FaultScope {
public:
    explicit FaultScope(FileSystemFaults faults) { g_faults = std::move(faults); }
    ~FaultScope() { g_faults = {}; }
};

} // namespace

extern "C" int flock(int fd, int operation) noexcept {
    static const auto real = systemCall<int (*)(int, int)>("flock");
    if (g_faults.beforeLock)
        std::exchange(g_faults.beforeLock, {})(fd);
    if (g_faults.noLocks) {
        errno = ENOLCK;
        return -1;
    }
    return real(fd, operation);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size,
                         int flags) noexcept {
    static const auto real = systemCall<int (*)(int, const char*, const void*, size_t, int)>(
        "fsetxattr");
    if (g_faults.noAttributes) {
        errno = ENOTSUP;
        return -1;
    }
    return real(fd, name, value, size, flags);
}

extern "C" ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) noexcept {
    static const auto real = systemCall<ssize_t (*)(int, const char*, void*, size_t)>("fgetxattr");
    if (g_faults.noAttributes) {
        errno = ENOTSUP;
        return -1;
    }
    return real(fd, name, value, size);
}

extern "C" int fremovexattr(int fd, const char* name) noexcept {
    static const auto real = systemCall<int (*)(int, const char*)>("fremovexattr");
    if (g_faults.noAttributes) {
        errno = ENOTSUP;
        return -1;
    }
    return real(fd, name);
}

namespace {

// Records what the batch does with its progress bar, and can run an action when
// the bar reaches a value (as a user clicking Cancel while that row's events run).
class RecordingBar : public ProgressIndicator {
public:
    void setMaximum(int maximum) override { calls << QStringLiteral("max %1").arg(maximum); }
    void setValue(int value) override {
        calls << QStringLiteral("value %1").arg(value);
        if (value == triggerValue && onValue)
            onValue();
    }
    void setVisible(bool visible) override {
        calls << QString::fromLatin1(visible ? "shown" : "hidden");
    }
    QStringList calls;
    int triggerValue = -1;
    std::function<void()> onValue;
};

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 11) % 256, (x + y) % 256));
    return image;
}

// An uncompressed 24-bit TGA, a format only the loading entry reads.
void writeTga(const QString& path, const QImage& image) {
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(image.width() & 0xFF);
    bytes[13] = char(image.width() >> 8);
    bytes[14] = char(image.height() & 0xFF);
    bytes[15] = char(image.height() >> 8);
    bytes[16] = 24;
    bytes[17] = 0x20; // top-left origin
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            bytes.append(char(c.blue())).append(char(c.green())).append(char(c.red()));
        }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Pixels no coder can predict, so that a lossy rate has something to drop.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            image.scanLine(y)[x] = uchar(state >> 24);
        }
    return image;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage decode(const QString& path) {
    AxImage control;
    return fncLoadJPEG2000(control, 0, path, QFileInfo(path).suffix().toLower())
        .convertToFormat(QImage::Format_RGB888);
}

class BatchConversion : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = picbasket::Setup.BatchSave;
        typBatchSave& o = picbasket::Setup.BatchSave;
        o = typBatchSave{};
        o.Lossy = 0;
        o.DestinationMode = 1;
        o.DestinationFolder = out_.path();
        o.ProcessTasks = 0;
        CancelOperation = false;
    }
    void TearDown() override {
        picbasket::Setup.BatchSave = saved_;
        CancelOperation = false;
    }

    // A basket row for a source file written into the source folder.
    BasketRow addPng(const QString& name, const QImage& image) {
        const QString path = QDir(in_.path()).filePath(name + ".png");
        EXPECT_TRUE(image.save(path));
        return rowFor(name, path);
    }
    BasketRow rowFor(const QString& name, const QString& path) {
        BasketRow row;
        row.Text = name;
        row.Tag = path;
        row.setSubItem(4, path);
        rows_.addRow(row);
        return row;
    }
    // A row for a source file the image box writes in the format of its extension.
    QString addBoxFile(const QString& name, const QString& fileName, const QImage& image) {
        ImageBox writer;
        writer.setImage(image);
        const QString path = QDir(in_.path()).filePath(fileName);
        writer.SaveToFile(path);
        rowFor(name, path);
        return path;
    }
    // A row for an 8 x 8 JPEG carrying one EXIF attribute.
    void addJpegWithExif(const QString& name, const QString& attribute, const QString& value) {
        ImageBox writer;
        writer.setImage(gradient(8, 8));
        ASSERT_TRUE(writer.SetExifAttribute(attribute, value));
        const QString jpeg = QDir(in_.path()).filePath(name + ".jpg");
        writer.SaveToFile(jpeg);
        rowFor(name, jpeg);
    }
    // Hybrid names: the prefix token, "-", the row's name.
    static void nameByPrefix(const QString& prefix) {
        typBatchSave& o = picbasket::Setup.BatchSave;
        o.NameMode = 1;
        o.Prefix = prefix;
        o.Separator1 = "-";
        o.Separator2 = "[No Separator]";
        o.Suffix = "[No Prefix]";
    }
    bool run() { return fncSaveSinglePage(rows_, tasks_, box_, bar_); }
    QString out(const QString& name) const { return QDir(out_.path()).filePath(name); }
    QStringList written() const {
        return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir in_, out_;
    BasketRows rows_;
    TaskRowList tasks_;
    ImageBox box_;
    RecordingBar bar_;
    test::ErrorRecorder errors_;
    test::MessageRecorder messages_;
    typBatchSave saved_;
};

} // namespace

TEST(BatchCounter, StartsAndTypedNumbersIn32Bits) {
    const struct {
        const char* counter;
        int row;
        int32_t expected;
    } cases[] = {{"[Starting 1]", 1, 1},
                 {"[Starting 1]", 3, 3},
                 {"[Starting 1001]", 1, 1001},
                 {"[Starting 1001]", 3, 1003},
                 {"5", 1, 5},
                 {"5", 3, 7},
                 {"32767", 2, 32768}, // a 16-bit counter would overflow here
                 {"-3", 1, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(fncBatchCounter(QString::fromLatin1(c.counter), c.row), c.expected)
            << c.counter << " row " << c.row;
    try {
        fncBatchCounter("2147483647", 2);
        ADD_FAILURE() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::Overflow);
    }
    try {
        fncBatchCounter("five", 1);
        ADD_FAILURE() << "no type mismatch";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::TypeMismatch);
    }
}

TEST_F(BatchConversion, EmptyBasketIsDoneWithoutTouchingTheBar) {
    EXPECT_TRUE(run());
    EXPECT_TRUE(bar_.calls.isEmpty());
}

TEST_F(BatchConversion, LosslessOutputDecodesToTheSourcePixels) {
    const QImage image = gradient(37, 23);
    addPng("alpha", image);
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), QStringList{"alpha.jp2"});
    EXPECT_EQ(decode(out("alpha.jp2")), image);
    EXPECT_EQ(bar_.calls, (QStringList{"max 1", "value 0", "shown", "value 1", "hidden"}));
    EXPECT_TRUE(errors_.reports().empty());
}

TEST_F(BatchConversion, LossyRateGivesASmallerCodestream) {
    picbasket::Setup.BatchSave.Codestream = 1;
    addPng("big", noise(160, 120));
    ASSERT_TRUE(run());
    const qint64 lossless = QFileInfo(out("big.jpc")).size();
    picbasket::Setup.BatchSave.Lossy = 1;
    picbasket::Setup.BatchSave.Rate = 20;
    ASSERT_TRUE(run());
    const qint64 lossy = QFileInfo(out("big.jpc")).size();
    EXPECT_GT(lossless, 0);
    EXPECT_LT(lossy, lossless);
    EXPECT_EQ(decode(out("big.jpc")).size(), QSize(160, 120));
}

TEST_F(BatchConversion, GenericNamesFollowTheCounter) {
    const struct {
        const char* counter;
        QStringList expected;
    } cases[] = {{"5", {"Sample5.jp2", "Sample6.jp2", "Sample7.jp2"}},
                 {"[Starting 1001]", {"Sample1001.jp2", "Sample1002.jp2", "Sample1003.jp2"}},
                 {"40000", {"Sample40000.jp2", "Sample40001.jp2", "Sample40002.jp2"}}};
    for (const char* name : {"a", "b", "c"})
        addPng(name, gradient(8, 8));
    picbasket::Setup.BatchSave.NameMode = 2;
    for (const auto& c : cases) {
        for (const QString& f : written())
            QFile::remove(out(f));
        picbasket::Setup.BatchSave.Counter = QString::fromLatin1(c.counter);
        EXPECT_TRUE(run()) << c.counter;
        EXPECT_EQ(written(), c.expected) << c.counter;
    }
}

TEST_F(BatchConversion, ExistingTargetWithoutOverwriteIsSkippedSilently) {
    for (const char* name : {"a", "b", "c"})
        addPng(name, gradient(8, 8));
    picbasket::Setup.BatchSave.NameMode = 2;
    picbasket::Setup.BatchSave.Overwrite = 0;
    QFile kept(out("Sample2.jp2"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("keep me");
    kept.close();
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"Sample1.jp2", "Sample2.jp2", "Sample3.jp2"}));
    QFile check(out("Sample2.jp2"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(errors_.reports().empty());

    picbasket::Setup.BatchSave.Overwrite = 1;
    EXPECT_TRUE(run());
    EXPECT_EQ(decode(out("Sample2.jp2")).size(), QSize(8, 8));
}

TEST_F(BatchConversion, HybridNamesFromTokensAfterTheTasks) {
    const QImage image = gradient(30, 20);
    addPng("photo", image);
    typBatchSave& o = picbasket::Setup.BatchSave;
    o.NameMode = 1;
    o.Prefix = "[No Prefix]";
    o.Separator1 = "_";
    o.Separator2 = "[WhiteSpace]";
    o.Suffix = "[Resulting resolution]";
    o.ProcessTasks = 1;
    TaskRow invert;
    invert.Text = "11";
    invert.Tag = "invert";
    tasks_.addRow(invert);
    EXPECT_TRUE(run());
    ASSERT_EQ(written(), QStringList{"_photo 30x20.jp2"});
    QImage inverted = image;
    inverted.invertPixels();
    EXPECT_EQ(decode(out("_photo 30x20.jp2")), inverted);
}

TEST_F(BatchConversion, EachLoaderReadsItsFormatsAndUnreadableRowsAreSkipped) {
    const QImage image = gradient(12, 9);
    addBoxFile("pcx", "p.pcx", image);
    const QString tga = QDir(in_.path()).filePath("t.tga");
    writeTga(tga, image);
    rowFor("tga", tga);
    const QString junk = QDir(in_.path()).filePath("junk.bmp");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    file.close();
    rowFor("junk", junk);

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"pcx.jp2", "tga.jp2"}));
    for (const char* name : {"pcx.jp2", "tga.jp2"})
        EXPECT_EQ(decode(out(name)), image) << name;
    EXPECT_TRUE(errors_.reports().empty());
}

TEST_F(BatchConversion, CancelAfterRowTwoStopsBeforeRowThree) {
    for (const char* name : {"a", "b", "c", "d"})
        addPng(name, gradient(8, 8));
    // The click arrives as an event, delivered while the batch lets events run.
    bar_.triggerValue = 2;
    bar_.onValue = [] { QTimer::singleShot(0, [] { CancelOperation = true; }); };
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"a.jp2", "b.jp2"}));
    EXPECT_FALSE(CancelOperation);
    EXPECT_EQ(bar_.calls.last(), "hidden");
}

TEST_F(BatchConversion, SourceFolderModePutsSplitPagesBesideTheirSourceFile) {
    QTemporaryDir pages;
    const QString page = QDir(pages.path()).filePath("page1.tif");
    ImageBox writer;
    writer.setImage(gradient(10, 10));
    writer.SaveToFile(page);
    BasketRow row;
    row.Text = "scan page 1";
    row.Tag = page;
    row.setSubItem(4, QDir(in_.path()).filePath("scan.tif"));
    rows_.addRow(row);
    addPng("plain", gradient(6, 6));
    picbasket::Setup.BatchSave.DestinationMode = 0;
    EXPECT_TRUE(run());
    EXPECT_TRUE(QFileInfo::exists(QDir(in_.path()).filePath("scan page 1.jp2")));
    EXPECT_TRUE(QFileInfo::exists(QDir(in_.path()).filePath("plain.jp2")));
    EXPECT_EQ(QDir(pages.path()).entryList(QDir::Files), QStringList{"page1.tif"});
}

TEST_F(BatchConversion, MetadataOfOneRowNeverNamesTheNext) {
    addJpegWithExif("cam", "Make", "Canon");
    const QString tga = QDir(in_.path()).filePath("plain.tga");
    writeTga(tga, gradient(8, 8));
    rowFor("plain", tga);
    nameByPrefix("[EXIF Make]");
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"-plain.jp2", "Canon-cam.jp2"}));
}

TEST_F(BatchConversion, FailedWriteIsAnErrorAndLeavesNoFile) {
    addPng("a", gradient(8, 8));
    addPng("b", gradient(8, 8));
    picbasket::Setup.BatchSave.DestinationFolder = out("missing/deeper");
    EXPECT_FALSE(run());
    ASSERT_EQ(errors_.reports().size(), 1u);
    EXPECT_EQ(errors_.reports()[0].source, "fncSaveSinglePage");
    EXPECT_EQ(bar_.calls.last(), "hidden");
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(BatchConversion, BlankDestinationFolderIsRefused) {
    addPng("a", gradient(8, 8));
    picbasket::Setup.BatchSave.DestinationFolder = "   ";
    const QString cwd = QDir::currentPath();
    EXPECT_FALSE(run());
    EXPECT_EQ(errors_.reports().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(QDir(cwd).filePath("a.jp2")));
}

TEST_F(BatchConversion, ASecondRunStartedFromTheEventsOfTheFirstIsRefused) {
    addPng("a", gradient(8, 8));
    addPng("b", gradient(8, 8));
    bool nested = true;
    bar_.triggerValue = 1;
    bar_.onValue = [&] {
        RecordingBar other;
        nested = fncSaveSinglePage(rows_, tasks_, box_, other);
    };
    EXPECT_TRUE(run());
    EXPECT_FALSE(nested);
    ASSERT_EQ(errors_.reports().size(), 1u);
    EXPECT_EQ(errors_.reports()[0].source, "fncSaveSinglePage");
    EXPECT_EQ(written(), (QStringList{"a.jp2", "b.jp2"}));
}

TEST_F(BatchConversion, BothContainersDecodeExactlyInAnOutsideDecoder) {
    const QString tool = QStandardPaths::findExecutable("grk_decompress");
    if (tool.isEmpty())
        GTEST_SKIP() << "grk_decompress is not installed";
    const QImage image = gradient(33, 17);
    addPng("outside", image);
    for (uint8_t codestream : {uint8_t(0), uint8_t(1)}) {
        picbasket::Setup.BatchSave.Codestream = codestream;
        ASSERT_TRUE(run());
        const QString encoded = out(codestream ? "outside.jpc" : "outside.jp2");
        const QString decoded = out("decoded.ppm");
        QProcess p;
        p.start(tool, {"-i", encoded, "-o", decoded, "-H", "1"});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        EXPECT_EQ(QImage(decoded).convertToFormat(QImage::Format_RGB888), image)
            << qPrintable(encoded);
        QFile::remove(decoded);
    }
}

TEST_F(BatchConversion, FileTheImageBoxRefusesGoesOnToTheLoadingEntry) {
    // A lossless WebP file under a ".png" name: the image box fails on it with its
    // unexpected failure, and the loading entry reads it by its content.
    const QImage image = gradient(16, 12);
    const QString disguised = QDir(in_.path()).filePath("webp.png");
    if (!image.save(disguised, "WEBP", 100))
        GTEST_SKIP() << "no WebP writer";
    ImageBox probe;
    try {
        probe.LoadFromFile(disguised);
        GTEST_SKIP() << "the image box reads this file itself";
    } catch (const AppError& e) {
        ASSERT_EQ(e.number(), err::Unexpected);
    }
    rowFor("disguised", disguised);
    EXPECT_TRUE(run());
    ASSERT_EQ(written(), QStringList{"disguised.jp2"});
    EXPECT_EQ(decode(out("disguised.jp2")), image);
}

// Rows whose files are damaged or no images at all; the suite also runs in the
// sanitizer build.
class BatchCorruptRows : public BatchConversion {};

TEST_F(BatchCorruptRows, DamagedAndJunkFilesGiveNoOutputAndOneClosingMessage) {
    const QString folder = in_.path();
    for (const char* name : {"beach", "dunes", "harbour"})
        ASSERT_TRUE(noise(64, 48).save(QDir(folder).filePath(QString(name) + ".jpg"), "JPEG", 90));
    QByteArray whole = readBytes(QDir(folder).filePath("beach.jpg"));
    writeBytes(QDir(folder).filePath("cut.jpg"), whole.left(whole.size() / 2));
    writeBytes(QDir(folder).filePath("junk.jpg"), "this is a shopping list, not a photo");
    for (const QString& file : QDir(folder).entryList(QDir::Files, QDir::Name))
        rowFor(QFileInfo(file).completeBaseName(), QDir(folder).filePath(file));

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"beach.jp2", "dunes.jp2", "harbour.jp2"}));
    for (const char* name : {"beach", "dunes", "harbour"}) {
        const QImage source(QDir(folder).filePath(QString(name) + ".jpg"));
        EXPECT_EQ(decode(out(QString(name) + ".jp2")).size(), source.size()) << name;
    }
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString text = messages_.shown()[0].text;
    EXPECT_TRUE(text.contains("cut: ")) << qPrintable(text);
    EXPECT_TRUE(text.contains("junk: ")) << qPrintable(text);
    for (const char* name : {"beach", "dunes", "harbour"})
        EXPECT_FALSE(text.contains(QString(name) + ":")) << name;
    EXPECT_EQ(bar_.calls.last(), "hidden");
    EXPECT_TRUE(errors_.reports().empty());
}

TEST_F(BatchCorruptRows, CutCopiesOfImageBoxFormatsAreNeverConverted) {
    ImageBox writer;
    writer.setImage(noise(48, 40));
    QTemporaryDir wholeFiles;
    for (const char* extension : {"jpg", "png", "gif", "bmp"}) {
        const QString wholeFile = QDir(wholeFiles.path()).filePath(QString("whole.") + extension);
        writer.SaveToFile(wholeFile);
        const QByteArray whole = readBytes(wholeFile);
        ASSERT_GT(whole.size(), 100) << extension;
        for (int percent : {10, 50, 90}) {
            const QString name = QStringLiteral("%1-%2").arg(extension).arg(percent);
            const QString path = QDir(in_.path()).filePath(name + "." + extension);
            writeBytes(path, whole.left(whole.size() * percent / 100));
            rowFor(name, path);
        }
    }
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), QStringList());
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text.count("\r\n"), 12) << qPrintable(messages_.shown()[0].text);
}

// The JPEG 2000 file of an image, as the control writes it.
QString writeJp2(const QString& path, const QImage& image) {
    AxImage control;
    control.SetBitmapHandle(image);
    control.SetCompressionRate(25);
    control.SaveFile(path, AxImage::FormatJp2);
    return path;
}

// Sets the process's JPEG 2000 decode budget for a test and gives the machine's back.
class DecodeBudgetOf {
public:
    explicit DecodeBudgetOf(qint64 bytes) : before_(jp2::setDecodeBudget(bytes)) {}
    ~DecodeBudgetOf() { jp2::setDecodeBudget(before_); }

private:
    qint64 before_;
};

// A JPEG 2000 row is decoded once, by the control: one the control refuses (a
// component of 17 bits, a picture past the decode budget) is listed in the
// control's words, and no other loader tries it again (LoadPic would report the
// budget's refusal in a window of its own). The sound rows beside them convert.
TEST_F(BatchCorruptRows, Jpeg2000RowsAreDecodedOnceAndRefusedInTheDecodersWords) {
    const QImage image = gradient(16, 12);
    rowFor("small", writeJp2(QDir(in_.path()).filePath("small.jp2"), image));
    addPng("plain", image);
    // 17 bits in the first component's depth of the image size segment; every
    // box and tile-part is whole.
    QByteArray bytes = readBytes(writeJp2(QDir(in_.path()).filePath("sound.jp2"), image));
    const qsizetype siz = bytes.indexOf(QByteArray::fromHex("ff51"));
    ASSERT_GT(siz, 0);
    bytes[siz + 40] = char(16);
    const QString deep = QDir(in_.path()).filePath("deep.jp2");
    writeBytes(deep, bytes);
    QFile::remove(QDir(in_.path()).filePath("sound.jp2"));
    rowFor("deep", deep);
    // 1024 x 768 RGB takes some 58 MB to decode, the small one about 34 MB.
    rowFor("large", writeJp2(QDir(in_.path()).filePath("large.jp2"), gradient(1024, 768)));
    const DecodeBudgetOf budget(qint64(40) << 20);
    // What the control says of each, decoding it alone.
    const auto refusal = [](const QString& path) {
        try {
            AxImage control;
            control.LoadFile(path, AxImage::FormatJp2);
        } catch (const AppError& error) {
            return error.description();
        }
        return QString();
    };
    const QString deepWords = refusal(deep);
    const QString largeWords = refusal(QDir(in_.path()).filePath("large.jp2"));
    // Samples deeper than the decoder holds are a kind of file it does not read, said
    // without the decoder's own words.
    EXPECT_TRUE(deepWords.contains("does not read")) << qPrintable(deepWords);
    EXPECT_FALSE(deepWords.contains("prec=")) << qPrintable(deepWords);
    EXPECT_TRUE(largeWords.contains("1024 x 768 pixels in 3 components")) << qPrintable(largeWords);

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"plain.jp2", "small.jp2"}));
    EXPECT_EQ(decode(out("small.jp2")), image.convertToFormat(QImage::Format_RGB888));
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString text = messages_.shown()[0].text;
    EXPECT_EQ(text.count("deep: " + deepWords), 1) << qPrintable(text);
    EXPECT_EQ(text.count("large: " + largeWords), 1) << qPrintable(text);
    EXPECT_TRUE(errors_.reports().empty());
}

// A folder of sound RLE8 BMPs (which FreeImage fails on), files damaged inside
// at intact length and an ordinary photo: every sound file converts exactly
// (ImageMagick's decode is the oracle), every damaged one is listed at the end.
// A 16-bit RGB page stored a plane per sample, 40 x 12.
uint16_t planarSample(int x, int y, int s) {
    return uint16_t((x * 1531 + y * 4099 + s * 21011) % 65536);
}

bool writePlanar16(const QString& path) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 40u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 12u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5u);
    bool ok = true;
    for (int s = 0; s < 3; ++s)
        for (int y = 0; y < 12 && ok; ++y) {
            uint16_t row[40];
            for (int x = 0; x < 40; ++x)
                row[x] = planarSample(x, y, s);
            ok = TIFFWriteScanline(tif, row, uint32_t(y), uint16_t(s)) >= 0;
        }
    TIFFClose(tif);
    return ok;
}

// TIFF rows whose pixels the decode once got wrong convert to their own pixels;
// pages claiming far more than their data holds are listed, not converted.
TEST_F(BatchCorruptRows, TiffRowsConvertTheirOwnPixelsAndClaimingPagesAreListed) {
    const QString planar = QDir(in_.path()).filePath("planar.tif");
    ASSERT_TRUE(writePlanar16(planar));
    rowFor("planar", planar);
    for (const char* name : {"tiff-grey-alpha-ramp", "tiff-old-style-jpeg-refused",
                             "tiff-lzw-strip-claims-16000x16000",
                             "tiff-8192x8192-float-rgba-2gb"}) {
        const QString path = QDir(in_.path()).filePath(QString::fromLatin1(name) + ".tif");
        // The replay files begin with the fuzz target's route byte.
        writeBytes(path,
                   readBytes(test::testDataFolder() + "/fuzz/imagebox/" + name + ".tif").mid(1));
        rowFor(QString::fromLatin1(name), path);
    }
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"planar.jp2", "tiff-grey-alpha-ramp.jp2",
                                      "tiff-old-style-jpeg-refused.jp2"}));
    const QImage converted = decode(out("planar.jp2"));
    ASSERT_EQ(converted.size(), QSize(40, 12));
    int wrong = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            for (int s = 0; s < 3; ++s) {
                const int eight = (planarSample(x, y, s) * 255 + 32767) / 65535;
                const QRgb p = converted.pixel(x, y);
                const int got = s == 0 ? qRed(p) : s == 1 ? qGreen(p) : qBlue(p);
                wrong += std::abs(got - eight) > 1;
            }
    EXPECT_EQ(wrong, 0);
    AxImage control;
    const QImage ramp =
        fncLoadJPEG2000(control, 0, out("tiff-grey-alpha-ramp.jp2"), "jp2")
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(ramp.size(), QSize(64, 8));
    EXPECT_EQ(qAlpha(ramp.pixel(0, 3)), 0);
    EXPECT_EQ(qAlpha(ramp.pixel(32, 3)), 128);
    EXPECT_EQ(qAlpha(ramp.pixel(63, 3)), 252);
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString text = messages_.shown()[0].text;
    EXPECT_TRUE(text.contains("tiff-lzw-strip-claims-16000x16000: ")) << qPrintable(text);
    EXPECT_TRUE(text.contains("tiff-8192x8192-float-rgba-2gb: ")) << qPrintable(text);
}

TEST_F(BatchCorruptRows, SoundRle8BmpsConvertAndInnerDamageIsListed) {
    if (!test::hasImageMagick())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir made;
    std::vector<test::MadeFile> sound = test::makeRle8Bmps(made.path());
    const std::vector<test::MadeFile> damaged = test::makeInnerDamagedFiles(made.path());
    ASSERT_EQ(sound.size(), 3u);
    ASSERT_EQ(damaged.size(), 5u);
    sound.push_back({"photo.png", addPng("photo", gradient(30, 20)).Tag});
    for (std::size_t i = 0; i < 3; ++i)
        rowFor(QFileInfo(sound[i].name).completeBaseName(), sound[i].path);
    for (const test::MadeFile& file : damaged)
        rowFor(QFileInfo(file.name).completeBaseName(), file.path);

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"photo.jp2", "rle8-16.jp2", "rle8-200.jp2", "rle8-256.jp2"}));
    for (const test::MadeFile& file : sound) {
        const QString ppm = QDir(made.path()).filePath(file.name + ".ppm");
        ASSERT_TRUE(test::runConvert({file.path, ppm}));
        const QString target = out(QFileInfo(file.name).completeBaseName() + ".jp2");
        EXPECT_EQ(decode(target), QImage(ppm).convertToFormat(QImage::Format_RGB888))
            << file.name.toStdString();
    }
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString text = messages_.shown()[0].text;
    for (const test::MadeFile& file : damaged)
        EXPECT_TRUE(text.contains(QFileInfo(file.name).completeBaseName() + ": "))
            << file.name.toStdString() << "\n"
            << qPrintable(text);
    EXPECT_FALSE(text.contains("rle8")) << qPrintable(text);
    EXPECT_TRUE(errors_.reports().empty());
}

// Formats only the loading entry reads: the cut copies are listed, not converted.
TEST_F(BatchCorruptRows, CutCopiesOfLoadingEntryFormatsAreNeverConverted) {
    QTemporaryDir wholeFiles;
    const QString tga = QDir(wholeFiles.path()).filePath("whole.tga");
    writeTga(tga, noise(40, 30));
    QByteArray pgm = "P5\n40 30\n255\n";
    pgm.append(QByteArray(40 * 30, char(77)));
    const QByteArray wholes[] = {readBytes(tga), pgm};
    const char* extensions[] = {"tga", "pgm"};
    for (int i = 0; i < 2; ++i) {
        const QString whole = QDir(in_.path()).filePath(QString("whole.") + extensions[i]);
        writeBytes(whole, wholes[i]);
        rowFor(QString("whole-") + extensions[i], whole);
        for (int percent : {10, 50, 90}) {
            const QString name = QStringLiteral("%1-%2").arg(extensions[i]).arg(percent);
            const QString path = QDir(in_.path()).filePath(name + "." + extensions[i]);
            writeBytes(path, wholes[i].left(wholes[i].size() * percent / 100));
            rowFor(name, path);
        }
    }
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"whole-pgm.jp2", "whole-tga.jp2"}));
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString text = messages_.shown()[0].text;
    for (const char* name : {"tga-10", "tga-50", "tga-90", "pgm-10", "pgm-50", "pgm-90"})
        EXPECT_TRUE(text.contains(QString(name) + ": ")) << name << qPrintable(text);
    EXPECT_TRUE(errors_.reports().empty());
}

TEST_F(BatchConversion, WbmpRowsAreConverted) {
    const QString wbmp = addBoxFile("mono", "mono.wbmp", gradient(19, 7));
    ImageBox reader;
    reader.LoadFromFile(wbmp);
    EXPECT_TRUE(run());
    ASSERT_EQ(written(), QStringList{"mono.jp2"});
    EXPECT_EQ(decode(out("mono.jp2")), reader.image().convertToFormat(QImage::Format_RGB888));
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(BatchConversion, SameNameRowsOfOneRunGetNumberedNames) {
    const QImage first = gradient(10, 8), second = noise(10, 8), third = gradient(5, 5);
    addBoxFile("photo", "photo.bmp", first);
    const QString png = QDir(in_.path()).filePath("photo.png");
    ASSERT_TRUE(second.save(png));
    rowFor("photo", png);
    QTemporaryDir other;
    const QString again = QDir(other.path()).filePath("photo.png");
    ASSERT_TRUE(third.save(again));
    rowFor("photo", again);

    for (uint8_t overwrite : {uint8_t(0), uint8_t(1)}) {
        for (const QString& f : written())
            QFile::remove(out(f));
        picbasket::Setup.BatchSave.Overwrite = overwrite;
        EXPECT_TRUE(run());
        ASSERT_EQ(written(), (QStringList{"photo.jp2", "photo_2.jp2", "photo_3.jp2"}));
        EXPECT_EQ(decode(out("photo.jp2")), first);
        EXPECT_EQ(decode(out("photo_2.jp2")), second);
        EXPECT_EQ(decode(out("photo_3.jp2")), third);
    }
}

TEST_F(BatchConversion, TargetsFromBeforeTheRunKeepTheOverwriteRule) {
    addPng("photo", gradient(8, 8));
    addPng("photo", gradient(8, 8));
    writeBytes(out("photo.jp2"), "older file");
    picbasket::Setup.BatchSave.Overwrite = 0;
    EXPECT_TRUE(run());
    // Both rows target the file from before the run, which is kept.
    EXPECT_EQ(written(), QStringList{"photo.jp2"});
    EXPECT_EQ(readBytes(out("photo.jp2")), QByteArray("older file"));

    picbasket::Setup.BatchSave.Overwrite = 1;
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"photo.jp2", "photo_2.jp2"}));
    EXPECT_EQ(decode(out("photo.jp2")).size(), QSize(8, 8));
}

TEST_F(BatchConversion, PaddedExifTextsNameThePhotoWithoutTheirPadding) {
    ImageBox writer;
    writer.setImage(gradient(8, 8));
    ASSERT_TRUE(writer.SetExifAttribute("Make", "PENTAX Corporation "));
    ASSERT_TRUE(writer.SetExifAttribute("Model", "PENTAX K10D        " + QString(2, QChar(0))));
    const QString jpeg = QDir(in_.path()).filePath("camera.jpg");
    writer.SaveToFile(jpeg);
    rowFor("imgp0042", jpeg);
    // The padding is in the file, as a camera writes it.
    ASSERT_TRUE(readBytes(jpeg).contains(QByteArray("PENTAX K10D        \0", 20)));
    nameByPrefix("[EXIF Make & Model]");
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), QStringList{"PENTAX Corporation-PENTAX K10D-imgp0042.jp2"});
}

TEST_F(BatchConversion, UnknownExifDateNamesThePhotoWithoutADate) {
    addJpegWithExif("unset", "DateTimeOriginal", "0000:00:00 00:00:00");
    nameByPrefix("[EXIF Date]");
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), QStringList{"-unset.jp2"});
    EXPECT_TRUE(errors_.reports().empty());
}

namespace {

// The pixels of a JPEG 2000 file as an outside decoder reads them (our own decoder
// when none is installed).
QImage decodeOutside(const QString& path) {
    const QString tool = QStandardPaths::findExecutable("grk_decompress");
    if (tool.isEmpty())
        return decode(path);
    QTemporaryDir dir;
    const QString decoded = QDir(dir.path()).filePath("decoded.ppm");
    QProcess p;
    p.start(tool, {"-i", path, "-o", decoded, "-H", "1"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(decoded).convertToFormat(QImage::Format_RGB888);
}

} // namespace

TEST_F(BatchConversion, LongNamesAreConvertedAndNamesPastTheLimitAreListed) {
    const QString longest(251, QLatin1Char('b')); // "b...b.jp2" is 255 bytes
    const struct {
        QString name;
        bool converted;
    } rows[] = {
        {QString(230, QLatin1Char('a')), true},
        {longest, true},
        {longest, false}, // "_2" takes it to 257 bytes
        {QString(252, QLatin1Char('c')), false},
        {QString(126, QChar(0xE9)), false}, // 130 characters, 256 bytes in UTF-8
        {QString(125, QChar(0xE9)), true},
        {"after", true},
    };
    QList<QImage> images;
    int i = 0;
    for (const auto& row : rows) {
        images << noise(24 + i, 16);
        const QString path = QDir(in_.path()).filePath(QStringLiteral("source%1.png").arg(i++));
        ASSERT_TRUE(images.last().save(path));
        rowFor(row.name, path);
    }
    for (int inFlight : {1, 4}) {
        for (const QString& f : written())
            QFile::remove(out(f));
        const size_t shown = messages_.shown().size();
        const int previous = setBatchRowsInFlight(inFlight);
        EXPECT_TRUE(run()) << inFlight;
        setBatchRowsInFlight(previous);
        EXPECT_TRUE(errors_.reports().empty()) << inFlight;
        QStringList expected;
        i = 0;
        for (const auto& row : rows) {
            const QString file = (i == 2 ? row.name + "_2" : row.name) + ".jp2";
            if (row.converted) {
                expected << file;
                EXPECT_EQ(decodeOutside(out(file)), images[i]) << inFlight << " row " << i + 1;
            }
            ++i;
        }
        expected.sort();
        EXPECT_EQ(written(), expected) << inFlight; // and no temporary file is left
        ASSERT_EQ(messages_.shown().size(), shown + 1) << inFlight;
        const QString text = messages_.shown().back().text;
        EXPECT_TRUE(text.startsWith("These files were read but could not be written:"))
            << qPrintable(text);
        EXPECT_EQ(text.count("bytes long"), 3) << qPrintable(text);
        EXPECT_TRUE(text.contains(QString(252, QLatin1Char('c')) + ": the output name would be "
                                                                   "256 bytes long"))
            << qPrintable(text);
        EXPECT_TRUE(text.contains(longest + ": the output name would be 257 bytes long"));
        EXPECT_FALSE(text.contains("after"));
    }
}

TEST(BatchUnreadableRows, UnreadableAndUnwritableRowsInOneMessage) {
    UnreadableRows rows;
    rows.add("cut", "the file ends early");
    rows.addRefused("long", "the output name would be 300 bytes long");
    rows.addRefused("longer", "the output name would be 400 bytes long");
    EXPECT_EQ(rows.message().split("\r\n"),
              (QStringList{
                  "This file could not be read and was not converted:", "cut: the file ends early",
                  "", "These files were read but could not be written:",
                  "long: the output name would be 300 bytes long",
                  "longer: the output name would be 400 bytes long"}));
}

TEST(BatchUnreadableRows, ListsAScreenfulThenCountsTheRest) {
    const struct {
        int rows;
        int listedLines; // lines after the heading
        const char* tail;
    } cases[] = {{0, -1, ""},
                 {1, 1, "row1: cut"},
                 {20, 20, "row20: cut"},
                 {21, 21, "and 1 more"},
                 {250, 21, "and 230 more"}};
    for (const auto& c : cases) {
        UnreadableRows rows;
        for (int i = 1; i <= c.rows; ++i)
            rows.add(QStringLiteral("row%1").arg(i), "cut");
        const QStringList lines = rows.message().split("\r\n", Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size() - 1, c.listedLines) << c.rows;
        EXPECT_EQ(lines.isEmpty() ? QString() : lines.last(), QString::fromLatin1(c.tail))
            << c.rows;
    }
}

namespace {

// Sets how many rows the batch runs at once for the length of a test.
class RowsInFlight {
public:
    explicit RowsInFlight(int rows) : previous_(setBatchRowsInFlight(rows)) {}
    ~RowsInFlight() { setBatchRowsInFlight(previous_); }

private:
    int previous_;
};

QImage withAlpha(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 9 % 256, y * 5 % 256, 90, (x + y) * 4 % 256));
    return image;
}

} // namespace

// The pipelined run against the one-row-at-a-time run; damaged rows are among
// them, so the suite also runs in the sanitizer build.
class BatchPipelineCorruptRows : public BatchConversion {
protected:
    // A basket of mixed rows: a JPEG with EXIF, a PNG with alpha, the three page
    // files of a TIFF, a TGA for the loading entry, a cut JPEG, junk and more photos.
    void fillMixedBasket() {
        const QString folder = in_.path();
        ImageBox writer;
        writer.setImage(noise(120, 80));
        ASSERT_TRUE(writer.SetExifAttribute("Make", "Canon"));
        writer.SaveToFile(QDir(folder).filePath("camera.jpg"));
        rowFor("camera", QDir(folder).filePath("camera.jpg"));
        ASSERT_TRUE(withAlpha(50, 40).save(QDir(folder).filePath("alpha.png")));
        rowFor("alpha", QDir(folder).filePath("alpha.png"));
        for (int page = 1; page <= 3; ++page) {
            writer.setImage(gradient(30 + page, 20));
            const QString file =
                QDir(pages_.path()).filePath(QStringLiteral("page%1.tif").arg(page));
            writer.SaveToFile(file);
            BasketRow row;
            row.Text = QStringLiteral("scan page %1").arg(page);
            row.Tag = file;
            row.setSubItem(4, QDir(folder).filePath("scan.tif"));
            rows_.addRow(row);
        }
        writeTga(QDir(folder).filePath("old.tga"), gradient(17, 13));
        rowFor("old", QDir(folder).filePath("old.tga"));
        const QByteArray whole = readBytes(QDir(folder).filePath("camera.jpg"));
        writeBytes(QDir(folder).filePath("cut.jpg"), whole.left(whole.size() / 2));
        rowFor("cut", QDir(folder).filePath("cut.jpg"));
        writeBytes(QDir(folder).filePath("junk.png"), "no picture here");
        rowFor("junk", QDir(folder).filePath("junk.png"));
        for (int i = 0; i < 6; ++i)
            addPng(QStringLiteral("more%1").arg(i), noise(64 + i, 48));
        addPng("alpha", gradient(9, 9)); // a second "alpha": a numbered name
    }
    // Converts the basket into a fresh folder with that many rows in flight; the
    // folder starts with one target from before the run.
    QString convertInto(QTemporaryDir& folder, int rowsInFlight, const QString& existing) {
        RowsInFlight limit(rowsInFlight);
        picbasket::Setup.BatchSave.DestinationFolder = folder.path();
        writeBytes(QDir(folder.path()).filePath(existing), "from before the run");
        const size_t shown = messages_.shown().size();
        EXPECT_TRUE(run());
        EXPECT_TRUE(errors_.reports().empty());
        EXPECT_EQ(messages_.shown().size(), shown + 1);
        return messages_.shown().size() > shown ? messages_.shown().back().text : QString();
    }
    static QStringList filesOf(const QTemporaryDir& folder) {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QTemporaryDir pages_;
};

TEST_F(BatchPipelineCorruptRows, SameFilesByteForByteAsOneRowAtATime) {
    fillMixedBasket();
    const struct {
        const char* what;
        int nameMode;
        const char* existing;
        int files;
    } namings[] = {{"generic from 1001", 2, "Sample1004.jp2", 13},
                   {"hybrid with EXIF and sizes", 1, "Canon-camera 120x80.jp2", 13}};
    for (const auto& n : namings) {
        typBatchSave& o = picbasket::Setup.BatchSave;
        o.NameMode = n.nameMode;
        o.Counter = "[Starting 1001]";
        o.Prefix = "[EXIF Make]";
        o.Separator1 = "-";
        o.Separator2 = "[WhiteSpace]";
        o.Suffix = "[Resulting resolution]";
        o.Overwrite = 0;
        QTemporaryDir serial, pipelined;
        const QString serialMessage = convertInto(serial, 1, n.existing);
        const QString pipelinedMessage = convertInto(pipelined, 4, n.existing);
        const QStringList files = filesOf(serial);
        EXPECT_EQ(files.size(), n.files) << n.what << qPrintable(files.join(", "));
        EXPECT_EQ(filesOf(pipelined), files) << n.what;
        for (const QString& file : files)
            EXPECT_EQ(readBytes(QDir(pipelined.path()).filePath(file)),
                      readBytes(QDir(serial.path()).filePath(file)))
                << n.what << " " << qPrintable(file);
        EXPECT_EQ(readBytes(QDir(serial.path()).filePath(n.existing)),
                  QByteArray("from before the run"));
        EXPECT_EQ(pipelinedMessage, serialMessage) << n.what;
        EXPECT_TRUE(serialMessage.contains("cut: ")) << n.what;
        EXPECT_TRUE(serialMessage.contains("junk: ")) << n.what;
    }
}

TEST_F(BatchPipelineCorruptRows, CancelAfterTheThirdRowCommitsThreeRowsAndLeavesNoTemporaryFile) {
    RowsInFlight limit(4);
    for (int i = 0; i < 10; ++i)
        addPng(QStringLiteral("row%1").arg(i, 2, 10, QLatin1Char('0')), noise(200, 150));
    bar_.triggerValue = 3;
    bar_.onValue = [] { QTimer::singleShot(0, [] { CancelOperation = true; }); };
    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"row00.jp2", "row01.jp2", "row02.jp2"}));
    for (const QString& file : written())
        EXPECT_EQ(decode(out(file)).size(), QSize(200, 150)) << qPrintable(file);
    EXPECT_FALSE(CancelOperation);
    EXPECT_EQ(bar_.calls.last(), "hidden");
    EXPECT_FALSE(bar_.calls.contains("value 4"));
}

TEST_F(BatchPipelineCorruptRows, AFailedWriteOnRowFourEndsTheRunOnce) {
    RowsInFlight limit(4);
    picbasket::Setup.BatchSave.DestinationMode = 0;
    for (int i = 1; i <= 7; ++i) {
        BasketRow row = addPng(QStringLiteral("row%1").arg(i), gradient(20, 10));
        if (i == 4) {
            // Beside a source file whose folder is gone: the output cannot be written.
            row.setSubItem(4, QDir(in_.path()).filePath("gone/row4.png"));
            rows_.setRow(3, row);
        }
    }
    EXPECT_FALSE(run());
    ASSERT_EQ(errors_.reports().size(), 1u);
    EXPECT_EQ(errors_.reports()[0].source, "fncSaveSinglePage");
    const QStringList outputs =
        QDir(in_.path()).entryList({"*.jp2"}, QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(outputs, (QStringList{"row1.jp2", "row2.jp2", "row3.jp2"}));
    EXPECT_EQ(bar_.calls.last(), "hidden");
}

TEST(BatchMemoryBudget, RowsTakeTheirShareAndOneRowAlwaysStarts) {
    BatchMemoryBudget budget(100);
    EXPECT_TRUE(budget.tryTake(60));
    EXPECT_FALSE(budget.tryTake(41)); // 101 would pass the budget
    EXPECT_TRUE(budget.tryTake(40));
    budget.give(60);
    EXPECT_TRUE(budget.tryTake(60));
    budget.give(60);
    budget.give(40);
    // Nothing held: a row larger than the whole budget still runs, alone.
    EXPECT_TRUE(budget.tryTake(500));
    EXPECT_FALSE(budget.tryTake(1));
    budget.give(500);
    EXPECT_EQ(budget.peakRows(), 2);
    EXPECT_EQ(budget.peakBytes(), 500);
}

TEST(BatchMemoryBudget, EstimatesFollowThePixelsTheHeaderTells) {
    QTemporaryDir dir;
    const QString png = QDir(dir.path()).filePath("a.png");
    const QString jpeg = QDir(dir.path()).filePath("b.jpg");
    ASSERT_TRUE(noise(300, 200).save(png));
    ASSERT_TRUE(noise(600, 400).save(jpeg, "JPEG", 90));
    const QString junk = QDir(dir.path()).filePath("c.bin");
    writeBytes(junk, QByteArray(30000, 'x'));
    const int64_t small = fncBatchRowEstimate(png);
    EXPECT_EQ(small, fncBatchRowEstimate(QSize(300, 200), 4));
    EXPECT_EQ(fncBatchRowEstimate(jpeg), 4 * small); // four times the pixels
    EXPECT_GE(small, 300 * 200 * 16);                // at least the encoder's copy of the samples
    // No header: an uncompressed image of the file's length.
    EXPECT_EQ(fncBatchRowEstimate(junk), fncBatchRowEstimate(QSize(10000, 1), 4));
    EXPECT_EQ(fncBatchRowEstimate(QImage(300, 200, QImage::Format_RGB32)), small);
    EXPECT_GT(fncBatchRowEstimate(QImage(300, 200, QImage::Format_RGBA64)), small);
    EXPECT_GT(fncBatchMemoryBudget(), int64_t(64) << 20);
    // JPEG 2000, which Qt's reader does not read: the codestream's image size
    // segment tells, in a JP2 file after its boxes, 16-bit samples counted as deep.
    EXPECT_EQ(fncBatchRowEstimate(writeJp2(QDir(dir.path()).filePath("d.jp2"), noise(300, 200))),
              small);
    AxImage control;
    control.SetBitmapHandle(noise(300, 200).convertToFormat(QImage::Format_RGBA64));
    control.SetCompressionRate(25);
    const QString deep = QDir(dir.path()).filePath("e.j2k");
    control.SaveFile(deep, AxImage::FormatCodestream);
    EXPECT_EQ(fncBatchRowEstimate(deep), fncBatchRowEstimate(QSize(300, 200), 8));
}

namespace {

// A budget and a fake estimate for the length of a test: rows whose name starts
// with "large" count 600 of a budget of 1000, any other row 10.
class FakeMemory {
public:
    FakeMemory()
        : budget_(setBatchMemoryBudget(1000)),
          estimate_(setBatchRowEstimate([](const BasketRow& row) {
              return row.Text.startsWith("huge")    ? int64_t(5000)
                     : row.Text.startsWith("large") ? int64_t(600)
                                                    : int64_t(10);
          })) {}
    ~FakeMemory() {
        setBatchMemoryBudget(budget_);
        setBatchRowEstimate(estimate_);
    }

private:
    int64_t budget_;
    BatchRowEstimate estimate_;
};

} // namespace

TEST_F(BatchPipelineCorruptRows, LargeRowsRunFewerAtOnceWithinTheMemoryBudget) {
    FakeMemory memory;
    RowsInFlight limit(4);
    const struct {
        const char* prefix;
        int rows;
        int peakRows; // most rows at once; 0: more than one
        int64_t peakBytes;
    } cases[] = {{"large", 6, 1, 600}, {"huge", 2, 1, 5000}, {"small", 8, 0, 0}};
    QList<QImage> images;
    for (const auto& c : cases) {
        rows_.clearRows();
        for (const QString& f : written())
            QFile::remove(out(f));
        for (int i = 0; i < c.rows; ++i)
            addPng(QStringLiteral("%1%2").arg(c.prefix).arg(i), noise(160 + i, 120));
        EXPECT_TRUE(run()) << c.prefix;
        const BatchRunPeak peak = fncLastBatchRunPeak();
        if (c.peakRows > 0) {
            EXPECT_EQ(peak.rows, c.peakRows) << c.prefix;
            EXPECT_EQ(peak.bytes, c.peakBytes) << c.prefix;
        } else {
            EXPECT_GT(peak.rows, 1) << c.prefix;
            EXPECT_LE(peak.rows, 4) << c.prefix;
        }
        ASSERT_EQ(written().size(), c.rows) << c.prefix; // every row, and no temporary file
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(decode(out(QStringLiteral("%1%2.jp2").arg(c.prefix).arg(i))),
                      noise(160 + i, 120))
                << c.prefix << i;
        EXPECT_TRUE(errors_.reports().empty());
    }
}
namespace {

QString runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Portrait photos stored on their side are converted upright, each as the
// oracle turns it.
TEST_F(BatchConversion, EveryOrientationIsWrittenUpright) {
    if (QStandardPaths::findExecutable("convert").isEmpty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const QImage stored = test::quadrantPicture(64, 48);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        test::CameraExif o;
        o.orientation = orientation;
        const QString path = QDir(in_.path()).filePath(QString("o%1.jpg").arg(orientation));
        writeBytes(path, test::jpegWithBlocks(stored, test::cameraExif(o)));
        rowFor(QString("o%1").arg(orientation), path);
    }
    ASSERT_TRUE(run());
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString name = QString("o%1").arg(orientation);
        const QString oracle = out(name + "-oracle.png");
        runTool("convert", {QDir(in_.path()).filePath(name + ".jpg"), "-auto-orient", oracle});
        const QImage expected = QImage(oracle).convertToFormat(QImage::Format_RGB888);
        const QImage written = decode(out(name + ".jp2")).convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(written.size(), expected.size()) << orientation;
        for (const QPoint& p :
             {QPoint(10, 10), QPoint(written.width() - 10, 10), QPoint(10, written.height() - 10),
              QPoint(written.width() - 10, written.height() - 10)}) {
            const QColor a = written.pixelColor(p), b = expected.pixelColor(p);
            EXPECT_LT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                          std::abs(a.blue() - b.blue()),
                      40)
                << orientation << " at " << p.x() << "," << p.y();
        }
    }
}

// A Display P3 photo's JP2 file says so with the profile itself, and a 300 dpi
// photo's says it was captured at 300 dpi.
TEST_F(BatchConversion, Jp2CarriesTheColourProfileAndCaptureResolution) {
    if (QStandardPaths::findExecutable("jpylyzer").isEmpty())
        GTEST_SKIP() << "jpylyzer is not installed";
    test::CameraExif o;
    o.xDpi = 300;
    const QString path = QDir(in_.path()).filePath("p3.jpg");
    writeBytes(path, test::jpegWithBlocks(test::quadrantPicture(64, 48), test::cameraExif(o),
                                          test::displayP3Profile()));
    rowFor("p3", path);
    ASSERT_TRUE(run());
    const QString report = runTool("jpylyzer", {out("p3.jp2")});
    EXPECT_TRUE(report.contains("<meth>Restricted ICC</meth>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<vRescInPixelsPerInch>300.0")) << report.toStdString();
    EXPECT_TRUE(report.contains("<hRescInPixelsPerInch>300.0")) << report.toStdString();
    EXPECT_FALSE(report.contains("<enumCS>sRGB</enumCS>")) << report.toStdString();
}

// A PSD's profile reaches its JP2 file as a photo's does: the JP2 is not
// labelled sRGB while its pixels are in the PSD's space.
TEST_F(BatchConversion, Jp2OfAPsdCarriesItsColourProfile) {
    if (QStandardPaths::findExecutable("jpylyzer").isEmpty())
        GTEST_SKIP() << "jpylyzer is not installed";
    const QString path = QDir(in_.path()).filePath("p3.psd");
    writeBytes(path, test::psdWithResources(
                         test::quadrantPicture(64, 48),
                         test::photoshopResource(0x040F, test::displayP3Profile())));
    rowFor("p3", path);
    ASSERT_TRUE(run());
    const QString report = runTool("jpylyzer", {out("p3.jp2")});
    EXPECT_TRUE(report.contains("<meth>Restricted ICC</meth>")) << report.toStdString();
    EXPECT_FALSE(report.contains("<enumCS>sRGB</enumCS>")) << report.toStdString();
}

namespace {

// Ends the test process when a step that must return at once has not after a
// while: a file opened that blocks would otherwise hang the suite without a word.
class AlarmWatchdog {
public:
    explicit AlarmWatchdog(unsigned seconds) { ::alarm(seconds); }
    ~AlarmWatchdog() { ::alarm(0); }
};

// Rows whose names lead to no regular image file; the suite also runs in the
// sanitizer build.
class BatchNoFileCorruptRows : public BatchConversion {
protected:
    // Fills the folder with the names a basket can hold that are no regular image
    // files, and returns each row's name with the reason the closing message gives.
    QList<QPair<QString, QString>> addNamesThatAreNoFiles(const QString& folder);
    // The folder's clean-up cannot name the file whose name is no UTF-8.
    void TearDown() override {
        if (!badName_.isEmpty())
            ::unlink(badName_.constData());
        BatchConversion::TearDown();
    }
    QByteArray badName_;
};

QList<QPair<QString, QString>>
BatchNoFileCorruptRows::addNamesThatAreNoFiles(const QString& folder) {
    QList<QPair<QString, QString>> expected;
    const QString pipe = QDir(folder).filePath("pipe.jpg");
    EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    expected.append(qMakePair(QStringLiteral("pipe"), QStringLiteral("It is not a regular file.")));
    const QString loop = QDir(folder).filePath("loop.jpg");
    EXPECT_TRUE(QFile::link(loop, loop));
    expected.append(
        qMakePair(QStringLiteral("loop"), QStringLiteral("It is a link that leads nowhere.")));
    const QString dangling = QDir(folder).filePath("dangling.png");
    EXPECT_TRUE(QFile::link(QDir(folder).filePath("nothing-here.png"), dangling));
    expected.append(
        qMakePair(QStringLiteral("dangling"), QStringLiteral("It is a link that leads nowhere.")));
    const QString gone = QDir(folder).filePath("gone.png");
    EXPECT_TRUE(gradient(4, 4).save(gone));
    expected.append(
        qMakePair(QStringLiteral("gone"), QStringLiteral("The file no longer exists.")));
    const QString empty = QDir(folder).filePath("empty.jpg");
    writeBytes(empty, {});
    expected.append(qMakePair(QStringLiteral("empty"), QStringLiteral("The file is empty.")));
    // A name whose bytes are no UTF-8: the listing decodes it with a replacement
    // character, and that name leads to no file.
    const QByteArray badName = QFile::encodeName(folder) + "/caf\xE9.png";
    const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0);
    ::close(fd);
    expected.append(
        qMakePair(QStringLiteral("badname"), QStringLiteral("Its name cannot be read.")));
    const QString paths[] = {pipe, loop, dangling, gone, empty, QFile::decodeName(badName)};
    for (int i = 0; i < int(expected.size()); ++i)
        rowFor(expected[i].first, paths[i]);
    QFile::remove(gone);
    badName_ = badName;
    return expected;
}

} // namespace

// Every name that is no readable image is listed with what happened to it; the
// sound rows around them are converted, and nothing waits on a pipe.
TEST_F(BatchNoFileCorruptRows, AreListedWithWhatHappenedAndTheSoundRowsConvert) {
    AlarmWatchdog watchdog(60);
    addPng("first", gradient(10, 6));
    const auto expected = addNamesThatAreNoFiles(in_.path());
    addPng("last", gradient(6, 10));

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"first.jp2", "last.jp2"}));
    EXPECT_EQ(decode(out("last.jp2")), gradient(6, 10));
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString text = messages_.shown()[0].text;
    for (const auto& [name, reason] : expected)
        EXPECT_TRUE(text.contains(name + ": " + reason)) << qPrintable(name + "\n" + text);
    EXPECT_FALSE(text.contains("no loader")) << qPrintable(text);
    EXPECT_TRUE(errors_.reports().empty());
}

namespace {

// The part-file mark as the file system holds it, read with the system's own call
// by name: empty when the file has none.
QByteArray partMark(const QString& path) {
    char value[256] = {};
    const ssize_t n = ::lgetxattr(QFile::encodeName(path).constData(), "user.picbasket.part",
                                  value, sizeof value);
    return n > 0 ? QByteArray(value, int(n)) : QByteArray();
}

// True when some other holder has the file at path locked, as another run sees it.
bool lockedElsewhere(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// A part file a killed run left: made and marked by the program, then let go.
void leaveKilledRunsPart(const QString& path) {
    PartFileLock part;
    ASSERT_TRUE(part.create(path)) << qPrintable(part.failure());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a codestream");
}

} // namespace

// A killed run leaves its part files; the next run into that folder removes them,
// and only them: a user's own files of the same names and a converted output of
// such a name are never the program's to remove, and outputs carry no mark.
TEST_F(BatchConversion, OnlyPartFilesOfAKilledRunAreRemovedByTheNextRun) {
    const QStringList leftovers{".row3-0123abcd.part.jp2", ".row12-ffffffff.part.jpc",
                                ".jp2-89abcdef.part"};
    const QStringList kept{".jp2-0123abcd.part",           ".row1-deadbeef.part.jp2",
                           ".row3-0123abcd.part.jp2.keep", ".row-0123abcd.part.jp2",
                           "row3-0123abcd.part.jp2",       "notes.txt"};
    for (const QString& name : leftovers)
        leaveKilledRunsPart(out(name));
    for (const QString& name : kept)
        writeBytes(out(name), "the user's own");
    ASSERT_EQ(partMark(out(leftovers[0])), QByteArray("part file of a PicBasket run"));
    addPng("photo", gradient(8, 8));
    // A source whose name looks like a part file converts to an output of that look.
    const QString odd = QDir(in_.path()).filePath(".row2-0badf00d.part.png");
    ASSERT_TRUE(gradient(6, 4).save(odd));
    rowFor(".row2-0badf00d.part", odd);

    EXPECT_TRUE(run());
    QStringList expected = kept;
    expected << "photo.jp2" << ".row2-0badf00d.part.jp2";
    expected.sort();
    EXPECT_EQ(written(), expected);
    for (const QString& name : kept)
        EXPECT_EQ(readBytes(out(name)), "the user's own") << qPrintable(name);
    for (const char* output : {"photo.jp2", ".row2-0badf00d.part.jp2"})
        EXPECT_TRUE(partMark(out(output)).isEmpty()) << output;
    EXPECT_TRUE(messages_.shown().empty());

    // The next run into the folder keeps the output it does not write again.
    rows_.clearRows();
    addPng("second", gradient(8, 8));
    EXPECT_TRUE(run());
    expected << "second.jp2";
    expected.sort();
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(decodeOutside(out(".row2-0badf00d.part.jp2")), gradient(6, 4));

    // A file saved outside the batch (the preview saved as JPEG 2000) is unmarked too.
    AxImage control;
    subSaveJPEG2000(control, gradient(4, 4), out("saved.jp2"), 25);
    EXPECT_TRUE(partMark(out("saved.jp2")).isEmpty());
    EXPECT_EQ(decodeOutside(out("saved.jp2")), gradient(4, 4));
    EXPECT_TRUE(errors_.reports().empty());
}

// Where the file system keeps no extended attributes, the program's own list of
// part files tells its leftovers from a user's files of the same names.
TEST_F(BatchConversion, WithoutAttributesTheProgramsListMarksItsPartFiles) {
    test::TempAppFolder app;
    FileSystemFaults faults;
    faults.noAttributes = true;
    FaultScope noAttributes(faults);
    leaveKilledRunsPart(out(".jp2-89abcdef.part"));
    writeBytes(out(".jp2-0123abcd.part"), "the user's own");
    addPng("photo", gradient(8, 8));

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{".jp2-0123abcd.part", "photo.jp2"}));
    EXPECT_EQ(decodeOutside(out("photo.jp2")), gradient(8, 8));
    // The list keeps nothing of the files removed or put in place.
    EXPECT_EQ(readBytes(app.file("part-files.list")), QByteArray());
    EXPECT_TRUE(errors_.reports().empty());
}

// Another run's clean-up may remove a part file between its creation and its lock;
// the file is made again, so the name holds the file locked and marked, not a
// file the encoder would make unlocked by name.
TEST(PartFileLock, AFileRemovedBeforeItsLockIsMadeAgain) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(".jp2-00c0ffee.part");
    int removed = 0;
    FileSystemFaults faults;
    faults.beforeLock = [&](int) { removed += QFile::remove(path); };
    FaultScope sweep(faults);
    PartFileLock part;
    ASSERT_TRUE(part.create(path)) << qPrintable(part.failure());
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(lockedElsewhere(path));
    EXPECT_EQ(partMark(path), QByteArray("part file of a PicBasket run"));
    EXPECT_FALSE(fncRemoveAbandonedPartFile(path)) << "a held part file stays";
    part.unmark();
    EXPECT_TRUE(partMark(path).isEmpty());
    part.release();
    EXPECT_FALSE(fncIsAbandonedPartFile(path)) << "an unmarked file is nobody's part file";
}

// On a file system without locks the rows are written; no folder is called
// unwritable, and no part file is taken for abandoned there.
TEST_F(BatchConversion, AFileSystemWithoutLocksIsWrittenTo) {
    leaveKilledRunsPart(out(".jp2-89abcdef.part"));
    FileSystemFaults faults;
    faults.noLocks = true;
    FaultScope noLocks(faults);
    addPng("one", gradient(8, 8));
    addPng("two", gradient(6, 4));

    EXPECT_TRUE(run());
    for (const auto& report : errors_.reports())
        ADD_FAILURE() << qPrintable(report.description);
    EXPECT_EQ(written(), (QStringList{".jp2-89abcdef.part", "one.jp2", "two.jp2"}));
    EXPECT_EQ(decodeOutside(out("two.jp2")), gradient(6, 4));
}

// A name taken while the run goes on (another program writing into the folder, a
// link standing there) is kept, as the overwrite rule says, and the row is named
// in the closing message; a file there before the run is kept without a word.
TEST_F(BatchConversion, RowsWhoseNameWasTakenDuringTheRunAreNamed) {
    RowsInFlight oneAtATime(1);
    picbasket::Setup.BatchSave.Overwrite = 0;
    for (const char* name : {"a", "b", "c", "d"})
        addPng(name, gradient(8, 8));
    writeBytes(out("d.jp2"), "there before the run");
    ASSERT_TRUE(QFile::link(out("nowhere.jp2"), out("c.jp2")));
    bar_.triggerValue = 1;
    bar_.onValue = [&] { writeBytes(out("b.jp2"), "another program's"); };

    EXPECT_TRUE(run());
    EXPECT_EQ(readBytes(out("b.jp2")), "another program's");
    EXPECT_EQ(QFileInfo(out("c.jp2")).symLinkTarget(), out("nowhere.jp2"));
    EXPECT_EQ(readBytes(out("d.jp2")), "there before the run");
    EXPECT_EQ(decodeOutside(out("a.jp2")), gradient(8, 8));
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text.split("\r\n"),
              (QStringList{"These files were converted but not saved: their names were taken, "
                           "and files are not overwritten:",
                           "b: " + out("b.jp2") + " was made by another program during the run",
                           "c: a link stands at " + out("c.jp2")}));
    // The link leads nowhere still, so the listing of files leaves it out.
    EXPECT_EQ(written(), (QStringList{"a.jp2", "b.jp2", "d.jp2"}));
    EXPECT_TRUE(errors_.reports().empty());
}

namespace {

QByteArray linkTarget(const QString& link) {
    char target[4096] = {};
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target, sizeof target - 1);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

QStringList hiddenNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

} // namespace

// With overwrite on, a link standing at an output name is written through: the
// file it leads to (by a relative target, through a chain of links, on another
// file system, or not there yet) takes the row's picture and keeps its mode,
// owner and group, and the link stays as it was. A link that cannot be written
// through is listed with its reason, and what it leads to is left alone.
TEST_F(BatchConversion, OverwriteWritesThroughLinksAtTheOutputNames) {
    RowsInFlight oneAtATime(1);
    picbasket::Setup.BatchSave.Overwrite = 1;
    QTemporaryDir elsewhere;
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/picbasket-links-XXXXXX"));
    struct stat outStat {};
    struct stat shmStat {};
    const bool haveOther = otherFileSystem.isValid() &&
                           ::stat(QFile::encodeName(out_.path()).constData(), &outStat) == 0 &&
                           ::stat(QFile::encodeName(otherFileSystem.path()).constData(),
                                  &shmStat) == 0 &&
                           outStat.st_dev != shmStat.st_dev;
    const auto there = [&](const QString& name) { return QDir(elsewhere.path()).filePath(name); };
    const auto link = [&](const QString& to, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(out(at)).constData()),
                  0)
            << qPrintable(at);
    };
    const QString up = "../" + QFileInfo(elsewhere.path()).fileName() + "/";
    const bool root = ::geteuid() == 0;

    // Written through.
    writeBytes(there("relative.jp2"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(there("relative.jp2")).constData(), 0604), 0);
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(there("relative.jp2")).constData(), 4321, 4322), 0);
    }
    link(up + "relative.jp2", "a.jp2");
    writeBytes(there("chain.jp2"), "old");
    link(there("chain.jp2"), "hop.jp2");
    link("hop.jp2", "b.jp2");
    link(there("new.jp2"), "c.jp2");
    const QString otherFile = QDir(otherFileSystem.path()).filePath("other.jp2");
    if (haveOther) {
        writeBytes(otherFile, "old");
        link(otherFile, "d.jp2");
    }
    // Refused.
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath("folder"));
    link(there("folder"), "e.jp2");
    link("f.jp2", "f.jp2");
    link(there("missing/g.jp2"), "g.jp2");
    ASSERT_EQ(::mkfifo(QFile::encodeName(there("pipe")).constData(), 0600), 0);
    link(there("pipe"), "h.jp2");

    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    std::map<QString, QImage> pictures;
    for (int i = 0; i < 8; ++i) {
        if (!haveOther && QString(names[i]) == "d")
            continue;
        pictures[names[i]] = gradient(8 + i, 6);
        addPng(names[i], pictures[names[i]]);
    }
    const std::map<QString, QByteArray> links = [&] {
        std::map<QString, QByteArray> before;
        for (const char* name : names)
            before[name] = linkTarget(out(QString(name) + ".jp2"));
        return before;
    }();

    EXPECT_TRUE(run());
    EXPECT_TRUE(errors_.reports().empty());

    for (const char* name : names)
        EXPECT_EQ(linkTarget(out(QString(name) + ".jp2")), links.at(name)) << name;
    EXPECT_EQ(decodeOutside(there("relative.jp2")), pictures["a"]);
    EXPECT_EQ(decodeOutside(there("chain.jp2")), pictures["b"]);
    EXPECT_EQ(decodeOutside(there("new.jp2")), pictures["c"]);
    if (haveOther) {
        EXPECT_EQ(decodeOutside(otherFile), pictures["d"]);
    }
    struct stat kept {};
    ASSERT_EQ(::stat(QFile::encodeName(there("relative.jp2")).constData(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(kept.st_uid, 4321u);
        EXPECT_EQ(kept.st_gid, 4322u);
    }
    EXPECT_TRUE(QDir(there("folder")).isEmpty());
    struct stat pipe {};
    ASSERT_EQ(::stat(QFile::encodeName(there("pipe")).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    EXPECT_EQ(hiddenNames(out_.path()), QStringList());
    EXPECT_EQ(hiddenNames(elsewhere.path()), QStringList());
    if (haveOther) {
        EXPECT_EQ(hiddenNames(otherFileSystem.path()), QStringList());
    }

    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text.split("\r\n"),
              (QStringList{"These files were read but could not be written:",
                           "e: " + out("e.jp2") + " is a link to a folder",
                           "f: " + out("f.jp2") + " is a link that leads round in a circle",
                           "g: " + out("g.jp2") + " is a link into a folder that is not there",
                           "h: " + out("h.jp2") + " is a link to something that is not a file"}));
}

// A link in a shared sticky folder that another user made is not followed, as
// the kernel's own guard would not follow it: the row is listed and the file
// the link leads to keeps its bytes.
TEST_F(BatchConversion, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a link of another user's here";
    picbasket::Setup.BatchSave.Overwrite = 1;
    QTemporaryDir elsewhere;
    ASSERT_EQ(::chmod(QFile::encodeName(out_.path()).constData(), 01777), 0);
    const QString victim = QDir(elsewhere.path()).filePath("victim.jp2");
    writeBytes(victim, "the user's own");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(out("a.jp2")).constData()),
              0);
    ASSERT_EQ(::lchown(QFile::encodeName(out("a.jp2")).constData(), 4321, 4321), 0);
    addPng("a", gradient(8, 8));

    EXPECT_TRUE(run());
    EXPECT_EQ(readBytes(victim), "the user's own");
    EXPECT_EQ(linkTarget(out("a.jp2")), QFile::encodeName(victim));
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text.split("\r\n"),
              (QStringList{"This file was read but could not be written:",
                           "a: " + out("a.jp2") +
                               " is a link another user made in a shared folder"}));
}

namespace {

TaskRow taskRow(TaskType type, QStringList params) {
    TaskRow row;
    row.Text = QString::number(int(type));
    for (int k = 1; k <= params.size(); ++k)
        row.SubItems[size_t(k)] = params[k - 1];
    return row;
}

} // namespace

// Tasks that cannot be applied are skipped, and the closing message says which
// rows were converted without which task and why; the rows are still written,
// with the tasks that could be applied.
TEST_F(BatchConversion, TasksThatCannotBeAppliedAreNamedInTheClosingMessage) {
    const QImage source = gradient(100, 80);
    const QImage flipped = source.mirrored(false, true);
    const QImage inverted = [&] {
        QImage i = source;
        i.invertPixels();
        return i;
    }();
    const struct {
        const char* what;
        std::vector<TaskRow> tasks;
        QImage result;          // what the output decodes to
        QStringList withoutTask; // the message's lines for the row, empty for none
    } cases[] = {
        {"a negative size", {taskRow(TaskType::Resize, {"True", "-5", "-5"})}, source,
         {"photo: converted without Resize: -5 x -5 is not a size"}},
        {"a size beyond every image",
         {taskRow(TaskType::Resize, {"True", "1000000", "1000000"})}, source,
         {"photo: converted without Resize: 1000000 x 1000000 is larger than an image can be "
          "(at most 32767 pixels a side and 268 megapixels)"}},
        {"a percentage too large for this image", {taskRow(TaskType::Resize, {"False", "32767"})},
         source,
         {"photo: converted without Resize: 32767 % of 100 x 80 would be 32767 x 26214 pixels, "
          "larger than an image can be (at most 32767 pixels a side and 268 megapixels)"}},
        {"a percentage that is no number", {taskRow(TaskType::Resize, {"False", "abc"})}, source,
         {"photo: converted without Resize: \"abc\" is not a percentage"}},
        {"an angle past every turn, ending the run",
         {taskRow(TaskType::Rotate, {"False", "1000000000", "0"}),
          taskRow(TaskType::Invert, {})},
         source,
         {"photo: converted without Rotate: 1000000000 is not an angle from -360 to 360",
          "photo: converted without Negative: not run after Rotate failed"}},
        {"a sound task before a skipped one",
         {taskRow(TaskType::Flip, {"1"}), taskRow(TaskType::Resize, {"True", "-5", "-5"})},
         flipped, {"photo: converted without Resize: -5 x -5 is not a size"}},
        {"sound tasks alone", {taskRow(TaskType::Invert, {})}, inverted, {}},
    };
    picbasket::Setup.BatchSave.ProcessTasks = 1;
    picbasket::Setup.BatchSave.Overwrite = 1;
    addPng("photo", source);
    for (const auto& c : cases) {
        tasks_.clear();
        for (const TaskRow& row : c.tasks)
            tasks_.addRow(row);
        const size_t before = messages_.shown().size();
        EXPECT_TRUE(run()) << c.what;
        EXPECT_EQ(decode(out("photo.jp2")), c.result.convertToFormat(QImage::Format_RGB888))
            << c.what;
        if (c.withoutTask.isEmpty()) {
            EXPECT_EQ(messages_.shown().size(), before) << c.what;
            continue;
        }
        ASSERT_EQ(messages_.shown().size(), before + 1) << c.what;
        const QStringList lines = messages_.shown().back().text.split("\r\n");
        EXPECT_EQ(lines.mid(1), c.withoutTask) << c.what << "\n"
                                               << qPrintable(lines.join("\n"));
        EXPECT_TRUE(lines[0].startsWith(c.withoutTask.size() == 1 ? "This file was converted"
                                                                  : "These were converted"))
            << qPrintable(lines[0]);
    }
    EXPECT_TRUE(errors_.reports().empty());
}

// A task that cannot do what it says when it runs (its picture moved away after
// it was confirmed, or unreadable, its font not installed, its mark or area off
// the picture) leaves the row as it was and is named in the closing message,
// as a task whose values are wrong is. The same task with its picture back is drawn.
TEST_F(BatchConversion, TasksThatCannotApplyWhenTheyRunAreNamed) {
    const QImage source = gradient(100, 80);
    const QString logo = QDir(in_.path()).filePath("logo.png");
    QImage red(10, 10, QImage::Format_RGB888);
    red.fill(Qt::red);
    const auto watermark = [&](const char* y, const char* x) {
        return taskRow(TaskType::Watermark, {"False", "0", "1", logo, "0", y, x});
    };
    const auto text = [](const char* family, const char* x, const char* y) {
        return taskRow(TaskType::Text, {"False", "", "True", "0", "0", family, "12", "False",
                                        "False", "False", "255", "0", "0", "9", "Hello", x, y});
    };
    const struct {
        const char* what;
        TaskRow task;
        std::function<void()> before; // what happens to the files after the confirm
        QString line;                 // the closing message's line; empty for none
    } cases[] = {
        {"the picture moved away", watermark("5", "5"), [&] { QFile::remove(logo); },
         "photo: converted without Watermark: its picture " + logo + " is not there"},
        {"the picture back", watermark("5", "5"), [&] { ASSERT_TRUE(red.save(logo)); }, {}},
        {"the picture unreadable", watermark("5", "5"), [&] { writeBytes(logo, "not a PNG"); },
         "photo: converted without Watermark: "},
        {"the picture placed past the picture", watermark("500", "500"),
         [&] { ASSERT_TRUE(red.save(logo)); },
         "photo: converted without Watermark: its place (500, 500) lies outside the 100 x 80 "
         "picture"},
        {"a font not installed", text("No Such Font PicBasket", "10", "10"), [] {},
         "photo: converted without Text: the font \"No Such Font PicBasket\" is not installed"},
        {"a text off the picture", text("Sans", "5000", "5000"), [] {},
         "photo: converted without Text: the text at (5000, 5000) lies outside the 100 x 80 "
         "picture"},
        {"a crop drawn off the picture",
         taskRow(TaskType::Crop, {"False", "200", "200", "300", "300"}), [] {},
         "photo: converted without Crop: the area (200, 200) - (300, 300) lies outside the "
         "100 x 80 picture"},
    };
    picbasket::Setup.BatchSave.ProcessTasks = 1;
    picbasket::Setup.BatchSave.Overwrite = 1;
    addPng("photo", source);
    ASSERT_TRUE(red.save(logo));
    for (const auto& c : cases) {
        tasks_.clear();
        tasks_.addRow(c.task);
        c.before();
        const size_t before = messages_.shown().size();
        EXPECT_TRUE(run()) << c.what;
        const QImage written = decodeOutside(out("photo.jp2"));
        if (c.line.isEmpty()) {
            EXPECT_EQ(messages_.shown().size(), before) << c.what;
            EXPECT_EQ(written.pixelColor(7, 7), QColor(Qt::red)) << c.what;
            EXPECT_EQ(written.pixelColor(20, 20), source.pixelColor(20, 20)) << c.what;
            continue;
        }
        EXPECT_EQ(written, source) << c.what;
        ASSERT_EQ(messages_.shown().size(), before + 1) << c.what;
        const QStringList lines = messages_.shown().back().text.split("\r\n");
        ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join("\n"));
        EXPECT_EQ(lines[0], "This file was converted without a task that could not be applied:");
        EXPECT_TRUE(lines[1].startsWith(c.line)) << c.what << "\n" << qPrintable(lines[1]);
    }
    EXPECT_TRUE(errors_.reports().empty());
}

// A part file another run holds while it writes is left alone by the clean-up;
// one of the same form that nobody holds (a killed run's) goes.
TEST_F(BatchConversion, APartFileALiveRunHoldsIsLeftAlone) {
    PartFileLock live;
    ASSERT_TRUE(live.create(out(".jp2-0badc0de.part")));
    writeBytes(out(".jp2-0badc0de.part"), "being written");
    leaveKilledRunsPart(out(".row2-00000001.part.jp2"));
    addPng("photo", gradient(8, 8));

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{".jp2-0badc0de.part", "photo.jp2"}));
    EXPECT_EQ(readBytes(out(".jp2-0badc0de.part")), "being written");
}

namespace {

// Converts every PNG of the folder PICBASKET_BATCH_CHILD_IN into the folder
// PICBASKET_BATCH_CHILD_OUT: a second program converting into a folder beside
// the test's. Run only by BatchTwoRuns, as a process of its own.
TEST(DISABLED_BatchChildRun, ConvertsTheFolderItIsGiven) {
    const QDir in(qEnvironmentVariable("PICBASKET_BATCH_CHILD_IN"));
    typBatchSave& o = picbasket::Setup.BatchSave;
    o = typBatchSave{};
    o.Lossy = 0;
    o.DestinationMode = 1;
    o.DestinationFolder = qEnvironmentVariable("PICBASKET_BATCH_CHILD_OUT");
    test::MessageRecorder messages;
    test::ErrorRecorder errors;
    BasketRows rows;
    for (const QString& name : in.entryList({"*.png"}, QDir::Files, QDir::Name)) {
        BasketRow row;
        row.Text = QFileInfo(name).completeBaseName();
        row.Tag = in.filePath(name);
        rows.addRow(row);
    }
    TaskRowList tasks;
    ImageBox box;
    RecordingBar bar;
    EXPECT_TRUE(fncSaveSinglePage(rows, tasks, box, bar));
    for (const auto& report : errors.reports())
        ADD_FAILURE() << qPrintable(report.description);
    EXPECT_TRUE(messages.shown().empty());
}

QProcess* startChildRun(const QString& in, const QString& out, QObject* parent) {
    auto* child = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PICBASKET_BATCH_CHILD_IN", in);
    environment.insert("PICBASKET_BATCH_CHILD_OUT", out);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests",
                  "--gtest_filter=DISABLED_BatchChildRun.ConvertsTheFolderItIsGiven"});
    return child;
}

bool holdsAPartFile(const QString& folder) {
    return !QDir(folder).entryList({".*.part", ".*.part.jp2"}, QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace

// Two programs convert into one folder at once, the second starting while the
// first is writing its part files: both write every row.
TEST(BatchTwoRuns, IntoOneFolderAtOnceBothWriteEveryRow) {
    QTemporaryDir first, second, out;
    const QStringList names{"a1", "a2", "a3", "a4", "a5", "a6"};
    for (const QString& name : names) {
        ASSERT_TRUE(noise(1600, 1200).save(QDir(first.path()).filePath(name + ".png")));
        ASSERT_TRUE(noise(400, 300).save(QDir(second.path()).filePath("b" + name + ".png")));
    }
    QObject owner;
    QProcess* one = startChildRun(first.path(), out.path(), &owner);
    ASSERT_TRUE(one->waitForStarted());
    const QDeadlineTimer deadline(60000);
    while (!holdsAPartFile(out.path()) && !deadline.hasExpired() &&
           one->state() == QProcess::Running)
        QThread::msleep(2);
    ASSERT_TRUE(holdsAPartFile(out.path())) << "the first run wrote no part file to race with";
    QProcess* two = startChildRun(second.path(), out.path(), &owner);
    for (QProcess* child : {one, two}) {
        ASSERT_TRUE(child->waitForFinished(120000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    }
    QStringList expected;
    for (const QString& name : names)
        expected << name + ".jp2" << "b" + name + ".jp2";
    expected.sort();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// A source whose name is only white space before its extension gets a visible
// output name, and the same-name rule numbers the next one.
TEST_F(BatchConversion, ABlankStemGivesAVisibleName) {
    const QString blank = QDir(in_.path()).filePath("   .png");
    ASSERT_TRUE(gradient(8, 8).save(blank, "PNG"));
    rowFor("   ", blank);
    rowFor("", blank);
    addPng("plain", gradient(4, 4));

    EXPECT_TRUE(run());
    EXPECT_EQ(written(), (QStringList{"_.jp2", "__2.jp2", "plain.jp2"}));
}

namespace {

// A folder that takes only so many bytes: a small tmpfs where the test may mount
// one, else the file-size limit of the process (a write past it fails as on a
// full disk, with SIGXFSZ ignored).
class FullDiskAfter {
public:
    FullDiskAfter(const QString& folder, qint64 bytes) : folder_(folder) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                           options.constData()) == 0;
        if (mounted_)
            return;
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDiskAfter() {
        if (mounted_) {
            ::umount(QFile::encodeName(folder_).constData());
            return;
        }
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    QString folder_;
    bool mounted_ = false;
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

} // namespace

// When a row cannot be written for want of room, the message names that row's
// output as the same-name rule made it, not an earlier row's file.
TEST_F(BatchConversion, AFullDiskNamesTheRowsOwnOutput) {
    RowsInFlight oneAtATime(1);
    const QString small = QDir(in_.path()).filePath("small.png");
    ASSERT_TRUE(gradient(8, 8).save(small));
    const QString large = QDir(in_.path()).filePath("large.png");
    ASSERT_TRUE(noise(256, 256).save(large));
    rowFor("rgb", small);
    rowFor("rgb", large);
    const QString target = QDir(out_.path()).filePath("full");
    ASSERT_TRUE(QDir().mkpath(target));
    picbasket::Setup.BatchSave.DestinationFolder = target;
    FullDiskAfter full(target, 64 * 1024);
    EXPECT_FALSE(run());
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath("rgb.jp2")));
    ASSERT_EQ(errors_.reports().size(), 1u);
    const QString words = errors_.reports()[0].description;
    EXPECT_TRUE(words.contains(QDir(target).filePath("rgb_2.jp2"))) << qPrintable(words);
    EXPECT_FALSE(words.contains(QDir(target).filePath("rgb.jp2"))) << qPrintable(words);
    EXPECT_FALSE(words.contains(".part")) << qPrintable(words);
    const QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"rgb.jp2"});
}

// A row whose finished file cannot take its name says so once, with the name
// it was to take: the reason is not wrapped in a second "could not be written".
TEST_F(BatchConversion, AFailedMoveSaysItsReasonOnce) {
    addPng("grey", gradient(8, 8));
    // A folder of that name, not empty, which no file can replace.
    ASSERT_TRUE(QDir().mkpath(out("grey.jp2/inside")));
    picbasket::Setup.BatchSave.Overwrite = 1;
    run();
    QStringList said;
    for (const auto& report : errors_.reports())
        said << report.description;
    for (const auto& message : messages_.shown())
        said << message.text;
    const QString text = said.join("\n");
    EXPECT_EQ(text.count("could not be written: "), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains("The file " + out("grey.jp2") +
                              " could not be written: the finished file could not take its name"))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(".part")) << qPrintable(text);
}
