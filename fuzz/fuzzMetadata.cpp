#include "core/AppError.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "platform/imagebox/ImageBox.h"
#include "platform/imagebox/meta/JpegSegments.h"
#include "platform/imagebox/meta/MakerNote.h"
#include "platform/imagebox/meta/MetadataReadBack.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <map>
#include <set>

// The metadata readers and writers on arbitrary files. The first byte chooses
// what the rest is ((byte % 5): a ".jpg", ".tif", ".psd" or ".png" image read
// with its EXIF and IPTC, or an IPTC ".ffo" file read onto a small image) and
// the file written ((byte / 5) % 2: ".jpg" or ".tif", the latter through our
// patch of the first TIFF directory). Every EXIF entry and IPTC text is read,
// a caption is set, the image saved and read again, and the caption written
// into the input file in place as the metadata commands do. Properties: the
// caption survives the save, the in-place write and an ".ffo" round trip, and
// an Artist set afterwards survives its in-place write; every in-place write
// (a caption, an Artist set and deleted, the keywords cleared, all IPTC
// deleted) into a JPEG, TIFF or PSD that reports success keeps what it did not
// edit, by the writer's own read-back and by Exiv2's reading of the file
// before and after, and Exiv2 finds no old value of the edited tag;
// a JPEG's maker note saved as TIFF stands there byte for byte unless the save
// names it left out.
namespace picbasket::fuzz {

namespace {

const QString caption = QStringLiteral("fuzz caption");

void loadInput(ImageBox& box, uint8_t choice, const QByteArray& bytes) {
    static const char* const extensions[] = {"jpg", "tif", "psd", "png", "ffo"};
    const int kind = choice % 5;
    const QString path = writeFuzzFile(QStringLiteral("meta.") + extensions[kind], bytes);
    if (kind < 4) {
        box.LoadFromFile(path);
        return;
    }
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::gray);
    box.setImage(small);
    box.LoadIptcFromFile(path);
}

void readEverything(const ImageBox& box) {
    for (int i = 0; i < box.ExifCount(); ++i) {
        (void)box.ExifNameByIndex(i);
        (void)box.ExifValueByIndex(i);
    }
    (void)box.IptcKeywords();
    (void)box.IptcHeadline();
    (void)box.IptcDateCreated();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Readings = std::map<std::string, std::vector<std::string>>;

// Exiv2's reading of the EXIF and IPTC of the bytes, each tag's values by key,
// but the offsets and pointers a writer may move and the blocks read as IPTC. False when Exiv2 cannot read
// them whole.
bool exiv2Readings(const QByteArray& bytes, Readings& out) {
    static const std::set<std::string> offsets = {"Exif.Image.ExifTag",
                                                  "Exif.Image.GPSTag",
                                                  "Exif.Photo.InteroperabilityTag",
                                                  "Exif.Thumbnail.JPEGInterchangeFormat",
                                                  "Exif.Image.JPEGInterchangeFormat",
                                                  "Exif.Thumbnail.StripOffsets",
                                                  "Exif.MakerNote.Offset",
                                                  "Exif.Image.StripOffsets",
                                                  // a TIFF's IPTC and resources, read as IPTC
                                                  "Exif.Image.IPTCNAA",
                                                  "Exif.Image.ImageResources"};
    static const std::set<std::string> groups = {"Image", "Photo", "GPSInfo", "Iop", "Thumbnail"};
    try {
        auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
        image->readMetadata();
        for (const Exiv2::Exifdatum& d : image->exifData())
            if ((groups.count(d.groupName()) || d.key() == "Exif.Photo.MakerNote") &&
                !offsets.count(d.key()))
                out[d.key()].push_back(d.toString());
        for (const Exiv2::Iptcdatum& d : image->iptcData())
            out[d.key()].push_back(d.toString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether after is before with parts cut out (white space aside: what is cut
// from a packet that keeps its length goes to its padding).
bool isCutFrom(const QByteArray& before, const QByteArray& after) {
    qint64 at = 0;
    for (const char c : after) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        at = before.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// What an in-place write that reported success must have kept: every item but
// the edited ones, in JPEG, PSD and TIFF files alike. A TIFF's resources lose
// the copies of what its own tags hold. The XMP may lose the properties that
// repeated an edited value, and nothing else may change in it.
void checkKept(const QByteArray& before, const QString& path, const QString& editedKey,
               const std::string& editedTag) {
    const QByteArray after = contents(path);
    readback::Allowance allowed;
    allowed.allow(editedKey).allow("photoshop/0x0425");
    if (!before.startsWith("\xFF\xD8") && !before.startsWith("8BPS"))
        allowed.allow("photoshop/0x0404").allow("photoshop/0x0422").allow("photoshop/0x0423")
            .allow("photoshop/0x0424");
    const auto xmpBefore = readback::inventoryOfFile(before).items;
    const auto xmpAfter = readback::inventoryOfFile(after).items;
    if (xmpBefore.count("xmp") && xmpAfter.count("xmp")) {
        fuzzCheck(isCutFrom(xmpBefore.at("xmp"), xmpAfter.at("xmp")),
                  "an in-place write changed the XMP otherwise than by taking copies out");
        allowed.allow("xmp");
    }
    const QStringList lost = readback::lostItems(readback::inventoryOfFile(before),
                                                 readback::inventoryOfFile(after), allowed);
    if (!lost.isEmpty())
        std::fprintf(stderr, "lost: %s\n", lost.join(", ").toUtf8().constData());
    fuzzCheck(lost.isEmpty(), "an in-place write lost an item it did not edit");
    Readings was, is;
    if (!exiv2Readings(before, was) || !exiv2Readings(after, is))
        return;
    // Exiv2 takes entries for a thumbnail directory where a sound reader sees
    // none (one that starts inside the first directory); such a directory is
    // dropped by the writers.
    const auto items = readback::inventoryOfFile(before).items;
    const bool soundThumbnail = std::any_of(items.begin(), items.end(), [](const auto& i) {
        return i.first.startsWith("exif/IFD1/") || i.first == "exif/thumbnail";
    });
    for (const auto& [key, values] : was) {
        if (key == editedTag || key == "Iptc.Envelope.CharacterSet" ||
            key == "Iptc.Application2.RecordVersion" ||
            (!soundThumbnail && key.rfind("Exif.Thumbnail.", 0) == 0))
            continue;
        if (!is.count(key) || is.at(key) != values)
            std::fprintf(stderr, "%s: %s -> %s\n", key.c_str(), values.front().c_str(),
                         is.count(key) ? is.at(key).front().c_str() : "(none)");
        fuzzCheck(is.count(key) && is.at(key) == values,
                  "an in-place write changed a tag it did not edit (as Exiv2 reads it)");
    }
}

// After an in-place write that deleted or set a tag, Exiv2 reads no other
// value of it anywhere in the file: gone when deleted, the new one when set.
void checkOnlyNewValue(const QString& path, const std::string& tag,
                       const std::vector<std::string>& expected) {
    Readings is;
    if (!exiv2Readings(contents(path), is))
        return;
    const auto it = is.find(tag);
    fuzzCheck(expected.empty() ? it == is.end() : (it != is.end() && it->second == expected),
              "an in-place write left an old value of the tag it edited");
}

// One in-place write as the metadata commands make it, held to what it must
// keep and what it must change. A refusal leaves the file as it was.
void writeInPlace(ImageBox& box, const QString& path, const QString& editedKey,
                  const std::string& editedTag, const std::vector<std::string>& expected) {
    const QByteArray before = contents(path);
    try {
        box.SaveJpegMetadata(path);
    } catch (const AppError&) {
        fuzzCheck(contents(path) == before, "a refused in-place write changed the file");
        throw;
    }
    checkKept(before, path, editedKey, editedTag);
    checkOnlyNewValue(path, editedTag, expected);
}

// The note of a JPEG saved as TIFF keeps its bytes and its offset: the JPEG's
// EXIF block leads the TIFF.
void checkNoteOfTiffSave(const ImageBox& box, const QByteArray& input, const QString& out) {
    QByteArray exif;
    try {
        exif = jpegsegments::contentOf(input, jpegsegments::Kind::Exif);
    } catch (const AppError&) {
        return;
    }
    const makernote::Note before = makernote::find(exif, QString());
    if (before.isEmpty() || !box.MetadataLeftOut().isEmpty())
        return;
    const makernote::Note after = makernote::find(contents(out), QString());
    fuzzCheck(after.bytes == before.bytes && after.offset == before.offset,
              "a maker note saved into a TIFF is changed or moved without a word");
}

void checkSavedCaption(ImageBox& box, uint8_t choice, const QByteArray& input) {
    const QString out =
        fuzzFolder() + ((choice / 5) % 2 ? QStringLiteral("/out.tif") : QStringLiteral("/out.jpg"));
    box.SaveToFile(out);
    if (choice % 5 == 0 && (choice / 5) % 2)
        checkNoteOfTiffSave(box, input, out);
    ImageBox again;
    again.LoadFromFile(out);
    fuzzCheck(again.IptcCaption() == caption, "the caption is lost when the image is saved");

    if (choice % 5 < 3) {
        static const char* const extensions[] = {"jpg", "tif", "psd"};
        const QString inPlace = fuzzFolder() + QStringLiteral("/meta.") + extensions[choice % 5];
        // The file's own keywords cleared first, while they may be all its
        // application record holds.
        try {
            ImageBox fresh;
            fresh.LoadFromFile(inPlace);
            fresh.ClearIptcKeywords();
            writeInPlace(fresh, inPlace, "iptc/2:25", "Iptc.Application2.Keywords", {});
        } catch (const AppError&) {
        }
        writeInPlace(box, inPlace, "iptc/2:120", "Iptc.Application2.Caption",
                     {caption.toStdString()});
        ImageBox edited;
        edited.LoadFromFile(inPlace);
        fuzzCheck(edited.IptcCaption() == caption, "the caption is lost when written in place");
        // An EXIF edit in place patches the EXIF block the file has; a delete
        // leaves no value of the tag.
        if (edited.SetExifAttribute(QStringLiteral("Artist"), QStringLiteral("fuzz"))) {
            writeInPlace(edited, inPlace, "exif/IFD0/0x013b", "Exif.Image.Artist", {"fuzz"});
            ImageBox exifEdited;
            exifEdited.LoadFromFile(inPlace);
            fuzzCheck(exifEdited.ExifValueByName(QStringLiteral("Artist")) == "fuzz",
                      "an EXIF edit is lost when written in place");
            if (exifEdited.DeleteExifAttribute(QStringLiteral("Artist")))
                writeInPlace(exifEdited, inPlace, "exif/IFD0/0x013b", "Exif.Image.Artist", {});
        }
        // Clearing the keywords clears them only; deleting all IPTC leaves none.
        ImageBox cleared;
        cleared.LoadFromFile(inPlace);
        cleared.ClearIptcKeywords();
        writeInPlace(cleared, inPlace, "iptc/2:25", "Iptc.Application2.Keywords", {});
        cleared.DeleteAllIptc();
        cleared.SaveJpegMetadata(inPlace);
        Readings is;
        if (exiv2Readings(contents(inPlace), is))
            fuzzCheck(std::none_of(is.begin(), is.end(),
                                   [](const auto& r) { return r.first.rfind("Iptc.", 0) == 0; }),
                      "deleting all IPTC left some");
    }

    const QString ffo = fuzzFolder() + QStringLiteral("/out.ffo");
    box.SaveIptcToFile(ffo);
    again.DeleteAllIptc();
    again.LoadIptcFromFile(ffo);
    fuzzCheck(again.IptcCaption() == caption, "the caption is lost in an \".ffo\" round trip");
}

} // namespace

int fuzzMetadata(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    ensureFuzzEnvironment();
    ImageBox box;
    const QByteArray input = fuzzBytes(data + 1, size - 1);
    try {
        loadInput(box, data[0], input);
    } catch (const AppError&) {
        return 0;
    }
    if (!box.HasImage() || qint64(box.ImageWidth()) * box.ImageHeight() > 1 << 20)
        return 0;
    readEverything(box);
    box.setIptcCaption(caption);
    try {
        checkSavedCaption(box, data[0], input);
    } catch (const AppError&) {
        // A refusal to write what was read is reported to the user, not lost.
    }
    return 0;
}

} // namespace picbasket::fuzz
