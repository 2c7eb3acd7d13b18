// A TIFF whose Exif, GPS or interoperability pointer is stored with the wrong
// type takes an edit through the EXIF dialog's entry: a pointer readers follow
// (one SHORT or SLONG number leading to a directory) keeps its directory and is
// written as a LONG; one no reader follows (text, bytes, a rational, two
// numbers, or a number leading nowhere) gives way to a new, whole Exif
// directory. Held to exiftool -a -G1 (every copy, the validation warnings),
// tiffinfo (libtiff's view of the pointers) and the file's bytes read by hand.
#include "core/AppError.h"
#include "platform/imagebox/ImageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/metadata/Exiftool.h"
#include "tests/platform/metadata/MetadataFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace picbasket {
namespace {

constexpr uint16_t kExifPointer = 34665, kGpsPointer = 34853, kInteropPointer = 40965;
const char* const kOldDate = "2001:02:03 04:05:06";
const char* const kNewDate = "2002:03:04 05:06:07";
const QByteArray kStrip("\x10\x30\x50\x70\x90\xb0\xd0\xf0", 8);

// A number in the file's byte order.
QByteArray number(uint32_t v, int size, bool little) {
    QByteArray out;
    for (int i = 0; i < size; ++i) {
        const int shift = little ? 8 * i : 8 * (size - 1 - i);
        out.append(char((v >> shift) & 0xFF));
    }
    return out;
}

struct Field {
    uint16_t tag, type;
    uint32_t count;
    QByteArray value; // as stored
};

// How a fixture stores its metadata pointers.
enum class Pointer { Short, Slong, Ascii, Undefined, Rational, TwoLongs, ShortPastTheEnd };

// A TIFF structure laid out as its fields are added: the strip right after the
// header, then each directory with its values behind it, so that a pointer's
// target is known when its parent is written.
class Fixture {
public:
    explicit Fixture(bool little)
        : little_(little), out_(little ? QByteArray("II*\0", 4) : QByteArray("MM\0*", 4)) {
        out_ += number(0, 4, little) + kStrip;
    }

    QByteArray n(uint32_t v, int size) const { return number(v, size, little_); }
    Field ascii(uint16_t tag, const QByteArray& text) const {
        return {tag, 2, uint32_t(text.size() + 1), text + '\0'};
    }
    Field rational(uint16_t tag, uint32_t num, uint32_t den) const {
        return {tag, 5, 1, n(num, 4) + n(den, 4)};
    }

    // The pointer entry to the directory at target, stored as kind says.
    Field pointer(uint16_t tag, Pointer kind, qint64 target) const {
        const uint32_t at = uint32_t(target);
        switch (kind) {
        case Pointer::Short:
            return {tag, 3, 1, n(at, 2)};
        case Pointer::Slong:
            return {tag, 9, 1, n(at, 4)};
        case Pointer::Ascii:
            return {tag, 2, 4, n(at, 4)};
        case Pointer::Undefined:
            return {tag, 7, 12, n(at, 4) + QByteArray(8, '\0')};
        case Pointer::Rational:
            return {tag, 5, 1, n(at, 4) + n(1, 4)};
        case Pointer::TwoLongs:
            return {tag, 4, 2, n(at, 4) + n(at, 4)};
        case Pointer::ShortPastTheEnd:
            break;
        }
        return {tag, 3, 1, n(0xFFF0, 2)};
    }

    // Appends a directory (fields sorted by tag) and its values; returns its offset.
    qint64 directory(std::vector<Field> fields) {
        std::sort(fields.begin(), fields.end(),
                  [](const Field& a, const Field& b) { return a.tag < b.tag; });
        const qint64 at = out_.size();
        qint64 valueAt = at + 2 + 12 * qint64(fields.size()) + 4;
        QByteArray dir = n(uint32_t(fields.size()), 2), values;
        for (const Field& f : fields) {
            dir += n(f.tag, 2) + n(f.type, 2) + n(f.count, 4);
            if (f.value.size() <= 4) {
                QByteArray field = f.value;
                field.resize(4, '\0');
                dir += field;
                continue;
            }
            dir += n(uint32_t(valueAt + values.size()), 4);
            values += f.value;
            if (values.size() % 2)
                values.append('\0');
        }
        out_ += dir + n(0, 4) + values;
        return at;
    }

    QByteArray finished(qint64 first) {
        out_.replace(4, 4, n(uint32_t(first), 4));
        return out_;
    }

private:
    bool little_;
    QByteArray out_;
};

// A 4 x 2 grey photo whose Exif, GPS and interoperability pointers are all
// stored as kind says. Its Exif directory has the old date, an exposure and a
// focal length; the GPS one a latitude; the interoperability one its index.
QByteArray photo(Pointer kind, bool little) {
    Fixture f(little);
    const qint64 interop = f.directory({f.ascii(1, "R98"), {2, 7, 4, QByteArray("0100")}});
    const qint64 gps = f.directory({{0, 1, 4, QByteArray("\2\3\0\0", 4)},
                                    f.ascii(1, "N"),
                                    {2, 5, 3, f.n(52, 4) + f.n(1, 4) + f.n(30, 4) + f.n(1, 4) +
                                                  f.n(0, 4) + f.n(1, 4)}});
    const qint64 exif = f.directory({f.rational(33434, 1, 250), f.ascii(36867, kOldDate),
                                     {36864, 7, 4, QByteArray("0230")},
                                     f.rational(37386, 35, 1), {40960, 7, 4, QByteArray("0100")},
                                     {40961, 3, 1, f.n(1, 2)},
                                     f.pointer(kInteropPointer, kind, interop)});
    const qint64 first = f.directory({{256, 3, 1, f.n(4, 2)},
                                      {257, 3, 1, f.n(2, 2)},
                                      {258, 3, 1, f.n(8, 2)},
                                      {259, 3, 1, f.n(1, 2)},
                                      {262, 3, 1, f.n(1, 2)},
                                      f.ascii(271, "PointerMake"),
                                      {273, 4, 1, f.n(8, 4)},
                                      {277, 3, 1, f.n(1, 2)},
                                      {278, 3, 1, f.n(2, 2)},
                                      {279, 4, 1, f.n(8, 4)},
                                      f.rational(282, 72, 1),
                                      f.rational(283, 72, 1),
                                      {296, 3, 1, f.n(2, 2)},
                                      f.pointer(kExifPointer, kind, exif),
                                      f.pointer(kGpsPointer, kind, gps)});
    return f.finished(first);
}

// The file's directories read by hand: an entry's type (0 without the entry)
// and its four-byte field as a number.
struct HandEntry {
    uint16_t type = 0;
    uint32_t field = 0;
};

class HandReader {
public:
    explicit HandReader(const QByteArray& file) : b_(file), little_(file.startsWith("II")) {}

    uint32_t u(qint64 at, int size) const {
        uint32_t v = 0;
        for (int i = 0; i < size && at + i < b_.size(); ++i) {
            const uint32_t byte = uchar(b_[at + i]);
            v |= little_ ? byte << (8 * i) : byte << (8 * (size - 1 - i));
        }
        return v;
    }

    HandEntry entry(qint64 dir, uint16_t tag) const {
        if (dir < 8 || dir + 2 > b_.size())
            return {};
        const qint64 count = u(dir, 2);
        for (qint64 i = 0; i < count && dir + 2 + 12 * i + 12 <= b_.size(); ++i) {
            const qint64 at = dir + 2 + 12 * i;
            if (u(at, 2) == tag)
                return {uint16_t(u(at + 2, 2)), u(at + 8, 4)};
        }
        return {};
    }

private:
    const QByteArray& b_;
    bool little_;
};

bool isLongPointer(const HandEntry& e) {
    return e.type == 4 || e.type == 13;
}

// libtiff's warnings about the file (a pointer of a type it does not take
// among them).
QString tiffinfoWarnings(const QString& path) {
    QProcess p;
    p.start("tiffinfo", {path});
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
}

// The strip as libtiff reads it, as stored.
QByteArray rawStrip(const QString& path) {
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tiff)
        return {};
    QByteArray out(64, '\0');
    const tmsize_t n = TIFFReadRawStrip(tiff, 0, out.data(), out.size());
    TIFFClose(tiff);
    out.resize(n < 0 ? 0 : n);
    return out;
}

// The tags exiftool reads from the directories the pointers lead to.
QMap<QString, QString> pointedAt(const QMap<QString, QString>& tags) {
    QMap<QString, QString> out;
    for (auto it = tags.begin(); it != tags.end(); ++it)
        if (it.key().startsWith("ExifIFD:") || it.key().startsWith("GPS:") ||
            it.key().startsWith("InteropIFD:"))
            out.insert(it.key(), it.value());
    return out;
}

TEST(ExifPointerTypes, DateIsSetInATiffWhosePointersHaveTheWrongType) {
    if (!test::haveExiftool() || QStandardPaths::findExecutable("tiffinfo").isEmpty())
        GTEST_SKIP() << "exiftool or tiffinfo is not installed";
    const struct {
        const char* name;
        Pointer kind;
        bool little;
        bool followed; // the pointers lead to their directories
        bool shown;    // exiftool shows the Exif directory
    } cases[] = {
        {"short-le.tif", Pointer::Short, true, true, true},
        {"short-be.tif", Pointer::Short, false, true, true},
        {"slong-be.tif", Pointer::Slong, false, true, true},
        // The first of several numbers leads (exiftool shows the GPS).
        {"two-longs-le.tif", Pointer::TwoLongs, true, true, false},
        {"ascii-le.tif", Pointer::Ascii, true, false, false},
        {"undefined-be.tif", Pointer::Undefined, false, false, false},
        {"rational-le.tif", Pointer::Rational, true, false, false},
        {"short-past-the-end-be.tif", Pointer::ShortPastTheEnd, false, false, false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        test::writeFile(path, photo(c.kind, c.little));
        const QMap<QString, QString> before = test::tagsOf(path);
        // The fixture is read as meant.
        ASSERT_EQ(before.contains("ExifIFD:ExposureTime"), c.shown);
        const QSet<QString> warned = test::warnings(path);

        ImageBox box;
        box.LoadFromFile(path);
        ASSERT_TRUE(box.SetExifAttribute("DateTimeOriginal", kNewDate));
        try {
            box.SaveJpegMetadata(path);
        } catch (const AppError& e) {
            ADD_FAILURE() << "refused: " << e.description().toStdString();
            continue;
        }

        const QMap<QString, QString> after = test::tagsOf(path);
        EXPECT_EQ(after.value("ExifIFD:DateTimeOriginal").toStdString(), kNewDate);
        EXPECT_FALSE(test::exiftool({"-a", "-G1", "-s", path}).contains(kOldDate));
        // Whatever a reader found where the pointers led stays, the date aside.
        const QMap<QString, QString> shown = pointedAt(before);
        for (auto it = shown.begin(); it != shown.end(); ++it)
            if (it.key() != "ExifIFD:DateTimeOriginal") {
                EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString())
                    << it.key().toStdString();
            }
        if (c.followed) {
            for (const char* key :
                 {"ExifIFD:ExposureTime", "GPS:GPSLatitude", "InteropIFD:InteropIndex"})
                EXPECT_TRUE(after.contains(key)) << key;
            // The old date's bytes were its directory's value, now cleared.
            EXPECT_FALSE(test::readFile(path).contains(kOldDate));
        } else {
            // A new Exif directory, with what every one carries.
            EXPECT_TRUE(after.contains("ExifIFD:ExifVersion"));
            EXPECT_FALSE(after.contains("GPS:GPSLatitude"));
        }
        QSet<QString> added = test::warnings(path) - warned;
        // Revealed, not added: an interoperability directory is one exiftool
        // calls out of place in a TIFF, as any reader finding it would.
        if (!c.shown)
            added.remove("[minor] InteropIFD tag 0x0001 InteropIndex is not allowed in TIFF");
        EXPECT_TRUE(added.isEmpty()) << QStringList(added.values()).join("; ").toStdString();
        // The pointers are stated as written: libtiff takes them, and each is
        // a LONG (or IFD) read by hand.
        EXPECT_FALSE(tiffinfoWarnings(path).contains("Incompatible type"))
            << tiffinfoWarnings(path).toStdString();
        const QByteArray bytes = test::readFile(path);
        const HandReader hand(bytes);
        const qint64 first = hand.u(4, 4);
        const HandEntry exif = hand.entry(first, kExifPointer);
        EXPECT_TRUE(isLongPointer(exif)) << exif.type;
        if (c.followed) {
            EXPECT_TRUE(isLongPointer(hand.entry(first, kGpsPointer)));
            EXPECT_TRUE(isLongPointer(hand.entry(exif.field, kInteropPointer)));
        } else {
            EXPECT_EQ(hand.entry(first, kGpsPointer).type, 0);
        }
        // The image data is as it was.
        EXPECT_EQ(rawStrip(path), kStrip);
    }
}

// A photo saved to new files from a TIFF whose pointers are SHORTs takes what
// they lead to along, as any reader shows it, with pointers of the right type.
TEST(ExifPointerTypes, SavesCarryWhatPointersOfTheWrongTypeLeadTo) {
    if (!test::haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath("short-be.tif");
    test::writeFile(source, photo(Pointer::Short, false));
    ImageBox box;
    box.LoadFromFile(source);
    for (const char* name : {"saved.tif", "saved.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        box.SaveToFile(path);
        const QMap<QString, QString> tags = test::tagsOf(path);
        EXPECT_EQ(tags.value("ExifIFD:DateTimeOriginal").toStdString(), kOldDate);
        EXPECT_EQ(tags.value("ExifIFD:FocalLength").toStdString(), "35");
        EXPECT_EQ(tags.value("GPS:GPSLatitudeRef").toStdString(), "N");
        EXPECT_EQ(tags.value("InteropIFD:InteropIndex").toStdString(), "R98");
        const QSet<QString> warned = test::warnings(path);
        for (const QString& w : warned)
            EXPECT_FALSE(w.contains("format", Qt::CaseInsensitive)) << w.toStdString();
    }
}

} // namespace
} // namespace picbasket
