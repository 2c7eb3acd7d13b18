#include "platform/imagebox/ImageBox.h"
#include "tests/platform/metadata/Exiftool.h"
#include "tests/platform/metadata/MetadataFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace picbasket {
namespace {

// A three-page grey TIFF whose first page carries an artist, a GPS position, a
// caption and keywords, written by another program.
QString taggedTiff(const QTemporaryDir& dir, int keywords = 3) {
    const QString path = dir.filePath("tagged.tif");
    test::writeMultiPageTiff(path, 3);
    test::editWithExiv2(path, [&](Exiv2::ExifData& exif, Exiv2::IptcData& iptc) {
        exif["Exif.Image.Artist"] = "ArtistBeforeEdit";
        exif["Exif.Image.Make"] = "Maker";
        exif["Exif.Photo.UserComment"] = "charset=Ascii CommentStays";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        exif["Exif.GPSInfo.GPSLatitude"] = "47/1 12/1 3456/100";
        exif["Exif.GPSInfo.GPSMapDatum"] = "DatumBeforeDelete";
        iptc["Iptc.Application2.Caption"] = "CaptionBeforeEdit";
        for (int i = 0; i < keywords; ++i) {
            Exiv2::StringValue k("keyword" + std::to_string(i));
            iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), &k);
        }
    });
    return path;
}

// exiftool's reading of every tag but the file system's and the named ones. The
// IPTC written is marked as UTF-8 with its record version.
std::string tagsBut(const QString& path, const QStringList& edited) {
    QStringList out;
    for (const QString& line : test::exiftool({"-a", "-G1", "-s", "-n", path}).split('\n')) {
        const bool fileSystem = line.startsWith("[System]") || line.startsWith("[File]") ||
                                line.startsWith("[ExifTool]") ||
                                line.contains("CodedCharacterSet") ||
                                line.contains("ApplicationRecordVersion");
        const bool isEdited = std::any_of(edited.begin(), edited.end(), [&](const QString& t) {
            return line.section(' ', 1, 1, QString::SectionSkipEmpty) == t;
        });
        if (!fileSystem && !isEdited)
            out << line.simplified();
    }
    return out.join('\n').toStdString();
}

// An edit of a TIFF's metadata in place leaves no removed or replaced value in
// the file, keeps every page's pixels, and changes no other tag.
TEST(TiffInPlaceEdit, RemovedAndReplacedValuesAreGoneFromTheBytes) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString path = taggedTiff(dir);
    const std::vector<QByteArray> pixels = test::tiffPagePixels(path);
    const std::string before =
        tagsBut(path, {"Artist", "GPSMapDatum", "Caption-Abstract", "Software"});
    const QSet<QString> warningsBefore = test::warnings(path);

    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute("Artist", "ArtistAfterEdit"));
    ASSERT_TRUE(box.DeleteExifAttribute("GPSMapDatum"));
    box.setIptcCaption("CaptionAfterEdit");
    box.SaveJpegMetadata(path);

    const QByteArray bytes = test::readFile(path);
    for (const char* old : {"ArtistBeforeEdit", "DatumBeforeDelete", "CaptionBeforeEdit"})
        EXPECT_FALSE(bytes.contains(old)) << old << " is still in the file";
    EXPECT_TRUE(bytes.contains("CommentStays"));
    EXPECT_EQ(test::tiffPagePixels(path), pixels);
    EXPECT_EQ(test::tag(path, "Artist"), "ArtistAfterEdit");
    EXPECT_EQ(test::tag(path, "GPSMapDatum"), "");
    EXPECT_EQ(test::tag(path, "Caption-Abstract"), "CaptionAfterEdit");
    EXPECT_EQ(tagsBut(path, {"Artist", "GPSMapDatum", "Caption-Abstract", "Software"}), before);
    EXPECT_TRUE(test::warnings(path).subtract(warningsBefore).isEmpty())
        << test::warnings(path).values().join('\n').toStdString();

    box.DeleteAllExif();
    box.DeleteAllIptc();
    box.SaveJpegMetadata(path);
    const QByteArray cleared = test::readFile(path);
    for (const char* old : {"ArtistAfterEdit", "CaptionAfterEdit", "CommentStays", "keyword1"})
        EXPECT_FALSE(cleared.contains(old)) << old << " is still in the file";
    EXPECT_EQ(test::tiffPagePixels(path), pixels);
}

// Each small edit of a TIFF with many keywords grows the file by no more than
// the edit adds, however often it is made.
TEST(TiffInPlaceEdit, RepeatedSmallEditsDoNotGrowTheFile) {
    QTemporaryDir dir;
    const QString path = taggedTiff(dir, 5000);
    const std::vector<QByteArray> pixels = test::tiffPagePixels(path);
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute("Artist", "Artist 0"));
    box.SaveJpegMetadata(path);
    const qint64 afterFirst = test::readFile(path).size();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(box.SetExifAttribute("Artist", QStringLiteral("Artist %1").arg(i)));
        box.SaveJpegMetadata(path);
        EXPECT_LE(test::readFile(path).size(), afterFirst + 4) << "edit " << i;
    }
    box.AddIptcKeyword("one more");
    box.SaveJpegMetadata(path);
    EXPECT_LE(test::readFile(path).size(), afterFirst + 64);
    EXPECT_EQ(test::tiffPagePixels(path), pixels);
    ImageBox reloaded;
    reloaded.LoadFromFile(path);
    EXPECT_EQ(reloaded.ExifValueByName("Artist"), "Artist 3");
    EXPECT_EQ(reloaded.IptcKeywordCount(), 5001);
}

} // namespace
} // namespace picbasket
