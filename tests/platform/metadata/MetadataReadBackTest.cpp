#include "platform/imagebox/meta/MetadataReadBack.h"
#include "core/AppError.h"
#include "platform/imagebox/meta/JpegSegments.h"
#include "platform/imagebox/meta/TiffMetadataPatch.h"
#include "tests/platform/metadata/CameraFixtures.h"

#include <gtest/gtest.h>

namespace picbasket {
namespace {

namespace rb = readback;

QByteArray cameraJpeg() {
    test::CameraExif o;
    o.orientation = 6;
    const QByteArray xmp("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    return test::jpegWithBlocks(test::quadrantPicture(16, 12), test::cameraExif(o),
                                test::displayP3Profile(), xmp);
}

QByteArray withExif(const QByteArray& jpeg, const QByteArray& exif) {
    jpegsegments::Blocks b;
    b.exif = exif;
    return jpegsegments::withBlocks(jpeg, b);
}

// A TIFF written with its attributes as read may change none of their entries;
// with one attribute edited, that entry alone. (The read-back lists an entry as
// its type, count and value, which is what the attributes are held against.)
TEST(MetadataReadBack, ATiffWriteMayChangeOnlyTheEntriesEdited) {
    const QByteArray tiff = test::cameraExif({});
    const bool little = tiff.startsWith("II");
    const rb::Inventory before = rb::inventoryOfFile(tiff);
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                              size_t(tiff.size()));
    const char* kept[] = {"exif/IFD0/0x010f", "exif/IFD0/0x0110", "exif/Exif/0x9003"};
    for (const char* key : kept)
        ASSERT_TRUE(before.items.count(key)) << key;
    const rb::Allowance unedited = tiffpatch::editedItems(before, exif, false, little);
    for (const char* key : kept)
        EXPECT_FALSE(unedited.allows(key)) << key;

    exif["Exif.Image.Model"] = "Another Model";
    const rb::Allowance edited = tiffpatch::editedItems(before, exif, false, little);
    EXPECT_TRUE(edited.allows("exif/IFD0/0x0110"));
    EXPECT_FALSE(edited.allows("exif/IFD0/0x010f"));
    EXPECT_FALSE(edited.allows("exif/Exif/0x9003"));
}

// The same bytes read back lose nothing; one byte changed anywhere in a value,
// the maker note or the thumbnail is named, unless it is allowed.
TEST(MetadataReadBack, NamesEveryChangedItem) {
    const QByteArray jpeg = cameraJpeg();
    const rb::Inventory before = rb::inventoryOfFile(jpeg);
    for (const char* key :
         {"exif/IFD0/0x010f", "exif/Exif/0x9003", "exif/makernote", "exif/thumbnail", "xmp", "icc"})
        EXPECT_TRUE(before.items.count(key)) << key;
    EXPECT_TRUE(rb::lostItems(before, before, {}).isEmpty());
    EXPECT_NO_THROW(rb::checkBeforeReplacing(before, jpeg, {}));

    const QByteArray exif = jpegsegments::contentOf(jpeg, jpegsegments::Kind::Exif);
    const struct {
        const char* key;
        QByteArray marker; // bytes inside the item, one of which is changed
    } rows[] = {
        {"exif/IFD0/0x010f", before.items.at("exif/IFD0/0x010f").mid(6, 4)},
        {"exif/thumbnail", QByteArray("\xFF\xD8", 2)},
        {"exif/makernote", exif.mid(before.note.offset + 20, 4)},
    };
    for (const auto& row : rows) {
        QByteArray damaged = exif;
        const qint64 at = row.key == QString("exif/makernote") ? before.note.offset + 20
                                                               : damaged.indexOf(row.marker);
        ASSERT_GE(at, 0) << row.key;
        damaged[at] = char(damaged[at] ^ 0x5A);
        const rb::Inventory after = rb::inventoryOfFile(withExif(jpeg, damaged));
        EXPECT_EQ(rb::lostItems(before, after, {}), QStringList{row.key}) << row.key;
        EXPECT_TRUE(rb::lostItems(before, after, rb::Allowance().allow(row.key)).isEmpty());
        try {
            rb::checkBeforeReplacing(before, withExif(jpeg, damaged), {});
            ADD_FAILURE() << row.key << ": no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().contains(rb::describe(row.key)))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains("left as it was"));
        }
    }
    // A dropped block is named too.
    jpegsegments::Blocks noXmp;
    noXmp.xmp = QByteArray();
    EXPECT_EQ(rb::lostItems(before, rb::inventoryOfFile(jpegsegments::withBlocks(jpeg, noXmp)), {}),
              QStringList{"xmp"});
}

// A damaged block is one item of its bytes and hides no other block.
TEST(MetadataReadBack, DamagedBlockIsKeptAsBytes) {
    const QByteArray jpeg = cameraJpeg();
    const QByteArray junk("not a TIFF structure at all");
    const rb::Inventory inv = rb::inventoryOfFile(withExif(jpeg, junk));
    EXPECT_EQ(inv.items.at("exif/block"), junk);
    EXPECT_TRUE(inv.items.count("xmp"));
    EXPECT_TRUE(inv.items.count("icc"));
    EXPECT_EQ(rb::describe("exif/IFD0/0x013b"), "the EXIF attribute Artist");
}

} // namespace
} // namespace picbasket
