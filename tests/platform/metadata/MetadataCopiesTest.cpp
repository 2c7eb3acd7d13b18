// A write changes what the user asked and nothing else, in every block of the
// file: no second copy of an edited value stays readable, the IPTC digest is
// current by other readers' rule, a file states one resolution, a PSD's
// profile goes where a photo's goes. Held to exiftool -a -G1, which shows
// every copy a file holds.
#include "core/AppError.h"
#include "platform/imagebox/ImageBox.h"
#include "platform/imagebox/meta/MetadataReadBack.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/metadata/CameraFixtures.h"
#include "tests/platform/metadata/Exiftool.h"
#include "tests/platform/metadata/MetadataFixtures.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace picbasket {
namespace {

QByteArray le(uint32_t v, int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

struct Tag {
    uint16_t tag, type;
    uint32_t count;
    QByteArray value; // as stored, little-endian
};

Tag ascii(uint16_t tag, const QByteArray& text) {
    return {tag, 2, uint32_t(text.size() + 1), text + '\0'};
}

// A little-endian TIFF structure: one directory at 8 with the tags, its values
// after it, then the trailing bytes (the strip of a picture).
QByteArray tiffStructure(std::vector<Tag> tags, const QByteArray& trailing = {},
                         uint16_t stripTag = 0) {
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.tag < b.tag; });
    const qint64 ifdSize = 2 + 12 * qint64(tags.size()) + 4;
    QByteArray values;
    QByteArray ifd = le(uint32_t(tags.size()), 2);
    std::vector<qint64> valueAt;
    for (const Tag& t : tags) {
        ifd += le(t.tag, 2) + le(t.type, 2) + le(t.count, 4);
        if (t.value.size() <= 4) {
            QByteArray field = t.value;
            field.resize(4, '\0');
            ifd += field;
        } else {
            ifd += le(uint32_t(8 + ifdSize + values.size()), 4);
            values += t.value;
            if (values.size() % 2)
                values.append('\0');
        }
    }
    ifd += le(0, 4);
    QByteArray out = QByteArray("II*\0", 4) + le(8, 4) + ifd + values;
    if (stripTag) {
        // The strip offset's field is patched to where the trailing bytes start.
        for (size_t i = 0; i < tags.size(); ++i)
            if (tags[i].tag == stripTag)
                out.replace(8 + 2 + 12 * qint64(i) + 8, 4, le(uint32_t(out.size()), 4));
    }
    return out + trailing;
}

// A 4 x 2 grey TIFF with the tags besides its layout.
QByteArray greyTiff(std::vector<Tag> tags) {
    const Tag layout[] = {{256, 3, 1, le(4, 2)}, {257, 3, 1, le(2, 2)}, {258, 3, 1, le(8, 2)},
                          {259, 3, 1, le(1, 2)}, {262, 3, 1, le(1, 2)}, {273, 4, 1, le(0, 4)},
                          {277, 3, 1, le(1, 2)}, {278, 3, 1, le(2, 2)}, {279, 4, 1, le(8, 4)}};
    tags.insert(tags.end(), std::begin(layout), std::end(layout));
    return tiffStructure(tags, QByteArray("\x10\x30\x50\x70\x90\xb0\xd0\xf0", 8), 273);
}

QByteArray dataset(int record, int number, const QByteArray& value) {
    return QByteArray(1, '\x1c') + char(record) + char(number) + char(value.size() >> 8) +
           char(value.size() & 0xFF) + value;
}

QByteArray iim(const QStringList& keywords, const QByteArray& caption) {
    QByteArray out = dataset(1, 90, "\x1b%G") + dataset(2, 0, QByteArray("\0\4", 2));
    for (const QString& k : keywords)
        out += dataset(2, 25, k.toUtf8());
    return out + dataset(2, 120, caption);
}

QByteArray padded(QByteArray b) {
    b.resize((b.size() + 3) / 4 * 4, '\0');
    return b;
}

QByteArray md5(const QByteArray& b) {
    return QCryptographicHash::hash(b, QCryptographicHash::Md5);
}

// The IPTC digest as other readers check it, and the one the file states.
void expectDigestCurrent(const QString& path) {
    const QString stated = test::exiftool({"-s3", "-Photoshop:IPTCDigest", path});
    const QString current = test::exiftool({"-s3", "-File:CurrentIPTCDigest", path});
    EXPECT_EQ(stated.toStdString(), current.toStdString());
}

// Every line of exiftool -a -G1 -s, which lists a value once per copy.
QString everyCopy(const QString& path) {
    return test::exiftool({"-a", "-G1", "-s", "-n", path});
}

// A TIFF whose IPTC tag (padded to whole LONGs: the stream is 43 bytes) has a
// digest another program wrote over the stored value, pad included; with
// copies, its resources also hold an older IPTC and EXIF, as an earlier save
// from a PSD left them.
QByteArray taggedTiff(bool withCopies) {
    const QByteArray stream = iim({"alpha"}, "A caption.");
    const QByteArray stored = padded(stream);
    const QByteArray resolution("\x00\x48\x00\x00\x00\x01\x00\x01\x00\x48\x00\x00\x00\x01\x00\x01", 16);
    QByteArray resources = test::photoshopResource(0x03ED, resolution);
    if (withCopies) {
        resources += test::photoshopResource(0x0404, iim({"stalekeyword"}, "Stale caption."));
        resources += test::photoshopResource(
            0x0422, tiffStructure({ascii(315, "StaleArtist"), ascii(271, "StaleMake")}));
    }
    resources += test::photoshopResource(0x0425, md5(stored));
    return greyTiff({ascii(315, "OldArtist"), {33723, 4, uint32_t(stored.size() / 4), stored},
                     {34377, 7, uint32_t(resources.size()), resources}});
}

// A tag's stored bytes as libtiff reads them (it counts the IPTC tag's in bytes).
QByteArray tiffTagBytes(const QString& path, uint32_t tag) {
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tiff)
        return {};
    uint32_t count = 0;
    const char* data = nullptr;
    QByteArray out;
    if (TIFFGetField(tiff, tag, &count, &data) && data)
        out = QByteArray(data, qsizetype(count));
    TIFFClose(tiff);
    return out;
}

TEST(MetadataCopies, TiffEditsLeaveNoStaleCopyAndKeepTheDigestCurrent) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    struct Case {
        const char* name;
        std::function<void(ImageBox&)> edit;
        QStringList goneText; // in no copy, in no byte of the file
    };
    const Case cases[] = {
        {"Artist", [](ImageBox& b) { b.SetExifAttribute("Artist", "NewArtist"); }, {"OldArtist"}},
        {"delete Artist", [](ImageBox& b) { b.DeleteExifAttribute("Artist"); }, {"OldArtist"}},
        {"keyword", [](ImageBox& b) { b.AddIptcKeyword("beta"); }, {}},
        {"clear keywords", [](ImageBox& b) { b.ClearIptcKeywords(); }, {"alpha"}},
    };
    QTemporaryDir dir;
    int run = 0;
    for (const bool withCopies : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withCopies ? ", with copies" : ""));
            const QString path = dir.filePath("tagged.tif");
            const QByteArray original = taggedTiff(withCopies);
            test::writeFile(path, original);
            ImageBox box;
            box.LoadFromFile(path);
            c.edit(box);
            try {
                box.SaveJpegMetadata(path);
            } catch (const AppError& e) {
                ADD_FAILURE() << "refused: " << e.description().toStdString();
                continue;
            }
            ++run;
            const QString copies = everyCopy(path);
            const QByteArray bytes = test::readFile(path);
            QStringList gone = c.goneText;
            if (withCopies)
                gone << "StaleArtist" << "StaleMake" << "stalekeyword" << "Stale caption.";
            for (const QString& text : gone) {
                EXPECT_FALSE(copies.contains(text)) << text.toStdString() << "\n"
                                                    << copies.toStdString();
                EXPECT_FALSE(bytes.contains(text.toUtf8())) << text.toStdString();
            }
            expectDigestCurrent(path);
            // The resolution resource is kept as it was.
            EXPECT_TRUE(bytes.contains(original.mid(original.indexOf("8BIM\x03\xED"), 28)));
            // An EXIF edit leaves IPTC tag and resources byte for byte as they were.
            if (!withCopies && QString(c.name).contains("Artist")) {
                test::writeFile(dir.filePath("original.tif"), original);
                for (const uint32_t tag : {TIFFTAG_PHOTOSHOP, TIFFTAG_RICHTIFFIPTC}) {
                    const QByteArray now = tiffTagBytes(path, tag);
                    EXPECT_FALSE(now.isEmpty()) << tag;
                    EXPECT_EQ(now, tiffTagBytes(dir.filePath("original.tif"), tag)) << tag;
                }
            }
        }
    }
    EXPECT_EQ(run, 8);
}

// What a user is told a Photoshop resource is: in words, never its number.
TEST(MetadataCopies, PhotoshopResourcesAreNamedInWords) {
    for (const char* key : {"photoshop/0x0425#0", "photoshop/0x03ed#0", "photoshop/0x0422#1",
                            "photoshop/0x7777#0"}) {
        const QString said = readback::describe(key);
        EXPECT_FALSE(said.contains(QRegularExpression("\\d"))) << said.toStdString();
    }
}

// A PSD with EXIF (a GPS position among it), XMP, IPTC with its digest and a
// colour profile.
QByteArray fullPsd() {
    const QByteArray stream = iim({"harbour"}, "PSD caption.");
    const QByteArray resources =
        test::photoshopResource(0x0404, stream) + test::photoshopResource(0x0425, md5(stream)) +
        test::photoshopResource(0x040F, test::displayP3Profile()) +
        test::photoshopResource(0x0422, test::layoutExif(test::ExifLayout::NikonOwnHeader).block) +
        test::photoshopResource(
            0x0424, "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                    "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/x-psd</dc:format>"
                    "</rdf:Description></rdf:RDF></x:xmpmeta>");
    return test::psdWithResources(test::quadrantPicture(32, 24), resources);
}

// How many copies of the tag exiftool lists (not its composite tags).
int lines(const QString& text, const QString& name) {
    int n = 0;
    for (const QString& l : text.split('\n'))
        if (!l.startsWith("[Composite]") && l.section(' ', 1, 1, QString::SectionSkipEmpty) == name)
            ++n;
    return n;
}

// A TIFF saved from a PSD holds its EXIF, IPTC and XMP once, in the TIFF's own
// tags: a GPS position deleted afterwards is gone from every copy.
TEST(MetadataCopies, TiffSavedFromAPsdHoldsEachValueOnce) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath("full.psd");
    test::writeFile(source, fullPsd());
    const QString inPsd = everyCopy(source);
    ASSERT_EQ(lines(inPsd, "GPSLatitude"), 1) << inPsd.toStdString();
    const QString tiff = dir.filePath("full.tif");
    ImageBox box;
    box.LoadFromFile(source);
    box.SaveToFile(tiff);
    EXPECT_TRUE(box.MetadataLeftOut().isEmpty()) << box.MetadataLeftOut().join("; ").toStdString();
    const QString inTiff = everyCopy(tiff);
    for (const char* name : {"GPSLatitude", "Model", "Keywords", "Caption-Abstract", "Format"})
        EXPECT_EQ(lines(inTiff, name), 1) << name << "\n" << inTiff.toStdString();
    EXPECT_EQ(test::readFile(tiff).count("harbour"), 1);
    expectDigestCurrent(tiff);

    ImageBox edit;
    edit.LoadFromFile(tiff);
    ASSERT_TRUE(edit.DeleteExifAttribute("GPSLatitude"));
    edit.SaveJpegMetadata(tiff);
    EXPECT_EQ(lines(everyCopy(tiff), "GPSLatitude"), 0) << everyCopy(tiff).toStdString();
}

// A PSD's colour profile goes with its pixels as a photo's does: into PNG,
// JPEG and TIFF saves, and to the JPEG 2000 routes through the box's profile.
TEST(MetadataCopies, PsdProfileIsCarriedLikeAPhotos) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath("p3.psd");
    test::writeFile(source, fullPsd());
    ImageBox box;
    box.LoadFromFile(source);
    EXPECT_EQ(box.IccProfile(), test::displayP3Profile());
    for (const char* name : {"p3.png", "p3.jpg", "p3.tif"}) {
        box.SaveToFile(dir.filePath(name));
        EXPECT_EQ(test::binaryTag(dir.filePath(name), "ICC_Profile"), test::displayP3Profile())
            << name;
    }
}

// A JPEG states one resolution: its JFIF header's and its EXIF's agree after
// a save from a TIFF that states none (the decoder's 300 dpi), from an old
// camera's photo, and from a photo whose EXIF states 300 dpi.
TEST(MetadataCopies, SavedJpegStatesOneResolution) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    test::CameraExif camera;
    camera.xDpi = 300;
    const struct {
        const char* name;
        QByteArray bytes;
    } sources[] = {
        {"no-resolution.tif", greyTiff({ascii(315, "Someone")})},
        {"ciff.jpg", test::ciffJpeg(test::quadrantPicture(64, 48))},
        {"camera.jpg", test::jpegWithBlocks(test::quadrantPicture(64, 48), test::cameraExif(camera))},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const QString source = dir.filePath(s.name);
        test::writeFile(source, s.bytes);
        ImageBox box;
        box.LoadFromFile(source);
        ASSERT_TRUE(box.SetExifAttribute("Artist", "Someone Else"));
        const QString saved = dir.filePath(QString(s.name) + ".jpg");
        box.SaveToFile(saved);
        const QString jfif = test::exiftool({"-s3", "-n", "-JFIF:XResolution", "-JFIF:YResolution", saved});
        const QString exif = test::exiftool({"-s3", "-n", "-IFD0:XResolution", "-IFD0:YResolution", saved});
        ASSERT_FALSE(exif.isEmpty());
        EXPECT_EQ(jfif.toStdString(), exif.toStdString());
        if (QString(s.name) == "camera.jpg") {
            EXPECT_EQ(exif.toStdString(), "300\n300");
        }
    }
}

QByteArray findingFile(const char* name) {
    return test::readFile(test::testDataFolder() + "/metadata/" + name);
}

// The first dataset of a record past the application record, whole.
QByteArray otherRecordDataset(const QByteArray& file) {
    for (const char record : {'\x03', '\x04'}) {
        const qint64 at = file.indexOf(QByteArray(1, '\x1c') + record);
        if (at >= 0) {
            const int length = uchar(file[at + 3]) << 8 | uchar(file[at + 4]);
            return file.mid(at, 5 + length);
        }
    }
    return {};
}

// Clearing the last keyword leaves the datasets of other records (3:10,
// 4:105) where JPEG, TIFF and PSD files hold them.
TEST(MetadataCopies, ClearingTheLastKeywordKeepsOtherRecords) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    for (const char* name : {"iptc-record3-dropped-with-last-keyword.jpg",
                             "tiff-iptc-record3-dropped-with-last-keyword.tif",
                             "psd-iptc-record4-dropped-with-last-keyword.psd"}) {
        SCOPED_TRACE(name);
        const QByteArray original = findingFile(name);
        const QByteArray kept = otherRecordDataset(original);
        ASSERT_FALSE(kept.isEmpty());
        const QString path = dir.filePath(name);
        test::writeFile(path, original);
        ImageBox box;
        box.LoadFromFile(path);
        box.ClearIptcKeywords();
        box.SaveJpegMetadata(path);
        EXPECT_EQ(lines(everyCopy(path), "Keywords"), 0);
        EXPECT_TRUE(test::readFile(path).contains(kept));
    }
}

// The Exif pointer's entry in the first directory of an EXIF block.
qint64 exifPointerEntry(const QByteArray& block) {
    return block.indexOf(QByteArray("\x69\x87\x04\x00\x01\x00\x00\x00", 8));
}

// An Exif pointer that leads back to the first directory is dropped by an
// edit that moves that directory, as a looping second directory is: no Exif
// directory holding the first's entries appears, and no new warning.
TEST(MetadataCopies, ExifPointerBackAtTheFirstDirectoryIsDropped) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QByteArray block = test::layoutExif(test::ExifLayout::PhotoshopExport).block;
    const qint64 entry = exifPointerEntry(block);
    ASSERT_GE(entry, 0);
    block.replace(entry + 8, 4, block.mid(4, 4)); // the first directory's offset
    const struct {
        const char* name;
        QByteArray bytes;
        const char* firstDirectoryTag;
    } sources[] = {
        {"looped.jpg", test::jpegWithBlocks(test::quadrantPicture(64, 48), block), "ModifyDate"},
        {"looped.tif", greyTiff({ascii(271, "LoopMake"), {34665, 4, 1, le(8, 4)}}), "Make"},
    };
    QTemporaryDir dir;
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const QString path = dir.filePath(s.name);
        test::writeFile(path, s.bytes);
        const QSet<QString> warned = test::warnings(path);
        ImageBox box;
        box.LoadFromFile(path);
        ASSERT_TRUE(box.SetExifAttribute("Artist", "An artist whose name grows the directory"));
        ASSERT_TRUE(box.SetExifAttribute("Copyright", "A copyright line as well"));
        box.SaveJpegMetadata(path);
        const QString copies = everyCopy(path);
        // The loop showed the first directory's entries a second time.
        EXPECT_EQ(lines(copies, s.firstDirectoryTag), 1) << copies.toStdString();
        const QSet<QString> added = test::warnings(path) - warned;
        EXPECT_TRUE(added.isEmpty()) << QStringList(added.values()).join("; ").toStdString();
    }
}

// A photo whose Exif pointer has the wrong type (SHORT) takes a date: the Exif
// directory is written with a pointer of the right type, its entries kept.
TEST(MetadataCopies, DateIsSetThroughAnExifPointerOfTheWrongType) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QByteArray block = test::layoutExif(test::ExifLayout::PhotoshopExport).block;
    const qint64 entry = exifPointerEntry(block);
    ASSERT_GE(entry, 0);
    block[entry + 2] = '\x03';
    const struct {
        const char* name;
        QByteArray bytes;
    } sources[] = {
        {"short.jpg", test::jpegWithBlocks(test::quadrantPicture(64, 48), block)},
    };
    QTemporaryDir dir;
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const QString path = dir.filePath(s.name);
        test::writeFile(path, s.bytes);
        const auto before = test::tagsOf(path);
        ImageBox box;
        box.LoadFromFile(path);
        ASSERT_TRUE(box.SetExifAttribute("DateTimeOriginal", "2002:03:04 05:06:07"));
        try {
            box.SaveJpegMetadata(path);
        } catch (const AppError& e) {
            FAIL() << "refused: " << e.description().toStdString();
        }
        EXPECT_EQ(test::tag(path, "ExifIFD:DateTimeOriginal"), "2002:03:04 05:06:07");
        const auto after = test::tagsOf(path);
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key().startsWith("ExifIFD:") && it.key() != "ExifIFD:DateTimeOriginal") {
                EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString())
                    << it.key().toStdString();
            }
    }
}

// Damaged Photoshop resources are not written by a save to a new file, JPEG or
// TIFF alike: the save keeps the sound ones and says the same of the rest.
TEST(MetadataCopies, DamagedResourcesAreNamedAlikeByEverySave) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath("damaged.jpg");
    const QByteArray resolution("\x00\x48\x00\x00\x00\x01\x00\x01\x00\x48\x00\x00\x00\x01\x00\x01", 16);
    // A resource whose value runs past the end follows a sound one.
    const QByteArray resources = test::photoshopResource(0x03ED, resolution) +
                                 QByteArray("8BIM\x04\x28\0\0\0\0\x10\0damaged", 19);
    const QByteArray plain = test::jpegWithBlocks(test::quadrantPicture(64, 48), {});
    test::writeFile(source, test::withSegmentAfterStart(
                                plain, test::jpegSegment(0xED, QByteArray("Photoshop 3.0\0", 14) +
                                                                   resources)));
    QStringList said[2];
    int i = 0;
    for (const char* name : {"saved.jpg", "saved.tif"}) {
        SCOPED_TRACE(name);
        ImageBox box;
        box.LoadFromFile(source);
        try {
            box.SaveToFile(dir.filePath(name));
        } catch (const AppError& e) {
            ADD_FAILURE() << "refused: " << e.description().toStdString();
        }
        said[i++] = box.MetadataLeftOut();
        // The sound resolution resource is kept, stating the saved file's resolution.
        const auto tags = test::tagsOf(dir.filePath(name));
        EXPECT_FALSE(tags.value("Photoshop:XResolution").isEmpty());
        EXPECT_EQ(tags.value("Photoshop:XResolution"),
                  tags.value(QString(name).endsWith("jpg") ? "JFIF:XResolution" : "IFD0:XResolution"));
    }
    EXPECT_EQ(said[0], said[1]) << said[0].join("; ").toStdString() << " / "
                                << said[1].join("; ").toStdString();
    EXPECT_EQ(said[0].join(";").toStdString(), "the Photoshop data that could not be read");
}

// ---- XMP copies and the Photoshop resolution ----

// An XMP packet repeating the EXIF and IPTC of the sources below, in both
// forms: attributes of a description (Make, Orientation, the resolution) and
// elements (a Seq, an Alt, a Bag, plain values), beside properties that
// repeat nothing. Padded, and writable in place.
QByteArray mirrorPacket() {
    return QByteArray("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                      " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                      "  <rdf:Description rdf:about=''\n"
                      "    xmlns:tiff='http://ns.adobe.com/tiff/1.0/'\n"
                      "    xmlns:xmp='http://ns.adobe.com/xap/1.0/'\n"
                      "    xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/'\n"
                      "    tiff:Make='OldMake'\n"
                      "    tiff:Orientation='6'\n"
                      "    tiff:XResolution='72/1'\n"
                      "    tiff:YResolution=\"72/1\"\n"
                      "    tiff:ResolutionUnit='2'\n"
                      "    xmp:CreatorTool='OldTool'\n"
                      "    xmpMM:DocumentID='xmp.did:keepme-0001'/>\n"
                      "  <rdf:Description rdf:about=''\n"
                      "    xmlns:dc='http://purl.org/dc/elements/1.1/'\n"
                      "    xmlns:exif='http://ns.adobe.com/exif/1.0/'\n"
                      "    xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>\n"
                      "   <dc:creator><rdf:Seq><rdf:li>OldArtist</rdf:li></rdf:Seq></dc:creator>\n"
                      "   <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>OldCaption</rdf:li>"
                      "</rdf:Alt></dc:description>\n"
                      "   <dc:subject><rdf:Bag><rdf:li>oldkeyword</rdf:li></rdf:Bag></dc:subject>\n"
                      "   <exif:DateTimeOriginal>2001-02-03T04:05:06</exif:DateTimeOriginal>\n"
                      "   <exif:GPSLatitude>51,30.0N</exif:GPSLatitude>\n"
                      "   <photoshop:City>OldCity</photoshop:City>\n"
                      "   <photoshop:ColorMode>3</photoshop:ColorMode>\n"
                      "  </rdf:Description>\n"
                      " </rdf:RDF>\n"
                      "</x:xmpmeta>\n") +
           QByteArray(300, ' ') + "\n<?xpacket end='w'?>";
}

// What every edit must leave byte for byte: the properties that repeat
// nothing edited.
const char* const kUneditedXmp[] = {
    "xmpMM:DocumentID='xmp.did:keepme-0001'",
    "<photoshop:ColorMode>3</photoshop:ColorMode>",
    "<photoshop:City>OldCity</photoshop:City>",
    "xmp:CreatorTool='OldTool'",
};

QByteArray resolutionInfo(uint16_t dpi) {
    const QByteArray fixed = QByteArray(1, char(dpi >> 8)) + char(dpi & 0xFF) + QByteArray(2, '\0');
    const QByteArray units("\x00\x01\x00\x01", 4);
    return fixed + units + fixed + units;
}

QByteArray mirroredIptc() {
    return iim({"oldkeyword"}, "OldCaption") + dataset(2, 90, "OldCity");
}

// Photoshop resources stating 72 dpi and the IPTC, with its digest.
QByteArray mirroredResources(const QByteArray& iptcStored) {
    return test::photoshopResource(0x03ED, resolutionInfo(72)) +
           test::photoshopResource(0x0404, mirroredIptc()) +
           test::photoshopResource(0x0425, md5(iptcStored));
}

Tag rational(uint16_t tag, uint32_t value) {
    return {tag, 5, 1, le(value, 4) + le(1, 4)};
}

const std::vector<Tag>& mirroredFirstDirectory() {
    static const std::vector<Tag> tags = {
        ascii(271, "OldMake"), ascii(305, "OldTool"), ascii(315, "OldArtist"),
        {274, 3, 1, le(6, 2)}, rational(282, 72),     rational(283, 72),
        {296, 3, 1, le(2, 2)}};
    return tags;
}

// The JPEG with the segments put after its application segments (JFIF, EXIF).
QByteArray afterApplicationSegments(const QByteArray& jpeg, const QByteArray& segments) {
    qint64 at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && (uchar(jpeg[at + 1]) & 0xF0) == 0xE0)
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    return jpeg.left(at) + segments + jpeg.mid(at);
}

// The same metadata in each format: EXIF (a JPEG's also with the date taken
// and a GPS position), the IPTC, the resolution resource and the XMP packet.
QByteArray mirroredSource(const QString& kind, const QString& path) {
    const QByteArray packet = mirrorPacket();
    if (kind == "tif") {
        std::vector<Tag> tags = mirroredFirstDirectory();
        const QByteArray stored = padded(mirroredIptc());
        const QByteArray resources = test::photoshopResource(0x03ED, resolutionInfo(72)) +
                                     test::photoshopResource(0x0425, md5(stored)) +
                                     test::photoshopResource(0x040D, QByteArray("\0\0\0\x1E", 4));
        tags.push_back({700, 1, uint32_t(packet.size()), packet});
        tags.push_back({33723, 4, uint32_t(stored.size() / 4), stored});
        tags.push_back({34377, 7, uint32_t(resources.size()), resources});
        return greyTiff(tags);
    }
    if (kind == "psd") {
        const QByteArray resources = mirroredResources(mirroredIptc()) +
                                     test::photoshopResource(0x0422, tiffStructure(mirroredFirstDirectory())) +
                                     test::photoshopResource(0x0424, packet);
        return test::psdWithResources(test::quadrantPicture(32, 24), resources);
    }
    // exiftool writes the EXIF; the packet and the resources go in after, as
    // they are (exiftool would write the packet anew).
    test::writeFile(path, test::jpegWithBlocks(test::quadrantPicture(64, 48), {}));
    test::exiftool({"-q", "-overwrite_original", "-Artist=OldArtist", "-Make=OldMake",
                    "-Software=OldTool", "-DateTimeOriginal=2001:02:03 04:05:06",
                    "-GPSLatitude=51.5", "-GPSLatitudeRef=N", "-Orientation#=6",
                    "-XResolution=72", "-YResolution=72", "-ResolutionUnit=inches", path});
    return afterApplicationSegments(
        test::readFile(path),
        test::jpegSegment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + packet) +
            test::jpegSegment(0xED, QByteArray("Photoshop 3.0\0", 14) +
                                        mirroredResources(mirroredIptc())));
}

// The XMP packet a file holds, as exiftool gives it.
QByteArray xmpOf(const QString& path) {
    return test::binaryTag(path, "XMP");
}

// An edit in place leaves no copy of the old value in the XMP packet, in any
// of its forms, and nothing else of the packet changes: the properties that
// repeat nothing edited stay byte for byte, and the packet keeps its length.
TEST(MetadataCopies, XmpKeepsNoCopyOfAnEditedValue) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    struct Case {
        const char* name;
        std::function<bool(ImageBox&)> edit;
        QStringList gone; // old texts, as stored and as exiftool shows them
    };
    const Case cases[] = {
        {"Artist", [](ImageBox& b) { return b.SetExifAttribute("Artist", "Paula Newname"); },
         {"OldArtist"}},
        {"delete Make", [](ImageBox& b) { return b.DeleteExifAttribute("Make"); }, {"OldMake"}},
        {"date taken",
         [](ImageBox& b) { return b.SetExifAttribute("DateTimeOriginal", "2002:03:04 05:06:07"); },
         {"2001-02-03T04:05:06", "2001:02:03 04:05:06"}},
        {"delete GPS latitude", [](ImageBox& b) { return b.DeleteExifAttribute("GPSLatitude"); },
         {"51,30.0N", "51 deg 30"}},
        {"caption",
         [](ImageBox& b) {
             b.setIptcCaption("A new caption");
             return true;
         },
         {"OldCaption"}},
        {"clear keywords",
         [](ImageBox& b) {
             b.ClearIptcKeywords();
             return true;
         },
         {"oldkeyword"}},
    };
    QTemporaryDir dir;
    int run = 0;
    for (const QString kind : {"jpg", "tif", "psd"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((kind + ", " + c.name).toStdString());
            const QString path = dir.filePath("mirrored." + kind);
            test::writeFile(path, mirroredSource(kind, path));
            const QByteArray packetBefore = xmpOf(path);
            ASSERT_EQ(packetBefore, mirrorPacket());
            ImageBox box;
            box.LoadFromFile(path);
            if (!c.edit(box))
                continue; // no GPS position in the TIFF's and the PSD's EXIF
            try {
                box.SaveJpegMetadata(path);
            } catch (const AppError& e) {
                ADD_FAILURE() << "refused: " << e.description().toStdString();
                continue;
            }
            ++run;
            const QString copies = everyCopy(path);
            const QByteArray bytes = test::readFile(path);
            for (const QString& text : c.gone) {
                EXPECT_FALSE(copies.contains(text)) << text.toStdString() << "\n"
                                                    << copies.toStdString();
                EXPECT_FALSE(bytes.contains(text.toUtf8())) << text.toStdString();
            }
            const QByteArray packet = xmpOf(path);
            for (const char* kept : kUneditedXmp)
                EXPECT_TRUE(packet.contains(kept)) << kept << "\n" << packet.toStdString();
            EXPECT_TRUE(packet.startsWith(mirrorPacket().left(60)));
            EXPECT_TRUE(packet.endsWith("<?xpacket end='w'?>"));
            EXPECT_EQ(packet.size(), packetBefore.size());
            EXPECT_EQ(test::tag(path, "XMP-photoshop:City"), "OldCity");
        }
    }
    EXPECT_EQ(run, 3 * 6 - 2);
}

// A resolution edit leaves one resolution in the file: the EXIF's, which the
// Photoshop resolution resource and a JPEG's JFIF header take, and no XMP
// copy of the old one.
TEST(MetadataCopies, ResolutionEditReachesEveryBlock) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    for (const QString kind : {"jpg", "tif", "psd"}) {
        SCOPED_TRACE(kind.toStdString());
        const QString path = dir.filePath("resolution." + kind);
        test::writeFile(path, mirroredSource(kind, path));
        ASSERT_EQ(test::tag(path, "Photoshop:XResolution"), "72");
        ImageBox box;
        box.LoadFromFile(path);
        ASSERT_TRUE(box.SetExifAttribute("XResolution", "300"));
        ASSERT_TRUE(box.SetExifAttribute("YResolution", "150"));
        box.SaveJpegMetadata(path);
        const auto tags = test::tagsOf(path);
        EXPECT_EQ(tags.value("IFD0:XResolution"), "300");
        EXPECT_EQ(tags.value("Photoshop:XResolution"), "300");
        EXPECT_EQ(tags.value("Photoshop:YResolution"), "150");
        EXPECT_EQ(tags.value("Photoshop:DisplayedUnitsX"), "1");
        if (kind == "jpg") {
            EXPECT_EQ(tags.value("JFIF:XResolution"), "300");
            EXPECT_EQ(tags.value("JFIF:YResolution"), "150");
        }
        for (const char* name : {"XMP-tiff:XResolution", "XMP-tiff:YResolution"})
            EXPECT_FALSE(tags.contains(name)) << name << " " << tags.value(name).toStdString();
        for (const char* kept : kUneditedXmp)
            EXPECT_TRUE(xmpOf(path).contains(kept)) << kept;
    }
}

// A save into a new file states its own orientation (upright), resolution
// and size: the XMP copies that say otherwise go, the rest is carried as the
// source has it, and the resolution resource agrees with the EXIF. A value
// edited before the save leaves no XMP copy either.
TEST(MetadataCopies, SavedFileXmpAgreesWithWhatTheFileStates) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    for (const QString kind : {"jpg", "tif", "psd"}) {
        const QString source = dir.filePath("source." + kind);
        test::writeFile(source, mirroredSource(kind, source));
        for (const QString format : {"jpg", "tif"}) {
            for (const bool edited : {false, true}) {
                SCOPED_TRACE((kind + " to " + format + (edited ? ", Artist edited" : "")).toStdString());
                ImageBox box;
                box.LoadFromFile(source);
                if (edited) {
                    ASSERT_TRUE(box.SetExifAttribute("Artist", "Paula Newname"));
                }
                const QString saved = dir.filePath("saved." + format);
                box.SaveToFile(saved);
                EXPECT_TRUE(box.MetadataLeftOut().isEmpty())
                    << box.MetadataLeftOut().join("; ").toStdString();
                const auto tags = test::tagsOf(saved);
                EXPECT_NE(tags.value("XMP-tiff:Orientation", "1"), "6");
                EXPECT_EQ(tags.value("IFD0:Orientation", "1"), "1");
                const QString x = tags.value("IFD0:XResolution");
                ASSERT_FALSE(x.isEmpty());
                EXPECT_EQ(tags.value("Photoshop:XResolution", x).toStdString(), x.toStdString());
                EXPECT_EQ(tags.value("XMP-tiff:XResolution", x).toStdString(), x.toStdString());
                if (format == "jpg") {
                    EXPECT_EQ(tags.value("JFIF:XResolution").toStdString(), x.toStdString());
                }
                EXPECT_EQ(tags.value("XMP-xmpMM:DocumentID"), "xmp.did:keepme-0001");
                EXPECT_EQ(tags.value("XMP-photoshop:City"), "OldCity");
                // The source's other resources go with it, a TIFF's as well.
                if (kind == "tif") {
                    EXPECT_EQ(tags.value("Photoshop:GlobalAngle"), "30");
                }
                if (edited)
                    EXPECT_FALSE(everyCopy(saved).contains("OldArtist")) << everyCopy(saved).toStdString();
                else
                    EXPECT_EQ(tags.value("XMP-dc:Creator"), "OldArtist");
            }
        }
    }
}

// A JPEG whose EXIF holds an Artist and Orientation 6, with the packet.
QByteArray jpegWithPacket(const QByteArray& packet) {
    return test::jpegWithBlocks(test::quadrantPicture(64, 48),
                                tiffStructure({ascii(315, "OldArtist"), {274, 3, 1, le(6, 2)}}),
                                {}, packet);
}

// A packet that does not parse is never dropped in silence: an edit whose
// copy it may hold is refused and leaves the file as it was; one it cannot
// hold goes through and keeps the packet; a save that cannot make it agree
// leaves it out and says so.
TEST(XmpCorrupt, UnreadableXmpIsNeverDroppedInSilence) {
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.jpg");
    const QByteArray naming("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='"
                            "http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                            "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:tiff='"
                            "http://ns.adobe.com/tiff/1.0/' tiff:Orientation='6'><dc:creator>"
                            "OldArtist</rdf:Description>");
    const QByteArray original = jpegWithPacket(naming);
    test::writeFile(path, original);
    {
        ImageBox box;
        box.LoadFromFile(path);
        ASSERT_TRUE(box.SetExifAttribute("Artist", "Paula Newname"));
        try {
            box.SaveJpegMetadata(path);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().contains("XMP")) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(QRegularExpression("0x|\\d{3}")))
                << e.description().toStdString();
        }
        EXPECT_EQ(test::readFile(path), original);
    }
    {
        ImageBox box;
        box.LoadFromFile(path);
        ASSERT_TRUE(box.SetExifAttribute("Copyright", "Paula Newname"));
        box.SaveJpegMetadata(path);
        EXPECT_TRUE(test::readFile(path).contains(naming));
        if (test::haveExiftool()) {
            EXPECT_EQ(test::tag(path, "IFD0:Copyright"), "Paula Newname");
        }
    }
    {
        ImageBox box;
        box.LoadFromFile(path);
        const QString saved = dir.filePath("saved.jpg");
        box.SaveToFile(saved);
        EXPECT_EQ(box.MetadataLeftOut(), QStringList{"the XMP data"});
        EXPECT_FALSE(test::readFile(saved).contains("tiff:Orientation='6'"));
    }
}

} // namespace
} // namespace picbasket
