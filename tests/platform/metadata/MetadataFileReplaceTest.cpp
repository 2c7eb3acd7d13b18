// How an edit replaces the user's file: through a link to its target, keeping
// owner, group and mode; a large TIFF without reading its image data; space the
// old metadata freed reused; what killed writers left behind removed, and
// nothing else.
#include "platform/imagebox/ImageBox.h"
#include "platform/imagebox/meta/ImageMetadata.h"
#include "platform/imagebox/meta/MakerNote.h"
#include "platform/imagebox/meta/MetadataReadBack.h"
#include "platform/imagebox/meta/TiffMetadataPatch.h"
#include "platform/imagebox/meta/TiffMetadataView.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/metadata/CameraFixtures.h"
#include "tests/platform/metadata/Exiftool.h"
#include "tests/platform/metadata/MetadataFixtures.h"

#include <QDir>
#include <exiv2/exiv2.hpp>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <ctime>
#include <unistd.h>

namespace picbasket {
namespace {

// The edit the metadata pane makes: the file loaded into the box, one
// attribute set, the metadata written into the file.
void editArtist(const QString& path, const QString& artist) {
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute(QStringLiteral("Artist"), artist));
    box.SaveJpegMetadata(path);
}

QStringList hiddenFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

void writeTiff(const QString& path) {
    ASSERT_TRUE(QImage(24, 16, QImage::Format_RGB888).save(path, "TIFF"));
}

struct LinkCase {
    const char* name;
    const char* extension;
};

class EditThroughLink : public ::testing::TestWithParam<LinkCase> {};

// A link in one folder to a photo in another: the photo is edited, the link
// stays the link it was, and neither folder keeps a temporary file.
TEST_P(EditThroughLink, EditsTheTargetAndKeepsTheLink) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool (libimage-exiftool-perl) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("photos") && QDir(dir.path()).mkpath("album"));
    const QString photo = dir.filePath(QStringLiteral("photos/photo.") + GetParam().extension);
    const QString link = dir.filePath(QStringLiteral("album/link.") + GetParam().extension);
    if (QString(GetParam().extension) == "jpg")
        test::writeJpeg(photo);
    else
        writeTiff(photo);
    const QByteArray relative = QByteArray("../photos/photo.") + GetParam().extension;
    ASSERT_EQ(::symlink(relative.constData(), QFile::encodeName(link).constData()), 0);

    editArtist(link, QStringLiteral("Through the link"));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    char target[256] = {};
    ASSERT_GT(::readlink(QFile::encodeName(link).constData(), target, sizeof target - 1), 0);
    EXPECT_EQ(QByteArray(target), relative);
    EXPECT_EQ(test::tag(photo, "Artist"), "Through the link");
    EXPECT_EQ(hiddenFiles(dir.filePath("photos")), QStringList());
    EXPECT_EQ(hiddenFiles(dir.filePath("album")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Formats, EditThroughLink,
                         ::testing::Values(LinkCase{"Jpeg", "jpg"}, LinkCase{"Tiff", "tif"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box's append saves write through a link as the edits do.
TEST(MetadataFileReplace, AppendSavesThroughALinkGrowTheTarget) {
    QTemporaryDir dir;
    ImageBox box;
    box.setImage(QImage(8, 8, QImage::Format_RGB888));
    for (const char* extension : {"tif", "pdf"}) {
        const QString file = dir.filePath(QStringLiteral("pages.") + extension);
        const QString link = dir.filePath(QStringLiteral("link.") + extension);
        box.SaveToFile(file);
        ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()),
                  0);
        const qint64 before = QFileInfo(file).size();
        if (QString(extension) == "tif")
            box.AppendPageTiff(link);
        else
            box.AppendPagePdf(link);
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << extension;
        EXPECT_GT(QFileInfo(file).size(), before) << extension;
    }
    QProcess tiffinfo;
    tiffinfo.start("tiffinfo", {dir.filePath("pages.tif")});
    ASSERT_TRUE(tiffinfo.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(tiffinfo.readAllStandardOutput()).count("TIFF Directory"), 2);
}

// The edited file keeps the replaced one's mode, and its owner and group where
// the user may give them (any, for root).
TEST(MetadataFileReplace, EditKeepsOwnerGroupAndMode) {
    QTemporaryDir dir;
    for (const char* name : {"photo.jpg", "photo.tif"}) {
        const QString path = dir.filePath(name);
        if (QString(name).endsWith("jpg"))
            test::writeJpeg(path);
        else
            writeTiff(path);
        const QByteArray file = QFile::encodeName(path);
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown(file.constData(), 4321, 4322), 0);
        }
        ASSERT_EQ(::chmod(file.constData(), 0604), 0);
        struct stat before {};
        ASSERT_EQ(::stat(file.constData(), &before), 0);

        editArtist(path, QStringLiteral("Kept"));

        struct stat after {};
        ASSERT_EQ(::stat(file.constData(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << name << ": the file was not replaced";
        EXPECT_EQ(after.st_mode & 07777, 0604u) << name;
        EXPECT_EQ(after.st_uid, before.st_uid) << name;
        EXPECT_EQ(after.st_gid, before.st_gid) << name;
    }
}

// Little-endian TIFF fields.
void put16(QByteArray& b, qint64 v) {
    b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
void put32(QByteArray& b, qint64 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16 & 0xFFFF);
}

// A small RGB TIFF laid out as other writers lay it: the first directory right
// after the header, its IPTC value (60,000 keywords, about 700 KB) right after
// the directory, the pixels last.
QByteArray tiffWithLargeIptc() {
    QByteArray iptc("\x1C\x02\x00\x00\x02\x00\x04", 7);
    for (int i = 0; i < 60000; ++i) {
        const QByteArray keyword = "kw" + QByteArray::number(i);
        iptc.append("\x1C\x02\x19", 3);
        iptc.append(char(0)).append(char(keyword.size()));
        iptc.append(keyword);
    }
    iptc.append(QByteArray((4 - iptc.size() % 4) % 4, '\0'));
    constexpr qint64 width = 64, height = 48, entries = 10;
    const qint64 iptcAt = 8 + 2 + 12 * entries + 4, stripAt = iptcAt + iptc.size();
    QByteArray b("II*\0", 4);
    put32(b, 8);
    put16(b, entries);
    const qint64 fields[entries][4] = {
        {256, 3, 1, width}, {257, 3, 1, height},  {258, 3, 1, 8},     {259, 3, 1, 1},
        {262, 3, 1, 1},     {273, 4, 1, stripAt}, {277, 3, 1, 1},     {278, 3, 1, height},
        {279, 4, 1, width * height},              {33723, 4, iptc.size() / 4, iptcAt}};
    for (const auto& f : fields) {
        put16(b, f[0]);
        put16(b, f[1]);
        put32(b, f[2]);
        f[1] == 3 ? (put16(b, f[3]), put16(b, 0)) : put32(b, f[3]);
    }
    put32(b, 0);
    b.append(iptc);
    for (qint64 i = 0; i < width * height; ++i)
        b.append(char(i * 7));
    return b;
}

// The first EXIF edit of such a TIFF writes the new IPTC into the room the old
// one leaves, so the file grows by the edit, not by a second copy of the
// keywords; and it stays a sound TIFF whose keywords every reader finds.
TEST(MetadataFileReplace, ExifEditOfATiffWithLargeIptcGrowsOnlyByTheEdit) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool (libimage-exiftool-perl) is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("keywords.tif");
    test::writeFile(path, tiffWithLargeIptc());
    const qint64 original = QFileInfo(path).size();
    const QSet<QString> warningsBefore = test::warnings(path);

    qint64 previous = original;
    for (const QString& artist : {QStringLiteral("Ann"), QStringLiteral("A longer name of an artist")}) {
        editArtist(path, artist);
        const qint64 now = QFileInfo(path).size();
        // The directory moved (it grew by an entry) with the value; never the
        // 700 KB again.
        EXPECT_LE(now, previous + 2 + 12 * 12 + 4 + artist.size() + 1 + 3) << qPrintable(artist);
        previous = now;
        EXPECT_EQ(test::tag(path, "Artist"), artist);
    }
    const QStringList keywords =
        test::exiftool({"-a", "-G1", "-s", "-s", "-s", "-sep", "|", "-IPTC:Keywords", path})
            .split(QLatin1Char('|'));
    EXPECT_EQ(keywords.size(), 60000);
    EXPECT_EQ(keywords.value(59999), "kw59999");
    QProcess tiffinfo;
    tiffinfo.start("tiffinfo", {"-D", path});
    ASSERT_TRUE(tiffinfo.waitForFinished(30000));
    EXPECT_EQ(tiffinfo.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tiffinfo.readAllStandardError()).trimmed(), QString());
    const QSet<QString> added = test::warnings(path) - warningsBefore;
    EXPECT_TRUE(added.isEmpty()) << qPrintable(QStringList(added.values()).join('\n'));
}

// A grey TIFF of one uncompressed strip of 160 MB whose bytes are a hole in
// the file (no disk space, instantly made), with a few marks in it.
constexpr qint64 kWidth = 16384, kHeight = 10240, kStripAt = 4096;
const qint64 kMarks[] = {0, 12345678, kWidth * kHeight / 2, kWidth * kHeight - 1};

void writeLargeTiff(const QString& path) {
    QByteArray b("II*\0", 4);
    const auto u16 = [&](int v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&](qint64 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    u32(8);
    const qint64 entries[][3] = {{256, 4, kWidth}, {257, 4, kHeight}, {258, 3, 8}, {259, 3, 1},
                                 {262, 3, 1},      {273, 4, kStripAt}, {277, 3, 1}, {278, 4, kHeight},
                                 {279, 4, kWidth * kHeight}};
    u16(int(std::size(entries)));
    for (const auto& e : entries) {
        u16(int(e[0]));
        u16(int(e[1]));
        u32(1);
        e[1] == 3 ? (u16(int(e[2])), u16(0)) : u32(e[2]);
    }
    u32(0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(b), b.size());
    ASSERT_TRUE(file.resize(kStripAt + kWidth * kHeight));
    for (qint64 mark : kMarks) {
        ASSERT_TRUE(file.seek(kStripAt + mark));
        file.putChar(char(0x5A));
    }
}

qint64 statusKb(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The metadata edit of a 160 MB TIFF reads its metadata, not its strip: the
// peak resident memory of the read and the write grows by far less than the
// file, and the strip comes through byte for byte.
TEST(MetadataFileReplace, EditOfALargeTiffNeverHoldsItsImageData) {
    QTemporaryDir dir;
    const QString path = dir.filePath("large.tif");
    writeLargeTiff(path);
    // Reset the peak to what is resident now (Linux 4.0 and later).
    QFile clear("/proc/self/clear_refs");
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the peak resident memory cannot be reset here";
    clear.close();
    const qint64 baseline = statusKb("VmRSS:");
    {
        ImageMetadata metadata;
        metadata.readFrom(path);
        ASSERT_TRUE(metadata.setExif(QStringLiteral("Artist"), QStringLiteral("Streamed")));
        metadata.writeInto(path);
    }
    [[maybe_unused]] const qint64 peak = statusKb("VmHWM:");
    ASSERT_GT(baseline, 0);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator touches what it hands out.
    EXPECT_LT(peak - baseline, 48 * 1024) << "peak grew by " << (peak - baseline) / 1024 << " MB";
#endif

    ImageMetadata reread;
    ASSERT_TRUE(reread.readFrom(path));
    EXPECT_EQ(reread.exifValue("Artist"), "Streamed");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GE(file.size(), kStripAt + kWidth * kHeight);
    for (qint64 mark : kMarks) {
        ASSERT_TRUE(file.seek(kStripAt + mark));
        EXPECT_EQ(file.read(1), QByteArray(1, 0x5A)) << mark;
    }
    ASSERT_TRUE(file.seek(kStripAt + 1));
    EXPECT_EQ(file.read(4096), QByteArray(4096, '\0'));
}

// The camera's make as Exiv2 reads it from a TIFF structure.
QString makeOf(const QByteArray& tiff) {
    Exiv2::ExifData exif;
    try {
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                  uint32_t(tiff.size()));
    } catch (const std::exception&) {
        return {};
    }
    const auto make = exif.findKey(Exiv2::ExifKey("Exif.Image.Make"));
    return make == exif.end() ? QString() : QString::fromStdString(make->toString());
}

// What an edit reads of a TIFF without its image data reads back as the whole
// file does: every metadata item, and the maker note with the values it points
// at, for camera layouts whose notes reach outside themselves, damaged files,
// several pages and a large IPTC block.
TEST(MetadataFileReplace, MetadataViewReadsBackAsTheWholeFile) {
    using test::ExifLayout;
    std::vector<std::pair<QString, QByteArray>> files;
    for (ExifLayout layout :
         {ExifLayout::StripThumbnail, ExifLayout::Thumbnail180, ExifLayout::NikonOwnHeader,
          ExifLayout::MinoltaNote, ExifLayout::CiffStyle, ExifLayout::NoExifDirectory,
          ExifLayout::UnknownNote, ExifLayout::PhotoshopExport, ExifLayout::LoopedThumbnail,
          ExifLayout::CanonSkewedOffsets, ExifLayout::CanonValueAtHeader,
          ExifLayout::NikonScanPastEnd})
        files.emplace_back(QStringLiteral("layout %1").arg(int(layout)),
                           test::layoutExif(layout).block);
    for (const char* name :
         {"fuzz/imagebox/tiff-iptc-dataset-past-tag.tif", "fuzz/imagebox/tiff-grey-alpha-ramp.tif",
          "fuzz/imagebox/tiff-tilewidth-strips-overflow.tif",
          "fuzz/imagebox/tiff-old-style-jpeg-refused.tif",
          "fuzz/metadata/tiff-damaged-entry-caption-unread.tif",
          "fuzz/metadata/tiff-icc-length-wrong.tif"})
        // The fuzz entries' inputs begin with a byte that chooses what they are.
        files.emplace_back(name, test::readFile(test::testDataFolder() + "/" + name).mid(1));
    QTemporaryDir dir;
    test::writeMultiPageTiff(dir.filePath("pages.tif"), 3);
    files.emplace_back("three pages", test::readFile(dir.filePath("pages.tif")));
    files.emplace_back("large IPTC", tiffWithLargeIptc());

    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(tiffview::isClassicTiff(bytes)) << qPrintable(name);
        const QString path = dir.filePath("view.tif");
        test::writeFile(path, bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::optional<tiffview::View> view = tiffview::read(file.handle());
        ASSERT_TRUE(view.has_value()) << qPrintable(name);
        ASSERT_EQ(view->bytes.size(), bytes.size());
        const readback::Inventory whole = readback::inventoryOfFile(bytes);
        const readback::Inventory read = readback::inventoryOfFile(view->bytes);
        EXPECT_EQ(read.items, whole.items) << qPrintable(name);
        const makernote::Note note = makernote::find(bytes, makeOf(bytes));
        const makernote::Note viewed = makernote::find(view->bytes, makeOf(bytes));
        EXPECT_EQ(viewed.bytes, note.bytes) << qPrintable(name);
        EXPECT_EQ(viewed.offset, note.offset) << qPrintable(name);
        ASSERT_EQ(viewed.outside.size(), note.outside.size()) << qPrintable(name);
        for (size_t i = 0; i < note.outside.size(); ++i)
            EXPECT_EQ(viewed.outside[i].bytes, note.outside[i].bytes) << qPrintable(name);
        EXPECT_EQ(makernote::withValuesPastItsEnd(viewed, view->bytes),
                  makernote::withValuesPastItsEnd(note, bytes))
            << qPrintable(name);
    }
}

// Damaged TIFF structures (camera layouts and pages with bytes and offsets
// changed at random): the patch made through the view and written back as its
// changes gives the very file the patch of the whole file gives, or both are
// refused. A view that missed bytes the patch reads (a pointer of another type,
// the counts of old-style JPEG tables) lays the metadata out otherwise.
TEST(MetadataFileReplaceCorrupt, PatchThroughTheViewIsThePatchOfTheWholeFile) {
    std::vector<QByteArray> seeds;
    for (int layout = 0; layout <= int(test::ExifLayout::NikonScanPastEnd); ++layout)
        seeds.push_back(test::layoutExif(test::ExifLayout(layout)).block);
    QTemporaryDir dir;
    test::writeMultiPageTiff(dir.filePath("pages.tif"), 3);
    seeds.push_back(test::readFile(dir.filePath("pages.tif")));
    Exiv2::ExifData exif;
    exif["Exif.Image.Artist"] = "Damaged";
    QRandomGenerator random(42);
    const QString path = dir.filePath("damaged.tif");
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = seeds[random.bounded(int(seeds.size()))];
        for (int k = 1 + random.bounded(8); k > 0; --k) {
            const int at = 4 + random.bounded(int(bytes.size()) - 8);
            if (random.bounded(2)) {
                bytes[at] = char(random.bounded(256));
            } else {
                const uint32_t v = random.bounded(3) ? random.bounded(uint32_t(bytes.size() + 64))
                                                     : random.generate();
                std::memcpy(bytes.data() + at, &v, 4);
            }
        }
        test::writeFile(path, bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::optional<tiffview::View> view = tiffview::read(file.handle());
        if (!view)
            continue;
        QByteArray whole;
        bool wholeWritten = true, viewWritten = true;
        try {
            whole = tiffpatch::apply(bytes, exif, Exiv2::IptcData());
        } catch (const std::exception&) {
            wholeWritten = false;
        }
        try {
            tiffpatch::applyInPlace(view->bytes, exif, Exiv2::IptcData());
        } catch (const std::exception&) {
            viewWritten = false;
        }
        ASSERT_EQ(viewWritten, wholeWritten) << "round " << round;
        if (!wholeWritten)
            continue;
        QByteArray patched = bytes;
        patched.resize(view->bytes.size());
        for (const tiffview::Change& c : tiffview::changesOf(*view))
            patched.replace(c.at, c.bytes.size(), c.bytes);
        ASSERT_EQ(patched, whole) << "round " << round;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

bool mark(const QString& path) {
    return ::setxattr(QFile::encodeName(path).constData(), "user.picbasket.unfinished", "1", 1, 0) ==
           0;
}

// Whether some process holds the file's lock.
bool held(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

// The first write into a folder removes the hidden copies a killed writer of
// ours left (our pattern, our mark, no live writer), and nothing else: not a
// copy another process is still writing, not a user's file that merely has such
// a name, not a marked file of another name.
TEST(MetadataFileReplace, AWriteRemovesOnlyAbandonedCopiesOfItsOwn) {
    QTemporaryDir dir;
    const QString abandoned = dir.filePath(".photo.jpg.Ab12Cd.part");
    const QString live = dir.filePath(".photo.jpg.Zz99yY.part");
    const QString users = dir.filePath(".notes.txt.abcdef.part");
    const QString otherName = dir.filePath(".photo.jpg.part");
    for (const QString& path : {abandoned, live, users, otherName})
        test::writeFile(path, QByteArray(1000, 'x'));
    if (!mark(abandoned) || !mark(live) || !mark(otherName))
        GTEST_SKIP() << "this file system keeps no user attributes";

    QProcess writer;
    writer.start("flock", {"-x", live, "sleep", "60"});
    ASSERT_TRUE(writer.waitForStarted());
    for (int i = 0; i < 500 && !held(live); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(held(live));

    const QString photo = dir.filePath("photo.jpg");
    test::writeJpeg(photo);
    editArtist(photo, QStringLiteral("Sweeper"));
    writer.kill();
    writer.waitForFinished();

    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(users));
    EXPECT_TRUE(QFileInfo::exists(otherName));
}

// Sets the file's times back by that many seconds, as a copy a killed writer
// left some time ago has them.
void ageBy(const QString& path, int seconds) {
    struct timespec times[2] {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times,
                          AT_SYMLINK_NOFOLLOW),
              0);
}

// Unmarked copies that earlier versions left (".NAME.XXXXXX", six random
// letters, beside NAME) go with the first write into their folder; every
// look-alike stays: one whose NAME is not there, one a process holds open, one
// written a moment ago, word-named copies, names not of exactly that pattern, a
// second name of another file, a link and a folder of such a name.
TEST(MetadataFileReplace, AWriteRemovesEarlierVersionsLeftoversAndNoLookAlike) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("other"));
    const QString photo = dir.filePath("photo.jpg");
    test::writeJpeg(photo);
    test::writeFile(dir.filePath("notes.txt"), "notes");
    test::writeFile(dir.filePath("other/kept.jpg"), "a user's photo");
    ASSERT_TRUE(QFile::link(photo, dir.filePath("album.jpg")));
    const struct {
        const char* name;
        bool goes;
    } files[] = {
        {".photo.jpg.QwErTy", true},   // an edit of photo.jpg killed before its rename
        {".album.jpg.zXcVbN", true},   // one beside a link, where those versions wrote
        {".notes.txt.mNbVcX", true},
        {".gone.jpg.QwErTy", false},   // no gone.jpg
        {".photo.jpg.HeLdOp", false},  // open in another process
        {".photo.jpg.FrEsHx", false},  // written a moment ago
        {".photo.jpg.backup", false},  // words, not drawn letters
        {".photo.jpg.Backup", false},
        {".photo.jpg.BACKUP", false},
        {".photo.jpg.Ab12Cd", false},  // digits: never in those names
        {".photo.jpg.QwErTyU", false}, // seven letters
        {"photo.jpg.QwErTy", false},   // not hidden
        {".photo.jpg.HaRdLk", false},  // a second name of a user's file
        {".picbasket-QwErTy.tif", true}, // a save a library wrote by name, killed
        {".picbasket-Ab12Cd.tif", false},  // digits: never in those names
        {".picbasket-QwErTy.tif.old", false},
    };
    for (const auto& f : files)
        if (QString(f.name) != ".photo.jpg.HaRdLk")
            test::writeFile(dir.filePath(f.name), QByteArray(1000, 'x'));
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("other/kept.jpg")).constData(),
                     QFile::encodeName(dir.filePath(".photo.jpg.HaRdLk")).constData()),
              0);
    ASSERT_TRUE(QFile::link(dir.filePath("other/kept.jpg"), dir.filePath(".photo.jpg.LiNkEd")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(".photo.jpg.FoLdEr"));
    for (const auto& f : files)
        if (QString(f.name) != ".photo.jpg.FrEsHx")
            ageBy(dir.filePath(f.name), 3600);
    ageBy(dir.filePath(".photo.jpg.LiNkEd"), 3600);
    ageBy(dir.filePath(".photo.jpg.FoLdEr"), 3600);

    QProcess holder;
    holder.setStandardInputFile(dir.filePath(".photo.jpg.HeLdOp"));
    holder.start("sleep", {"60"});
    ASSERT_TRUE(holder.waitForStarted());

    editArtist(photo, QStringLiteral("Sweeper"));
    holder.kill();
    holder.waitForFinished();

    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(f.name)), !f.goes) << f.name;
    EXPECT_TRUE(QFileInfo(dir.filePath(".photo.jpg.LiNkEd")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath(".photo.jpg.FoLdEr")).isDir());
    EXPECT_EQ(test::readFile(dir.filePath("other/kept.jpg")), "a user's photo");
    EXPECT_TRUE(QFileInfo(dir.filePath("album.jpg")).isSymLink());
}

} // namespace
} // namespace picbasket
