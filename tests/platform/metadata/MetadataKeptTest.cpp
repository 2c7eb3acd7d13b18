#include "core/AppError.h"
#include "platform/imagebox/ImageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/metadata/CameraFixtures.h"
#include "tests/platform/metadata/Exiftool.h"
#include "tests/platform/metadata/MetadataFixtures.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

// Every in-place edit, made as the metadata pane makes it (load, one change,
// SaveJpegMetadata), holds to exiftool: every tag but the edited one reads as
// before, the thumbnail and the maker note are byte for byte the same, no new
// validation warning appears and the old value is gone from the file.
namespace picbasket {
namespace {

struct Source {
    const char* name;
    std::function<QByteArray()> bytes;
    const char* extension = "jpg";
};

QByteArray finding(const char* name) {
    // The fuzz replay's files start with the byte that chooses the fuzz route.
    return test::readFile(test::testDataFolder() + "/fuzz/metadata/" + name).mid(1);
}

QByteArray camera(test::NoteStyle style) {
    test::CameraExif o;
    o.style = style;
    o.orientation = 6;
    return test::jpegWithBlocks(test::quadrantPicture(64, 48), test::cameraExif(o));
}

QByteArray layout(test::ExifLayout l) {
    return test::jpegWithBlocks(test::quadrantPicture(64, 48), test::layoutExif(l).block);
}

QByteArray photoshopResource(uint16_t id, const QByteArray& value);
QByteArray dataset(int record, int number, const QByteArray& value);

// A camera photo whose XMP repeats its EXIF and IPTC (the model as an
// attribute, the date taken, the creator, caption and keywords as elements),
// beside properties that repeat nothing.
QByteArray withXmpCopies() {
    const QByteArray packet(
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        " <rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'\n"
        "   xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/'\n"
        "   tiff:Model='Canon PowerShot S1 IS' xmpMM:DocumentID='xmp.did:0001'/>\n"
        " <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'\n"
        "   xmlns:exif='http://ns.adobe.com/exif/1.0/'>\n"
        "  <exif:DateTimeOriginal>2004-05-06T07:08:09</exif:DateTimeOriginal>\n"
        "  <dc:creator><rdf:Seq><rdf:li>Old Creator</rdf:li></rdf:Seq></dc:creator>\n"
        "  <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>Old caption</rdf:li></rdf:Alt>"
        "</dc:description>\n"
        "  <dc:subject><rdf:Bag><rdf:li>oldkeyword</rdf:li></rdf:Bag></dc:subject>\n"
        " </rdf:Description>\n"
        "</rdf:RDF></x:xmpmeta>\n<?xpacket end='r'?>");
    const QByteArray iptc = dataset(2, 0, QByteArray("\x00\x04", 2)) +
                            dataset(2, 25, "oldkeyword") + dataset(2, 120, "Old caption");
    test::CameraExif o;
    o.orientation = 6;
    const QByteArray jpeg =
        test::jpegWithBlocks(test::quadrantPicture(64, 48), test::cameraExif(o), {}, packet);
    // The IPTC after the other application segments, so that its growth
    // moves none of them.
    qint64 at = 2;
    while (uchar(jpeg[at]) == 0xFF && (uchar(jpeg[at + 1]) & 0xF0) == 0xE0)
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    return jpeg.left(at) +
           test::jpegSegment(0xED, QByteArray("Photoshop 3.0\0", 14) + photoshopResource(0x0404, iptc)) +
           jpeg.mid(at);
}

const std::vector<Source>& sources() {
    using L = test::ExifLayout;
    static const std::vector<Source> all = {
        {"header-relative note", [] { return camera(test::NoteStyle::HeaderRelative); }},
        {"note with its own header", [] { return camera(test::NoteStyle::OwnHeader); }},
        {"strip thumbnail", [] { return layout(L::StripThumbnail); }},
        {"thumbnail at 180 dpi", [] { return layout(L::Thumbnail180); }},
        {"Nikon note, GPS", [] { return layout(L::NikonOwnHeader); }},
        {"Minolta note", [] { return layout(L::MinoltaNote); }},
        {"CIFF-style first directory", [] { return layout(L::CiffStyle); }},
        {"no Exif directory", [] { return layout(L::NoExifDirectory); }},
        {"note of an unknown layout", [] { return layout(L::UnknownNote); }},
        {"photo editor export", [] { return layout(L::PhotoshopExport); }},
        {"colour profile one byte short", [] { return finding("jpeg-icc-length-wrong.jpg"); }},
        {"damaged Orientation entry",
         [] { return finding("jpeg-thumbnail-dropped-bad-orientation.jpg"); }},
        {"damaged Photoshop resources", [] { return finding("photoshop-irb-damaged.jpg"); }},
        {"PSD with XMP", [] { return finding("psd-xmp-dropped.psd"); }, "psd"},
        {"XMP copies of the EXIF and IPTC", withXmpCopies},
    };
    return all;
}

struct Edit {
    const char* name;
    std::function<bool(ImageBox&)> make; // false: the source has nothing to edit so
    QStringList changes;                 // exiftool keys the edit may change
    const char* oldValueTag = nullptr;   // a tag whose old value must be gone
    QStringList xmpCopies = {};          // XMP tags repeating the edited value: they must not keep it
};

const QStringList kIptcFollows = {"IPTC:ApplicationRecordVersion", "IPTC:CodedCharacterSet",
                                  "File:CurrentIPTCDigest", "Photoshop:IPTCDigest"};

const std::vector<Edit>& edits() {
    static const std::vector<Edit> all = {
        {"Artist",
         [](ImageBox& b) { return b.SetExifAttribute("Artist", "Paula Q. Newname"); },
         {"IFD0:Artist", "IFD1:Artist", "XMP-dc:Creator", "XMP-tiff:Artist"},
         "IFD0:Artist",
         {"XMP-dc:Creator", "XMP-tiff:Artist"}},
        {"DateTimeOriginal",
         [](ImageBox& b) { return b.SetExifAttribute("DateTimeOriginal", "2002:03:04 05:06:07"); },
         {"ExifIFD:DateTimeOriginal", "ExifIFD:ExifVersion", "ExifIFD:FlashpixVersion",
          "ExifIFD:ColorSpace", "ExifIFD:ComponentsConfiguration", "ExifIFD:ExifImageWidth",
          "ExifIFD:ExifImageHeight", "Composite:SubSecDateTimeOriginal",
          "XMP-exif:DateTimeOriginal", "XMP-photoshop:DateCreated"},
         "ExifIFD:DateTimeOriginal",
         {"XMP-exif:DateTimeOriginal", "XMP-photoshop:DateCreated"}},
        {"delete Model",
         [](ImageBox& b) { return b.DeleteExifAttribute("Model"); },
         {"IFD0:Model", "IFD1:Model", "XMP-tiff:Model"}, // the thumbnail's copy goes too
         "IFD0:Model",
         {"XMP-tiff:Model"}},
        {"keyword",
         [](ImageBox& b) {
             b.AddIptcKeyword("lakeside");
             return true;
         },
         QStringList{"IPTC:Keywords", "IPTC:Keywords#2", "XMP-dc:Subject"} + kIptcFollows,
         nullptr,
         {"XMP-dc:Subject"}},
        {"caption",
         [](ImageBox& b) {
             b.setIptcCaption("A new caption");
             return true;
         },
         QStringList{"IPTC:Caption-Abstract", "XMP-dc:Description"} + kIptcFollows,
         "IPTC:Caption-Abstract",
         {"XMP-dc:Description"}},
    };
    return all;
}

// A file without EXIF gets a block with what every JPEG's EXIF carries.
const QStringList kNewBlock = {"IFD0:XResolution", "IFD0:YResolution", "IFD0:ResolutionUnit",
                               "IFD0:YCbCrPositioning"};

bool hasExif(const QMap<QString, QString>& tags) {
    return std::any_of(tags.keyBegin(), tags.keyEnd(),
                       [](const QString& k) { return k.startsWith("IFD0:"); });
}

bool isFileTag(const QString& k) {
    return k.startsWith("File:") && k != "File:CurrentIPTCDigest";
}

// How many of the sources' edits run: a source that cannot take one (no
// Model to delete) is skipped, and no more may be.
constexpr int kEditsRun = 72;

TEST(MetadataKept, EveryInPlaceEditKeepsWhatItDidNotEdit) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    int ran = 0;
    for (const Source& s : sources()) {
        for (const Edit& e : edits()) {
            SCOPED_TRACE(std::string(s.name) + ", " + e.name);
            const QString path = dir.filePath(QString("kept.") + s.extension);
            const QByteArray original = s.bytes();
            test::writeFile(path, original);
            const auto before = test::tagsOf(path);
            const QByteArray thumbnail = test::thumbnailBytes(path);
            const QString notes = test::makerNotes(path);
            const QSet<QString> warned = test::warnings(path);
            const QByteArray xmpBefore = test::binaryTag(path, "XMP");
            ImageBox box;
            box.LoadFromFile(path);
            if (!e.make(box))
                continue;
            try {
                box.SaveJpegMetadata(path);
            } catch (const AppError& error) {
                ADD_FAILURE() << "refused: " << error.description().toStdString();
                EXPECT_EQ(test::readFile(path), original);
                continue;
            }
            ++ran;
            const auto after = test::tagsOf(path);
            const QStringList changed = test::differences(before, after, [&](const QString& k) {
                return e.changes.contains(k) || isFileTag(k) || k.startsWith("Composite:") ||
                       (!hasExif(before) && kNewBlock.contains(k));
            });
            EXPECT_TRUE(changed.isEmpty()) << changed.join("\n").toStdString();
            EXPECT_EQ(test::thumbnailBytes(path), thumbnail);
            EXPECT_EQ(test::makerNotes(path), notes);
            const QSet<QString> added = test::warnings(path) - warned;
            EXPECT_TRUE(added.isEmpty()) << QStringList(added.values()).join("; ").toStdString();
            // The XMP copies of the edited value do not keep what they held.
            for (const QString& k : e.xmpCopies)
                if (before.contains(k)) {
                    EXPECT_NE(after.value(k, "<none>"), before.value(k)) << k.toStdString();
                }
            // The old value is in no copy any reader finds (every group of
            // exiftool's reading), and its bytes are gone from the file.
            const QString old = e.oldValueTag ? before.value(e.oldValueTag) : QString();
            if (old.isEmpty())
                continue;
            const QString name = QString(e.oldValueTag).section(':', 1);
            for (auto it = after.begin(); it != after.end(); ++it)
                if (it.key().section(':', 1).section('#', 0, 0) == name &&
                    !it.key().startsWith("Composite:")) {
                    EXPECT_NE(it.value(), old) << it.key().toStdString();
                }
            // Each tag outside the XMP that held the old value and no longer
            // does took one copy of its bytes with it; the XMP (which writes
            // dates otherwise) lost what its copies held, checked above.
            int copies = 0;
            for (auto it = before.begin(); it != before.end(); ++it)
                copies += !it.key().startsWith("Composite:") && !it.key().startsWith("XMP") &&
                          it.value() == old && after.value(it.key()) != old;
            const QByteArray oldBytes = old.toUtf8();
            const qint64 leftInXmp = xmpBefore.count(oldBytes) - test::binaryTag(path, "XMP").count(oldBytes);
            // Other tags may hold the same text (a digitised date): those stay.
            if (old.size() >= 4) {
                EXPECT_EQ(test::readFile(path).count(oldBytes),
                          original.count(oldBytes) - copies - leftInXmp)
                    << old.toStdString();
            }
        }
    }
    // Every source takes every edit but a deletion of what it lacks.
    EXPECT_GE(ran, kEditsRun);
}

QByteArray withDamagedExifPointer() {
    QByteArray block = test::layoutExif(test::ExifLayout::PhotoshopExport).block;
    const qint64 entry = block.indexOf(QByteArray("\x69\x87\x04\x00\x01\x00\x00\x00", 8));
    block.replace(entry + 8, 4, QByteArray("\xF0\xFF\x00\x00", 4));
    return test::jpegWithBlocks(test::quadrantPicture(64, 48), block);
}

// Layouts an edit once wrote wrongly: a second directory that loops back to
// the first (written back as a directory holding the first's Exif pointer), a
// note that cannot be moved (dropped), an Exif pointer that cannot be read (a
// new Exif directory without its required entries).
TEST(MetadataKept, EditsMendNoLayoutTheyCannotKeep) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("layout.jpg");
    auto edit = [&](const QByteArray& bytes, const char* name, const char* value) {
        test::writeFile(path, bytes);
        ImageBox box;
        box.LoadFromFile(path);
        EXPECT_TRUE(box.SetExifAttribute(name, value));
        box.SaveJpegMetadata(path);
        return test::tagsOf(path);
    };

    const auto looped = edit(layout(test::ExifLayout::LoopedThumbnail), "Artist", "Someone");
    EXPECT_EQ(looped.value("IFD0:Make"), "LOOPCAM");
    EXPECT_EQ(looped.value("IFD0:Artist"), "Someone");
    EXPECT_FALSE(std::any_of(looped.keyBegin(), looped.keyEnd(),
                             [](const QString& k) { return k.startsWith("IFD1:"); }));
    EXPECT_FALSE(QStringList(test::warnings(path).values()).join(";").contains("ExifIFD"));

    const QByteArray unknown = test::layoutExif(test::ExifLayout::UnknownNote).block;
    const QByteArray note = unknown.mid(unknown.indexOf("SANYO\0"), 128);
    edit(layout(test::ExifLayout::UnknownNote), "ImageDescription",
         QString(600, QChar('d')).toLatin1().constData());
    EXPECT_TRUE(test::readFile(path).contains(note));
    EXPECT_EQ(test::readFile(path).indexOf(note),
              layout(test::ExifLayout::UnknownNote).indexOf(note));

    const auto mended = edit(withDamagedExifPointer(), "DateTimeOriginal", "2002:03:04 05:06:07");
    EXPECT_EQ(mended.value("ExifIFD:DateTimeOriginal"), "2002:03:04 05:06:07");
    for (const char* k :
         {"ExifIFD:ExifVersion", "ExifIFD:FlashpixVersion", "ExifIFD:ColorSpace",
          "ExifIFD:ComponentsConfiguration", "ExifIFD:ExifImageWidth", "ExifIFD:ExifImageHeight"})
        EXPECT_TRUE(mended.contains(k)) << k;
    for (const char* k : {"IFD0:ImageWidth", "IFD0:ImageHeight", "IFD0:BitsPerSample",
                          "IFD0:PhotometricInterpretation", "IFD0:SamplesPerPixel"})
        EXPECT_TRUE(mended.contains(k)) << k;
}

QByteArray dataset(int record, int number, const QByteArray& value) {
    QByteArray d;
    d.append(char(0x1C)).append(char(record)).append(char(number));
    d.append(char(value.size() >> 8)).append(char(value.size() & 0xFF));
    return d + value;
}

QByteArray photoshopResource(uint16_t id, const QByteArray& value) {
    QByteArray r("8BIM");
    r.append(char(id >> 8)).append(char(id & 0xFF)).append(2, '\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        r.append(char((value.size() >> shift) & 0xFF));
    return r + value + (value.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// A JPEG whose Photoshop resources (an IPTC stream) lie in APP13 segments of
// at most room bytes each, as other programs split a large block.
QByteArray jpegWithIptc(const QByteArray& stream, qint64 room = 65000) {
    const QByteArray resources = photoshopResource(0x0404, stream);
    QByteArray segments;
    for (qint64 at = 0; at < resources.size(); at += room)
        segments +=
            test::jpegSegment(0xED, QByteArray("Photoshop 3.0\0", 14) + resources.mid(at, room));
    return test::withSegmentAfterStart(test::jpegWithBlocks(test::quadrantPicture(16, 12), {}),
                                       segments);
}

// A dataset cut short after sound ones: a keyword edit keeps the sound ones
// and the damaged bytes as they were.
TEST(MetadataKept, KeywordEditKeepsADamagedDataset) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged-iim.jpg");
    const QByteArray damaged = QByteArray("\x1C\x02\x19\x00\x50"
                                          "abc",
                                          8);
    test::writeFile(path,
                    jpegWithIptc(dataset(2, 0, QByteArray("\x00\x04", 2)) +
                                 dataset(2, 120, "kept caption") + dataset(2, 25, "k1") + damaged));
    ImageBox box;
    box.LoadFromFile(path);
    EXPECT_EQ(box.IptcCaption(), "kept caption");
    box.AddIptcKeyword("lakeside");
    box.SaveJpegMetadata(path);
    EXPECT_EQ(test::exiftool({"-s3", "-IPTC:Caption-Abstract", path}), "kept caption");
    EXPECT_EQ(test::exiftool({"-s3", "-sep", ",", "-IPTC:Keywords", path}), "k1,lakeside");
    EXPECT_TRUE(test::readFile(path).contains(damaged));
}

// IPTC past 64 KB lies in several APP13 segments: it is read whole, and an
// edit and a JPEG save write it over as many segments as it needs.
TEST(MetadataKept, IptcLargerThanOneSegment) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("many-keywords.jpg");
    QByteArray stream = dataset(2, 0, QByteArray("\x00\x04", 2));
    for (int i = 0; i < 4000; ++i)
        stream += dataset(2, 25, QString("keyword-%1").arg(i, 5, 10, QChar('0')).toUtf8());
    ASSERT_GT(stream.size(), 65536);
    test::writeFile(path, jpegWithIptc(stream));
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_EQ(box.IptcKeywordCount(), 4000);
    box.AddIptcKeyword("one more");
    box.SaveJpegMetadata(path);
    const QString saved = dir.filePath("saved.jpg");
    box.SaveToFile(saved);
    for (const QString& file : {path, saved}) {
        const QStringList keywords =
            test::exiftool({"-s3", "-sep", ",", "-IPTC:Keywords", file}).split(QLatin1Char(','));
        EXPECT_EQ(keywords.size(), 4001) << file.toStdString();
        EXPECT_EQ(keywords.value(3999), "keyword-03999");
        EXPECT_EQ(keywords.value(4000), "one more");
        EXPECT_GE(test::readFile(file).count("Photoshop 3.0"), 2);
    }
}

// A block a JPEG cannot hold is refused in words about the photo, and the
// file stays as it was.
TEST(MetadataKept, BlockTooLargeForAJpegIsRefusedInTheUsersWords) {
    QTemporaryDir dir;
    const QString path = dir.filePath("comment.jpg");
    const QByteArray original = layout(test::ExifLayout::Thumbnail180);
    test::writeFile(path, original);
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute("UserComment", QString(70000, 'c')));
    try {
        box.SaveJpegMetadata(path);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains("EXIF")) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains("64 KB"));
        EXPECT_FALSE(e.description().contains("segment"));
    }
    EXPECT_EQ(test::readFile(path), original);
}

// A TIFF whose colour profile states a wrong length: the JPEG saved from it
// reads back with its caption and EXIF, every block on its own.
TEST(MetadataKept, SaveOfATiffWithADamagedProfileReadsBack) {
    QTemporaryDir dir;
    const QString tiff = dir.filePath("profile.tif");
    test::writeFile(tiff, finding("tiff-icc-length-wrong.tif"));
    ImageBox box;
    box.LoadFromFile(tiff);
    box.setIptcCaption("A caption");
    ASSERT_TRUE(box.SetExifAttribute("Artist", "Someone"));
    const QString jpeg = dir.filePath("saved.jpg");
    box.SaveToFile(jpeg);
    ImageBox again;
    again.LoadFromFile(jpeg);
    EXPECT_EQ(again.IptcCaption(), "A caption");
    EXPECT_EQ(again.ExifValueByName("Artist"), "Someone");
    if (test::haveExiftool()) {
        EXPECT_EQ(test::exiftool({"-s3", "-IFD0:Artist", "-IPTC:Caption-Abstract", jpeg}),
                  "Someone\nA caption");
    }
}

// A TIFF whose first directory holds an entry of an impossible size: its
// metadata is read block by block, so a caption written in place reads back.
TEST(MetadataKept, TiffWithADamagedEntryReadsItsCaptionBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.tif");
    test::writeFile(path, finding("tiff-damaged-entry-caption-unread.tif"));
    ImageBox box;
    box.LoadFromFile(path);
    box.setIptcCaption("A caption");
    box.SaveJpegMetadata(path);
    ImageBox again;
    again.LoadFromFile(path);
    EXPECT_EQ(again.IptcCaption(), "A caption");
    ASSERT_TRUE(again.SetExifAttribute("Artist", "Someone"));
    again.SaveJpegMetadata(path);
    ImageBox last;
    last.LoadFromFile(path);
    EXPECT_EQ(last.IptcCaption(), "A caption");
    EXPECT_EQ(last.ExifValueByName("Artist"), "Someone");
    if (test::haveExiftool()) {
        EXPECT_EQ(test::exiftool({"-s3", "-IFD0:Artist", "-IPTC:Caption-Abstract", path}),
                  "Someone\nA caption");
    }
}

// A TIFF entry whose value cannot be read (an Orientation of four billion
// values in the first directory, a DateTimeOriginal reaching past the file in
// the Exif directory) is no attribute the box holds; an edit of anything else
// leaves it in the file as it stands, and an attribute of its tag replaces it.
// exiftool's warnings about the entry are the oracle that it is still there.
QByteArray tiffWithUnreadableExifEntry() {
    QTemporaryDir dir;
    const QString path = dir.filePath("exif.tif");
    ImageBox box;
    box.setImage(test::quadrantPicture(16, 8));
    EXPECT_TRUE(box.SetExifAttribute("DateTimeOriginal", "2001:02:03 04:05:06"));
    EXPECT_TRUE(box.SetExifAttribute("Make", "Maker"));
    box.SaveToFile(path);
    QByteArray bytes = test::readFile(path);
    // DateTimeOriginal: tag 0x9003, ASCII, 20 values.
    const QByteArray entry("\x03\x90\x02\x00\x14\x00\x00\x00", 8);
    const qint64 at = bytes.indexOf(entry);
    EXPECT_GE(at, 0);
    bytes.replace(at + 4, 4, QByteArray("\x00\x00\x00\x70", 4));
    return bytes;
}

TEST(MetadataKept, TiffEditsKeepEntriesTheyCannotRead) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    struct Case {
        const char* name;
        QByteArray file;
        QString warning; // exiftool's about the unreadable entry
    };
    const Case cases[] = {
        {"Orientation in the first directory", finding("tiff-orientation-unreadable-dropped.tif"),
         "Invalid size (8287944706) for IFD0 tag 0x0112 Orientation"},
        {"DateTimeOriginal in the Exif directory", tiffWithUnreadableExifEntry(),
         "Invalid offset for ExifIFD tag 0x9003 DateTimeOriginal"},
    };
    const struct {
        const char* name;
        std::function<void(ImageBox&)> make;
    } edits[] = {
        {"caption", [](ImageBox& b) { b.setIptcCaption("A caption"); }},
        {"keywords cleared", [](ImageBox& b) { b.ClearIptcKeywords(); }},
        {"Artist", [](ImageBox& b) { EXPECT_TRUE(b.SetExifAttribute("Artist", "Someone")); }},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("unreadable.tif");
    for (const Case& c : cases) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(c.name) + ", " + e.name);
            test::writeFile(path, c.file);
            ASSERT_TRUE(test::warnings(path).contains(c.warning))
                << QStringList(test::warnings(path).values()).join("; ").toStdString();
            ImageBox box;
            box.LoadFromFile(path);
            e.make(box);
            box.SaveJpegMetadata(path);
            EXPECT_TRUE(test::warnings(path).contains(c.warning))
                << QStringList(test::warnings(path).values()).join("; ").toStdString();
        }
    }
    // An Orientation set by the user replaces the unreadable one.
    test::writeFile(path, cases[0].file);
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute("Orientation", "6"));
    box.SaveJpegMetadata(path);
    EXPECT_FALSE(test::warnings(path).contains(cases[0].warning));
    EXPECT_EQ(test::tag(path, "IFD0:Orientation"), "6");
}

// The second directory of this finding lists 16,000 strips over a 64 KB file:
// an edit is written or refused without gathering them (the old writer peaked
// at 2 GB), and what is written keeps the rest.
TEST(MetadataKept, ManyThumbnailStripsAreNeverGathered) {
    QTemporaryDir dir;
    const QString path = dir.filePath("strips.jpg");
    const QByteArray original = finding("exif-ifd1-16000-strips.jpg");
    test::writeFile(path, original);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    ImageBox box;
    box.LoadFromFile(path);
    ASSERT_TRUE(box.SetExifAttribute("Artist", "Someone"));
    try {
        box.SaveJpegMetadata(path);
        ImageBox again;
        again.LoadFromFile(path);
        EXPECT_EQ(again.ExifValueByName("Artist"), "Someone");
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains("64 KB")) << e.description().toStdString();
        EXPECT_EQ(test::readFile(path), original);
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 300 * 1024) << "kilobytes more at the peak";
}

} // namespace
} // namespace picbasket
