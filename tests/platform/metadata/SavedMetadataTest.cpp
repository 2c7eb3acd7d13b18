// What saves of a photo's metadata keep and name, and what a TIFF edit adds,
// held to exiftool.
#include "platform/imagebox/ImageBox.h"
#include "tests/platform/metadata/CameraFixtures.h"
#include "tests/platform/metadata/Exiftool.h"
#include "tests/platform/metadata/MetadataFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace picbasket {
namespace {

// A photo of a camera older than EXIF: its CIFF block's tags come through a
// JPEG save as exiftool reads them in the photo; a TIFF, which has no place
// for them, is saved and the save names the block as left out.
TEST(SavedMetadata, CiffCameraDataIsKeptInJpegAndNamedWhenATiffCannotHoldIt) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath("a50.jpg");
    test::writeFile(source, test::ciffJpeg(test::quadrantPicture(64, 48)));
    const QString tags = test::exiftool({"-a", "-G1", "-s", "-n", "-CIFF:all", source});
    ASSERT_TRUE(tags.contains("OwnerName")) << tags.toStdString();
    ImageBox box;
    box.LoadFromFile(source);
    box.SaveToFile(dir.filePath("a50-saved.jpg"));
    EXPECT_EQ(test::exiftool({"-a", "-G1", "-s", "-n", "-CIFF:all", dir.filePath("a50-saved.jpg")})
                  .toStdString(),
              tags.toStdString());
    EXPECT_TRUE(box.MetadataLeftOut().isEmpty()) << box.MetadataLeftOut().join("; ").toStdString();
    box.SaveToFile(dir.filePath("a50.tif"));
    ASSERT_EQ(box.MetadataLeftOut().size(), 1);
    EXPECT_TRUE(box.MetadataLeftOut()[0].contains("CIFF")) << box.MetadataLeftOut()[0].toStdString();
}

// An edit that gives a CIFF-era photo its first EXIF writes a first directory
// with the resolution and the chroma position a JPEG's EXIF carries: the
// resolution its JFIF header states, so the file states one.
TEST(SavedMetadata, FirstExifOfAnOldPhotoCarriesResolutionAndPositioning) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("a50.jpg");
    test::writeFile(path, test::ciffJpeg(test::quadrantPicture(64, 48)));
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute("Artist", "Someone"));
    box.SaveJpegMetadata(path);
    const QString jfif = test::exiftool({"-s3", "-n", "-JFIF:XResolution", path});
    ASSERT_FALSE(jfif.isEmpty());
    EXPECT_EQ(test::exiftool({"-s3", "-n", "-IFD0:XResolution", "-IFD0:YResolution",
                              "-IFD0:ResolutionUnit", "-IFD0:YCbCrPositioning", "-IFD0:Artist", path})
                  .toStdString(),
              (jfif + "\n" + jfif + "\n2\n1\nSomeone").toStdString());
    EXPECT_TRUE(test::exiftool({"-s", "-CIFF:OwnerName", path}).contains("Test Owner"));
}

// A TIFF without an Exif directory that takes an Exif attribute gets the
// directory with the entries every Exif directory carries.
TEST(SavedMetadata, NewExifDirectoryOfATiffCarriesVersionsAndColourSpace) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.tif");
    ImageBox plain;
    plain.setImage(test::quadrantPicture(32, 24));
    plain.SaveToFile(path);
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute("DateTimeOriginal", "2002:03:04 05:06:07"));
    box.SaveJpegMetadata(path);
    EXPECT_EQ(test::exiftool({"-s3", "-n", "-ExifIFD:DateTimeOriginal", "-ExifIFD:ExifVersion",
                              "-ExifIFD:FlashpixVersion", "-ExifIFD:ColorSpace", path})
                  .toStdString(),
              "2002:03:04 05:06:07\n0230\n0100\n1");
    EXPECT_TRUE(test::warnings(path).isEmpty()) << QStringList(test::warnings(path).values()).join("; ").toStdString();
}

// IPTC of only the envelope (record 1) comes through JPEG and TIFF saves.
TEST(SavedMetadata, AnEnvelopeOnlyIptcIsKeptBySaves) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath("envelope.jpg");
    const QByteArray plain = test::jpegWithBlocks(test::quadrantPicture(64, 48), {});
    test::writeFile(source, test::withSegmentAfterStart(
                                plain, test::jpegSegment(0xED, QByteArray("Photoshop 3.0\0", 14) +
                                                                   test::envelopeOnlyResources())));
    const QString envelope = test::exiftool({"-s", "-n", "-IPTC:all", source});
    ASSERT_TRUE(envelope.contains("Destination")) << envelope.toStdString();
    for (const char* name : {"envelope-saved.jpg", "envelope-saved.tif"}) {
        ImageBox box;
        box.LoadFromFile(source);
        box.SaveToFile(dir.filePath(name));
        const QString back = test::exiftool({"-s", "-n", "-IPTC:all", dir.filePath(name)});
        for (const char* tag : {"EnvelopeRecordVersion", "Destination", "FileFormat",
                                "ServiceIdentifier", "DateSent"})
            EXPECT_TRUE(back.contains(tag)) << name << ": " << tag << "\n" << back.toStdString();
        EXPECT_TRUE(box.MetadataLeftOut().isEmpty()) << name;
    }
}

// The PSD with an EXIF resource (1058) holding the block, put first among its
// image resources.
QByteArray withExifResource(const QByteArray& psd, const QByteArray& exif) {
    auto be32 = [](const QByteArray& b, qint64 at) {
        return qint64(uchar(b[at])) << 24 | uchar(b[at + 1]) << 16 | uchar(b[at + 2]) << 8 |
               uchar(b[at + 3]);
    };
    auto bytes32 = [](qint64 v) {
        QByteArray out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
        return out;
    };
    const qint64 resourcesAt = 26 + 4 + be32(psd, 26);
    QByteArray resource = QByteArray("8BIM\x04\x22\0\0", 8) + bytes32(exif.size()) + exif;
    if (resource.size() % 2)
        resource.append('\0');
    const qint64 length = be32(psd, resourcesAt) + resource.size();
    return psd.left(resourcesAt) + bytes32(length) + resource + psd.mid(resourcesAt + 4);
}

// A PSD's EXIF keeps its maker note through TIFF and JPEG saves, tag for tag
// as exiftool reads it in the PSD.
TEST(SavedMetadata, MakerNoteOfAPsdComesThroughSaves) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.psd");
    ImageBox writer;
    writer.setImage(test::quadrantPicture(64, 48));
    writer.SaveToFile(plain);
    const QString source = dir.filePath("camera.psd");
    test::writeFile(source, withExifResource(test::readFile(plain),
                                             test::layoutExif(test::ExifLayout::CanonSkewedOffsets).block));
    const QString notes = test::makerNotes(source);
    ASSERT_TRUE(notes.contains("AspectRatio")) << notes.toStdString();
    for (const char* name : {"camera.tif", "camera.jpg"}) {
        ImageBox box;
        box.LoadFromFile(source);
        box.SaveToFile(dir.filePath(name));
        EXPECT_EQ(test::makerNotes(dir.filePath(name)).toStdString(), notes.toStdString()) << name;
        EXPECT_TRUE(box.MetadataLeftOut().isEmpty())
            << name << ": " << box.MetadataLeftOut().join("; ").toStdString();
    }
}

} // namespace
} // namespace picbasket
