// One rule for libjpeg's warnings on every route a JPEG takes: a marker the
// decoder does not know or cannot use is no damage, corrupt entropy data is. The
// fixtures are a photo with a JFXX extension segment of a kind no reader shows
// (FreeImage says "non-standard JFXX segment"), one with an unknown JFIF revision
// (libjpeg warns), and the same photo with a stray marker inside its entropy data,
// alone and behind the unknown revision. The sound ones must give djpeg's pixels on
// the load entry, the box, the preview and the batch (read back by opj_decompress).
#include "core/AppError.h"
#include "core/Globals.h"
#include "core/setup/modSetup.h"
#include "engine/batch/ProgressIndicator.h"
#include "engine/batch/modSaveBatch.h"
#include "engine/loading/modBitmapPro.h"
#include "engine/tasks/TaskRowList.h"
#include "platform/imagebox/ImageBox.h"
#include "tests/common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace picbasket;

namespace {

constexpr OleColor White = 0xFFFFFF;

class SilentBar : public ProgressIndicator {
public:
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setVisible(bool) override {}
};

QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 3 + y) % 256, (y * 5) % 256, (x * y / 7) % 256));
    return image;
}

QByteArray segment(uchar marker, const QByteArray& data) {
    const int length = int(data.size()) + 2;
    return QByteArray("\xFF") + char(marker) + char(length >> 8) + char(length & 0xFF) + data;
}

// The bytes after the JFIF segment that starts every JPEG Qt writes.
int afterJfif(const QByteArray& jpeg) {
    return 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
}

// A JFXX segment holding a 2 x 1 RGB thumbnail (extension code 0x13).
QByteArray withJfxxSegment(QByteArray jpeg) {
    const QByteArray rgbThumbnail = QByteArray("JFXX\0\x13\x02\x01", 8) + QByteArray(6, '\x80');
    return jpeg.insert(afterJfif(jpeg), segment(0xE0, rgbThumbnail));
}

// JFIF 2.01: libjpeg warns of a revision it does not know and reads on.
QByteArray withUnknownJfifRevision(QByteArray jpeg) {
    jpeg[11] = 2;
    return jpeg;
}

// A restart marker where none belongs, halfway into the entropy data: the bytes
// before it are cut off their scan.
QByteArray withStrayMarker(QByteArray jpeg) {
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const qsizetype at = scan + (jpeg.size() - scan) / 2;
    jpeg[at] = char(0xFF);
    jpeg[at + 1] = char(0xD3);
    return jpeg;
}

bool hasTool(const char* tool) {
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

class JpegWarningRule : public ::testing::Test {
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
        ASSERT_TRUE(photo(1000, 750).save(&buffer_, "JPEG", 85));
    }
    void TearDown() override { picbasket::Setup.BatchSave = saved_; }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(in_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The picture an outside decoder makes of the file, djpeg with the accurate DCT
    // (which ends with 2 when it warned).
    QImage byDjpeg(const QString& path) {
        const QString ppm = path + ".ppm";
        const int status = QProcess::execute("djpeg", {"-dct", "int", "-outfile", ppm, path});
        EXPECT_TRUE(status == 0 || status == 2) << status;
        return QImage(ppm).convertToFormat(QImage::Format_RGB888);
    }
    // The batch's lossless output of the file, read back by opj_decompress; a null
    // picture when the batch wrote nothing.
    QImage byBatch(const QString& path) {
        BasketRows rows;
        BasketRow row;
        row.Text = QFileInfo(path).completeBaseName();
        row.Tag = path;
        row.setSubItem(4, path);
        rows.addRow(row);
        TaskRowList tasks;
        ImageBox box;
        SilentBar bar;
        EXPECT_TRUE(fncSaveSinglePage(rows, tasks, box, bar));
        const QString jp2 = QDir(out_.path()).filePath(row.Text + ".jp2");
        if (!QFile::exists(jp2))
            return {};
        const QString ppm = jp2 + ".ppm";
        EXPECT_EQ(QProcess::execute("opj_decompress", {"-quiet", "-i", jp2, "-o", ppm}), 0);
        return QImage(ppm).convertToFormat(QImage::Format_RGB888);
    }

    QByteArray bytes() const { return buffer_.data(); }

    QBuffer buffer_;
    QTemporaryDir in_, out_;
    test::ErrorRecorder errors_;
    test::MessageRecorder messages_;
    typBatchSave saved_;
};

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

TEST_F(JpegWarningRule, MarkerWarningsAreNoDamageOnAnyRoute) {
    if (!hasTool("djpeg") || !hasTool("opj_decompress"))
        GTEST_SKIP()
            << "djpeg (libjpeg-turbo-progs) or opj_decompress (libopenjp2-tools) is missing";
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"jfxx", withJfxxSegment(bytes())},
        {"revision", withUnknownJfifRevision(bytes())},
    };
    for (const auto& row : rows) {
        const QString jpg = write(QString(row.name) + ".jpg", row.bytes);
        // The FreeImage route takes a JPEG under a name GDI+ does not list.
        const QString jif = write(QString(row.name) + ".jif", row.bytes);
        const QImage oracle = byDjpeg(jpg);
        ASSERT_EQ(oracle.size(), QSize(1000, 750)) << row.name;
        int32_t w = 0, h = 0;
        EXPECT_EQ(rgb(LoadPic(jpg, 0, -1, -1, White, w, h)), oracle) << row.name;
        EXPECT_EQ(LoadPic(jpg, 2, 160, 120, White, w, h).size(), QSize(160, 120)) << row.name;
        EXPECT_EQ(rgb(LoadPic(jif, 0, -1, -1, White, w, h)), oracle) << row.name;
        ImageBox box;
        EXPECT_NO_THROW(box.LoadFromFile(jpg)) << row.name;
        EXPECT_EQ(rgb(box.image()), oracle) << row.name;
        ImageBox preview;
        EXPECT_NO_THROW(preview.LoadFromFileForView(jpg, 200, 150)) << row.name;
        EXPECT_NO_THROW(preview.WaitForLoad()) << row.name;
        EXPECT_EQ(rgb(preview.image()), oracle) << row.name;
        EXPECT_EQ(byBatch(jpg), oracle) << row.name;
    }
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_TRUE(errors_.reports().empty());
}

// A CMYK photo is converted by FreeImage, which reports the JFXX segment itself:
// every route still takes it, and they agree.
TEST_F(JpegWarningRule, CmykPhotoWithAJfxxSegmentLoadsAlikeOnEveryRoute) {
    if (!hasTool("convert") || !hasTool("opj_decompress"))
        GTEST_SKIP() << "convert (imagemagick) or opj_decompress (libopenjp2-tools) is missing";
    const QString ppm = QDir(in_.path()).filePath("source.ppm");
    ASSERT_TRUE(photo(64, 48).save(ppm, "PPM"));
    const QString plain = QDir(in_.path()).filePath("plain.jpg");
    ASSERT_EQ(QProcess::execute("convert", {ppm, "-colorspace", "CMYK", plain}), 0);
    QFile source(plain);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    const QByteArray rgbThumbnail = QByteArray("JFXX\0\x13\x01\x01", 8) + QByteArray(3, '\x80');
    const QString jpg = write("cmyk.jpg", bytes.insert(2, segment(0xE0, rgbThumbnail)));
    const QString jif = write("cmyk.jif", bytes);
    int32_t w = 0, h = 0;
    const QImage full = rgb(LoadPic(jpg, 0, -1, -1, White, w, h));
    ASSERT_EQ(full.size(), QSize(64, 48));
    EXPECT_EQ(rgb(LoadPic(jif, 0, -1, -1, White, w, h)), full);
    ImageBox box;
    EXPECT_NO_THROW(box.LoadFromFile(jpg));
    EXPECT_EQ(rgb(box.image()), full);
    EXPECT_EQ(byBatch(jpg), full);
    EXPECT_TRUE(errors_.reports().empty());
}

TEST_F(JpegWarningRule, CorruptEntropyDataIsDamageOnEveryRoute) {
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"stray", withStrayMarker(bytes())},
        // libjpeg passes on its first warning only through FreeImage; a marker
        // warning first must not hide the damage behind it.
        {"revisionstray", withStrayMarker(withUnknownJfifRevision(bytes()))},
        {"jfxxstray", withStrayMarker(withJfxxSegment(bytes()))},
    };
    for (const auto& row : rows) {
        const QString jpg = write(QString(row.name) + ".jpg", row.bytes);
        const QString jif = write(QString(row.name) + ".jif", row.bytes);
        int32_t w = 0, h = 0;
        EXPECT_TRUE(LoadPic(jpg, 0, -1, -1, White, w, h).isNull()) << row.name;
        EXPECT_TRUE(LoadPic(jpg, 2, 160, 120, White, w, h).isNull()) << row.name;
        EXPECT_TRUE(LoadPic(jif, 0, -1, -1, White, w, h).isNull()) << row.name;
        ImageBox box;
        EXPECT_ANY_THROW(box.LoadFromFile(jpg)) << row.name;
        ImageBox preview;
        try {
            preview.LoadFromFileForView(jpg, 200, 150);
            preview.WaitForLoad();
            ADD_FAILURE() << row.name << ": the preview took the damaged photo";
        } catch (const AppError&) {
        }
        EXPECT_TRUE(byBatch(jpg).isNull()) << row.name;
    }
}
