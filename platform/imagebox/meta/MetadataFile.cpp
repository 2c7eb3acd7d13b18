#include "platform/imagebox/meta/MetadataFile.h"

#include "core/AppError.h"
#include "core/RegularFile.h"
#include "platform/imagebox/meta/ExifBlock.h"
#include "platform/imagebox/meta/ExifPatch.h"
#include "platform/imagebox/meta/ExifNameTable.h"
#include "platform/imagebox/meta/IptcText.h"
#include "platform/imagebox/meta/JpegSegments.h"
#include "platform/imagebox/meta/MetadataReadBack.h"
#include "platform/imagebox/meta/PhotoshopResources.h"
#include "platform/imagebox/meta/TiffMetadataPatch.h"
#include "platform/imagebox/meta/TiffMetadataView.h"
#include "platform/imagebox/meta/TiffStructure.h"
#include "platform/imagebox/meta/XmpMirrors.h"
#include "platform/imagebox/WholeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>

namespace picbasket::metadatafile {

namespace {

constexpr uint16_t kPsdExifResource = 0x0422;
constexpr uint16_t kPsdIccResource = 0x040F;

// Files are rewritten in memory; beyond this size that is refused.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

using ImagePtr = std::unique_ptr<Exiv2::Image>;

[[noreturn]] void fail(const QString& path, const QString& why) {
    raiseError(err::Unexpected,
               QStringLiteral("Cannot write metadata into \"%1\": %2").arg(path, why));
}

// Exiv2 reports harmless oddities of files on stderr; real failures reach us as
// exceptions, so only its errors are let through.
void quietenLibrary() {
    static const bool done = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
        return true;
    }();
    (void)done;
}

bool isReadableType(int type) {
    return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::tiff ||
           type == Exiv2::ImageType::psd || type == Exiv2::ImageType::png;
}

// What the image box keeps of a file's EXIF: the listed directories of a TIFF
// (its further directories are pages, not metadata), everything of the other
// formats (thumbnail, maker notes), never the blocks of other metadata.
void keepOwnExif(Exiv2::ExifData& exif, bool fromTiff) {
    for (auto it = exif.begin(); it != exif.end();) {
        const bool listed = exifnames::isListedGroup(it->groupName());
        const bool foreign = it->groupName() == "Image" && exifnames::isForeignBlockTag(it->tag());
        it = (foreign || (fromTiff && !listed)) ? exif.erase(it) : std::next(it);
    }
}

// EXIF to embed in a JPEG or PSD: without the pixel layout of a TIFF it may
// have come from.
Exiv2::ExifData embeddable(const Exiv2::ExifData& exif) {
    Exiv2::ExifData out = exif;
    for (auto it = out.begin(); it != out.end();) {
        const bool layout = it->groupName() == "Image" && exifnames::isImageLayoutTag(it->tag());
        it = layout ? out.erase(it) : std::next(it);
    }
    return out;
}

QByteArray readWhole(const QString& path) {
    QFile file(path);
    QString why;
    if (!openRegularFile(file, &why)) {
        fail(path, why);
    }
    if (file.size() > kMaxFileBytes) {
        fail(path, QStringLiteral("the file is larger than 1 GB"));
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) {
        fail(path, QStringLiteral("the file could not be read whole"));
    }
    return bytes;
}

// The bytes the metadata is read from: a TIFF's metadata view (its image data
// not read), every other file whole. Empty when the file cannot be read or is
// too large.
// A TIFF's metadata pointers are stated as readers follow them, so that the
// attributes read are those every reader shows, and the EXIF an edit writes
// anew holds them (the view is patched where it stands, never copied).
QByteArray readForMetadata(QFile& file) {
    const QByteArray head = file.peek(8);
    if (tiffview::isClassicTiff(head)) {
        std::optional<tiffview::View> view = tiffview::read(file.handle());
        if (!view)
            return {};
        QByteArray bytes = std::move(view->bytes);
        tiffstructure::statePointersAsFollowed(bytes);
        return bytes;
    }
    if (file.size() > kMaxFileBytes)
        return {};
    return file.readAll();
}

QByteArray bytesOf(const Exiv2::DataBuf& buf) {
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), buf.size_);
}

bool isTiffStructure(const QByteArray& bytes) {
    return bytes.startsWith("II*") || bytes.startsWith(QByteArray("MM\0*", 4));
}

QString makeOf(const Exiv2::ExifData& exif) {
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Make"));
    return it == exif.end() ? QString() : QString::fromStdString(it->toString());
}

// The JPEG's IPTC resources updated, the file's other resources kept; raises
// for resources that do not parse.
// Datasets the file's stream holds past damage are kept as their bytes after
// the new ones.
QByteArray photoshopWith(const QByteArray& resources, const Exiv2::IptcData& iptc) {
    const QByteArray old = photoshopresources::iptcOf(resources);
    const QByteArray damaged = old.mid(iptctext::wholeDatasetsLength(old));
    const QByteArray stream = iptc.empty() ? QByteArray() : bytesOf(Exiv2::IptcParser::encode(iptc));
    return photoshopresources::withIptc(resources, stream.isEmpty() ? stream : stream + damaged);
}

// The datasets before damage in a stream Exiv2 gives up on whole.
void readWholeDatasets(const QByteArray& stream, Exiv2::IptcData& iptc) {
    const qint64 whole = iptctext::wholeDatasetsLength(stream);
    if (whole == stream.size() || whole == 0)
        return;
    iptc.clear();
    if (Exiv2::IptcParser::decode(iptc, reinterpret_cast<const Exiv2::byte*>(stream.constData()),
                                  uint32_t(whole)) != 0)
        iptc.clear();
    iptctext::normalise(iptc);
}

using DatumKey = std::pair<std::string, uint16_t>;

// The first attribute of each tag the block patcher writes.
std::map<DatumKey, const Exiv2::Exifdatum*> patchable(const Exiv2::ExifData& exif) {
    std::map<DatumKey, const Exiv2::Exifdatum*> out;
    for (const Exiv2::Exifdatum& d : exif) {
        const exifnames::TagRef ref{d.groupName(), d.tag()};
        if (exifpatch::ifdOfGroup(ref.group) && !exifnames::isStructural(ref))
            out.emplace(DatumKey{ref.group, ref.tag}, &d);
    }
    return out;
}

std::optional<exifpatch::Value> encodedValue(const Exiv2::Exifdatum* d, bool little) {
    if (!d)
        return std::nullopt;
    return exifpatch::valueOf(*d, little);
}

// The attributes edited since the read: changed, added or deleted.
std::vector<exifpatch::Edit> exifEdits(const Exiv2::ExifData& before, const Exiv2::ExifData& after,
                                       bool little) {
    const auto old = patchable(before), now = patchable(after);
    std::map<DatumKey, bool> keys;
    for (const auto& [k, d] : old)
        keys[k] = true;
    for (const auto& [k, d] : now)
        keys[k] = true;
    std::vector<exifpatch::Edit> out;
    for (const auto& [k, unused] : keys) {
        const auto o = old.find(k), n = now.find(k);
        const auto was = encodedValue(o == old.end() ? nullptr : o->second, little);
        const auto is = encodedValue(n == now.end() ? nullptr : n->second, little);
        const bool same = was && is && was->type == is->type && was->count == is->count &&
                          was->bytes == is->bytes;
        if (!same)
            out.push_back({*exifpatch::ifdOfGroup(k.first), k.second, is});
    }
    return out;
}

// The readback keys of what the edits change, each with the value it must
// have afterwards.
void allowEdits(readback::Allowance& allowed, const std::vector<exifpatch::Edit>& edits,
                bool little) {
    for (const exifpatch::Edit& e : edits) {
        const QString dir = exifpatch::itemDirectory(e.ifd);
        const QString key =
            QStringLiteral("exif/%1/0x%2").arg(dir).arg(e.tag, 4, 16, QLatin1Char('0'));
        allowed.expect(key, e.value ? readback::exifValue(e.value->type, e.value->count,
                                                          e.value->bytes, little)
                                    : QByteArray());
        // A directory that could not be read is made anew for the edit.
        allowed.allow(QStringLiteral("exif/") + dir);
        // The thumbnail's directory follows the first in the text it repeats.
        if (e.ifd == exifpatch::Ifd::Image)
            allowed.allow(
                QStringLiteral("exif/IFD1/0x%1").arg(e.tag, 4, 16, QLatin1Char('0')));
    }
}

// A block the file lacks, added from what was read.
std::optional<QByteArray> addedWhereMissing(const QByteArray& inFile, const QByteArray& read) {
    if (inFile.isEmpty() && !read.isEmpty())
        return read;
    return std::nullopt;
}

// The byte order EXIF is written in: the block's read, else the file's.
bool exifIsLittle(const Blocks& blocks, const QByteArray& currentExif) {
    const QByteArray& order = isTiffStructure(blocks.exif) ? blocks.exif : currentExif;
    return !order.startsWith("MM");
}

// The EXIF block for a JPEG: the block read, patched where it stands, when
// there is one to patch; else one built from the attributes.
QByteArray exifBlockFor(const Exiv2::ExifData& exif, const Blocks& blocks, const Changes& changes,
                        const QByteArray& currentExif, const QSize& pixels) {
    if (exif.empty())
        return {};
    const bool little = exifIsLittle(blocks, currentExif);
    if (isTiffStructure(blocks.exif)) {
        try {
            return exifpatch::apply(blocks.exif, exifEdits(blocks.exifAsRead, exif, little),
                                    {pixels, changes.thumbnail});
        } catch (const AppError& e) {
            // Too large is too large whichever way the block is made; a block
            // that cannot be patched is made anew, and the read-back says what
            // that would lose.
            if (exifpatch::isTooLarge(e))
                throw;
        } catch (const Exiv2::AnyError&) {
        }
    }
    const QByteArray source = isTiffStructure(blocks.exif) ? blocks.exif : QByteArray();
    return exifblock::build(embeddable(exif), blocks.makerNote, source, changes.thumbnail, little,
                            pixels);
}

// A JPEG just written from the picture keeps the camera's CIFF block: its
// records count their offsets from the block itself, so it goes in as it was,
// after the JFIF segment.
QByteArray withCiff(const QByteArray& jpeg, const QByteArray& ciff) {
    if (ciff.isEmpty() || ciff.size() > 65533 || !readback::blocksOfFile(jpeg).ciff.isEmpty())
        return jpeg;
    qint64 at = 2;
    if (jpeg.size() >= 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at += 2 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    QByteArray segment("\xFF\xE0", 2);
    segment.append(char((ciff.size() + 2) >> 8)).append(char((ciff.size() + 2) & 0xFF));
    return jpeg.left(at) + segment + ciff + jpeg.mid(at);
}

// Where a JPEG's JFIF header states its resolution: the unit byte (1 dots
// per inch, 2 per centimetre) and the two 16-bit densities after it; -1 for
// a file that starts with no JFIF segment.
qint64 jfifUnitAt(const QByteArray& jpeg) {
    if (jpeg.size() < 18 || jpeg.mid(2, 2) != "\xFF\xE0" ||
        jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return -1;
    return 13;
}

double rationalOf(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() < 1)
        return 0;
    const Exiv2::Rational r = it->toRational(0);
    return r.second > 0 && r.first > 0 ? double(r.first) / r.second : 0;
}

// A JPEG states one resolution in all its blocks. EXIF written anew, or into a
// file just written, without one takes the JFIF header's (a TIFF's picture, an
// old camera's photo).
Exiv2::ExifData withJfifResolution(const Exiv2::ExifData& exif, const QByteArray& jpeg) {
    const qint64 at = jfifUnitAt(jpeg);
    if (exif.empty() || at < 0 || rationalOf(exif, "Exif.Image.XResolution") > 0 ||
        rationalOf(exif, "Exif.Image.YResolution") > 0)
        return exif;
    const int unit = uchar(jpeg[at]);
    const uint32_t x = uchar(jpeg[at + 1]) << 8 | uchar(jpeg[at + 2]);
    const uint32_t y = uchar(jpeg[at + 3]) << 8 | uchar(jpeg[at + 4]);
    if ((unit != 1 && unit != 2) || x == 0 || y == 0)
        return exif;
    Exiv2::ExifData out = exif;
    Exiv2::URationalValue xValue, yValue;
    xValue.value_.push_back({x, 1});
    yValue.value_.push_back({y, 1});
    Exiv2::UShortValue unitValue;
    unitValue.value_.push_back(uint16_t(unit + 1)); // EXIF counts inches as 2, centimetres as 3
    out["Exif.Image.XResolution"].setValue(&xValue);
    out["Exif.Image.YResolution"].setValue(&yValue);
    out["Exif.Image.ResolutionUnit"].setValue(&unitValue);
    return out;
}

// A JPEG just written from the picture: its JFIF header states the EXIF's
// resolution where the EXIF states one the header can hold.
QByteArray jfifWithResolutionOf(QByteArray jpeg, const Exiv2::ExifData& exif) {
    const qint64 at = jfifUnitAt(jpeg);
    const double x = rationalOf(exif, "Exif.Image.XResolution");
    const double y = rationalOf(exif, "Exif.Image.YResolution");
    if (at < 0 || x <= 0 || y <= 0 || x > 65535 || y > 65535)
        return jpeg;
    const auto unitIt = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    const long unit = unitIt == exif.end() || unitIt->count() < 1 ? 2 : unitIt->toLong(0);
    if (unit != 2 && unit != 3)
        return jpeg;
    const auto xDensity = uint16_t(std::lround(x)), yDensity = uint16_t(std::lround(y));
    if (xDensity == 0 || yDensity == 0)
        return jpeg;
    jpeg[at] = char(unit - 1);
    jpeg[at + 1] = char(xDensity >> 8);
    jpeg[at + 2] = char(xDensity & 0xFF);
    jpeg[at + 3] = char(yDensity >> 8);
    jpeg[at + 4] = char(yDensity & 0xFF);
    return jpeg;
}

namespace ts = tiffstructure;

// A resolution as the EXIF states it: x and y in its unit (2 inches, 3
// centimetres).
struct Resolution {
    double x = 0, y = 0;
    long unit = 2;
    double xDpi() const { return unit == 3 ? x * 2.54 : x; }
    double yDpi() const { return unit == 3 ? y * 2.54 : y; }
};

std::optional<Resolution> exifResolution(const Exiv2::ExifData& exif) {
    const double x = rationalOf(exif, "Exif.Image.XResolution");
    const double y = rationalOf(exif, "Exif.Image.YResolution");
    const auto unitIt = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    const long unit = unitIt == exif.end() || unitIt->count() < 1 ? 2 : unitIt->toLong(0);
    if (x <= 0 || y <= 0 || (unit != 2 && unit != 3))
        return std::nullopt;
    return Resolution{x, y, unit};
}

bool statesResolution(const Exiv2::ExifData& exif) {
    return exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution")) != exif.end() &&
           exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution")) != exif.end();
}

std::optional<Resolution> jfifResolution(const QByteArray& jpeg) {
    const qint64 at = jfifUnitAt(jpeg);
    if (at < 0)
        return std::nullopt;
    const int unit = uchar(jpeg[at]);
    const uint32_t x = uchar(jpeg[at + 1]) << 8 | uchar(jpeg[at + 2]);
    const uint32_t y = uchar(jpeg[at + 3]) << 8 | uchar(jpeg[at + 4]);
    if ((unit != 1 && unit != 2) || x == 0 || y == 0)
        return std::nullopt;
    return Resolution{double(x), double(y), unit + 1};
}

// The resolution and the size a TIFF structure's first directory states (a
// TIFF without a unit counts in inches).
std::optional<Resolution> tiffResolution(const QByteArray& tiff) {
    try {
        const ts::Reader r(tiff, tiff.startsWith("II"));
        const qint64 first = r.u32(4);
        const auto rational = [&](uint16_t tag) -> double {
            const qint64 e = ts::entryAt(r, first, tag);
            if (e < 0 || r.u16(e + 2) != 5)
                return 0;
            const qint64 at = r.u32(e + 8);
            const double denominator = r.u32(at + 4);
            return denominator > 0 ? r.u32(at) / denominator : 0;
        };
        const qint64 unitAt = ts::entryAt(r, first, 296);
        const long unit = unitAt < 0 ? 2 : r.u16(unitAt + 8);
        const double x = rational(282), y = rational(283);
        if (x <= 0 || y <= 0 || (unit != 2 && unit != 3))
            return std::nullopt;
        return Resolution{x, y, unit};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QSize tiffSize(const QByteArray& tiff) {
    try {
        const ts::Reader r(tiff, tiff.startsWith("II"));
        const qint64 first = r.u32(4);
        const auto number = [&](uint16_t tag) -> int {
            const qint64 e = ts::entryAt(r, first, tag);
            if (e < 0)
                return 0;
            return int(r.u16(e + 2) == 3 ? r.u16(e + 8) : r.u32(e + 8));
        };
        return QSize(number(256), number(257));
    } catch (const std::exception&) {
        return {};
    }
}

bool resolutionEdited(const Exiv2::ExifData& before, const Exiv2::ExifData& after) {
    for (const char* key :
         {"Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit"}) {
        const auto a = before.findKey(Exiv2::ExifKey(key));
        const auto b = after.findKey(Exiv2::ExifKey(key));
        if ((a == before.end()) != (b == after.end()) ||
            (a != before.end() && a->toString() != b->toString()))
            return true;
    }
    return false;
}

// A number as XMP writes one: "72", "72.0", "720000/10000".
bool sameNumber(const QString& text, double value) {
    bool ok = false;
    double parsed = 0;
    if (text.contains(QLatin1Char('/'))) {
        bool okDenominator = false;
        const double denominator = text.section('/', 1).toDouble(&okDenominator);
        parsed = text.section('/', 0, 0).toDouble(&ok) / denominator;
        ok = ok && okDenominator && denominator != 0;
    } else {
        parsed = text.toDouble(&ok);
    }
    return ok && std::abs(parsed - value) <= 1e-3 * std::max(1.0, std::abs(value));
}

// What a write brings in step with the metadata it writes, in the blocks
// that repeat it: the XMP packet loses the copies of what was edited (and, in
// a file just written from the picture, of what that file states of its own
// and the packet states otherwise), and the Photoshop resolution resource
// states the file's resolution.
class InStep {
public:
    // The copies of what the write changes, found only when there is a
    // packet to take them out of (comparing tens of thousands of keywords
    // is not free).
    std::function<xmpmirrors::Rule()> editedCopies;
    std::optional<Resolution> resolution;
    bool inPlace = true;
    QString path;
    bool xmpEdited = false;       // copies taken out of a packet that reads
    bool xmpLeftOut = false;      // a packet that does not read, left out of a new file
    bool resourcesEdited = false; // the resolution or the XMP among the resources

    // A packet that cannot be read and may hold a copy refuses an edit in
    // place; a file just written from the picture goes without it, and the
    // save names it as left out.
    QByteArray xmp(const QByteArray& packet) {
        if (packet.isEmpty())
            return packet;
        const xmpmirrors::Result r = xmpmirrors::apply(packet, rule());
        if (!r.readable && r.mayHoldDropped) {
            if (inPlace)
                raiseError(err::Unexpected,
                           QStringLiteral("\"%1\" was left as it was: its XMP data cannot be "
                                          "read, and the copy it may hold of the values "
                                          "edited would stay behind.")
                               .arg(QFileInfo(path).fileName()));
            xmpLeftOut = true;
            return {};
        }
        xmpEdited = xmpEdited || r.changed;
        return r.packet;
    }

    QByteArray resources(const QByteArray& resources) {
        namespace ps = photoshopresources;
        qint64 damagedAt = -1;
        QByteArray out = resources;
        bool resolutionSeen = false, xmpSeen = false;
        for (const ps::Listed& r : ps::list(resources, damagedAt)) {
            QByteArray now = r.value;
            if (r.id == ps::kResolutionResource && !resolutionSeen) {
                resolutionSeen = true;
                if (resolution)
                    now = ps::resolutionValue(r.value, resolution->xDpi(), resolution->yDpi());
            } else if (r.id == ps::kXmpResource && !xmpSeen) {
                xmpSeen = true;
                now = xmp(r.value);
            }
            if (now != r.value) {
                out = ps::withResource(out, r.id, now);
                resourcesEdited = true;
            }
        }
        return out;
    }

    // What the read-back lets this change.
    void allowIn(readback::Allowance& allowed) const {
        if (xmpEdited)
            allowed.allow(QStringLiteral("xmp"));
        if (resourcesEdited)
            allowed.allowPrefix(QStringLiteral("photoshop/0x03ed"))
                .allowPrefix(QStringLiteral("photoshop/0x0424"));
    }

    // A file just written from the picture states its orientation (upright),
    // resolution and size of its own: the packet's copies stay only where
    // they agree.
    void describePicture(const std::optional<Resolution>& stated, const QSize& size) {
        resolution = stated;
        xmpmirrors::Rule& rule = picture_;
        const auto one = [](uint16_t tag) { return xmpmirrors::ofExif("Image", tag); };
        for (const auto& m : one(274))
            rule.keepIf[m] = [](const QString& t) { return t == QStringLiteral("1"); };
        if (stated) {
            const std::vector<xmpmirrors::Property> r = one(282); // x, y, unit
            const Resolution res = *stated;
            rule.keepIf[r[0]] = [res](const QString& t) { return sameNumber(t, res.x); };
            rule.keepIf[r[1]] = [res](const QString& t) { return sameNumber(t, res.y); };
            rule.keepIf[r[2]] = [res](const QString& t) { return sameNumber(t, res.unit); };
        }
        if (size.isValid()) {
            const auto is = [](int n) {
                return [n](const QString& t) { return sameNumber(t, n); };
            };
            for (const auto& m : one(256))
                rule.keepIf[m] = is(size.width());
            for (const auto& m : one(257))
                rule.keepIf[m] = is(size.height());
            for (const auto& m : xmpmirrors::ofExif("Photo", 0xA002))
                rule.keepIf[m] = is(size.width());
            for (const auto& m : xmpmirrors::ofExif("Photo", 0xA003))
                rule.keepIf[m] = is(size.height());
        }
    }

private:
    const xmpmirrors::Rule& rule() {
        if (!rule_) {
            rule_ = editedCopies ? editedCopies() : xmpmirrors::Rule();
            rule_->keepIf.insert(picture_.keepIf.begin(), picture_.keepIf.end());
        }
        return *rule_;
    }

    xmpmirrors::Rule picture_;
    std::optional<xmpmirrors::Rule> rule_;
};

QByteArray jpegWith(const QByteArray& bytes, const Exiv2::ExifData& exifGiven,
                    const Exiv2::IptcData& iptc, const Blocks& blocks, const Changes& changes,
                    InStep& step) {
    namespace js = jpegsegments;
    // An edit of a block the file holds changes only what was edited.
    const bool blockMadeHere = !isTiffStructure(blocks.exif);
    const Exiv2::ExifData exif = blockMadeHere ? withJfifResolution(exifGiven, bytes) : exifGiven;
    js::Blocks out;
    const QByteArray currentExif = js::contentOf(bytes, js::Kind::Exif);
    if (changes.exif || changes.thumbnail || currentExif != blocks.exif)
        out.exif = exifBlockFor(exif, blocks, changes, currentExif, js::frameSize(bytes));
    QByteArray currentPhotoshop = js::contentOf(bytes, js::Kind::Photoshop);
    const QByteArray photoshopInFile = currentPhotoshop;
    // A file just written from the picture gets the resources it came with.
    const bool newFile = changes.thumbnail.has_value();
    if (newFile && currentPhotoshop.isEmpty())
        currentPhotoshop = photoshopresources::forNewPicture(blocks.photoshop);
    if (changes.iptc || currentPhotoshop != blocks.photoshop)
        out.photoshop = photoshopWith(currentPhotoshop, iptc);
    // The JFIF header follows the EXIF's resolution (below), so the file's
    // resolution is the EXIF's where it states one.
    const bool resolutionChanged = changes.exif && resolutionEdited(blocks.exifAsRead, exif);
    const std::optional<Resolution> stated = exifResolution(exif) ? exifResolution(exif)
                                                                  : jfifResolution(bytes);
    if (newFile)
        step.describePicture(stated, js::frameSize(bytes));
    else if (resolutionChanged)
        step.resolution = stated;
    const QByteArray photoshopNow = out.photoshop ? *out.photoshop : photoshopInFile;
    const QByteArray photoshopInStep = step.resources(photoshopNow);
    if (photoshopInStep != photoshopNow)
        out.photoshop = photoshopInStep;
    const QByteArray currentXmp = js::contentOf(bytes, js::Kind::Xmp);
    const QByteArray xmpInStep = step.xmp(currentXmp.isEmpty() ? blocks.xmp : currentXmp);
    if (xmpInStep != currentXmp)
        out.xmp = xmpInStep;
    out.icc = addedWhereMissing(js::contentOf(bytes, js::Kind::Icc), blocks.icc);
    const QByteArray written = js::withBlocks(bytes, out);
    if (newFile)
        return withCiff(jfifWithResolutionOf(written, exif), blocks.ciff);
    return resolutionChanged ? jfifWithResolutionOf(written, exif) : written;
}

// What a file just written from the picture lost of the metadata it came
// with, each item named once.
QStringList leftOutOfSave(const QByteArray& written, const Exiv2::ExifData& exif,
                          const Exiv2::IptcData& iptc, const Blocks& blocks, const InStep& step) {
    readback::Blocks source;
    source.exif = blocks.exif;
    // Damaged resources are not written: the part that does not parse is named.
    qint64 damagedAt = -1;
    photoshopresources::list(blocks.photoshop, damagedAt);
    source.photoshop = photoshopresources::forNewPicture(blocks.photoshop) +
                       (damagedAt >= 0 ? blocks.photoshop.mid(damagedAt) : QByteArray());
    if (!iptc.empty())
        source.iptc = bytesOf(Exiv2::IptcParser::encode(iptc));
    source.xmp = blocks.xmp;
    source.icc = blocks.icc;
    source.ciff = blocks.ciff;
    const readback::Inventory before = readback::inventoryOf(source);
    readback::Allowance allowed = tiffpatch::savedItems(before, exif, !blocks.exif.startsWith("MM"));
    step.allowIn(allowed);
    const QStringList lost = readback::lostItems(before, readback::inventoryOfFile(written), allowed);
    QStringList named;
    for (const QString& key : lost)
        if (!named.contains(readback::describe(key)))
            named << readback::describe(key);
    return named;
}

uint32_t be32(const QByteArray& b, qint64 at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

QByteArray be32Bytes(uint32_t v) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
    return out;
}

// Where a PSD's image resources lie: after the 26-byte header and the colour
// mode data, a length and the resources. False when the file is too short.
bool psdResources(const QByteArray& bytes, qint64& at, qint64& length) {
    if (bytes.size() < 34 || !bytes.startsWith("8BPS"))
        return false;
    at = 30 + qint64(be32(bytes, 26));
    if (at + 4 > bytes.size())
        return false;
    length = be32(bytes, at);
    at += 4;
    return length <= bytes.size() - at;
}

// A PSD's resources rewritten: the IPTC and the EXIF resources where they
// changed, every other resource (the XMP among them), the layers and the
// pixels as they were.
QByteArray psdWith(const QString& path, const QByteArray& bytes, const Exiv2::ExifData& exif,
                   const Exiv2::IptcData& iptc, const Blocks& blocks, const Changes& changes,
                   InStep& step) {
    qint64 at = 0, length = 0;
    if (!psdResources(bytes, at, length))
        fail(path, QStringLiteral("the Photoshop file ends before its image resources"));
    QByteArray resources = bytes.mid(at, length);
    if (changes.iptc)
        resources = photoshopWith(resources, iptc);
    if (changes.exif) {
        QByteArray current;
        qint64 damagedAt = -1;
        for (const auto& r : photoshopresources::list(resources, damagedAt))
            if (r.id == kPsdExifResource && current.isEmpty())
                current = r.value;
        Changes exifOnly = changes;
        exifOnly.thumbnail.reset();
        resources = photoshopresources::withResource(
            resources, kPsdExifResource, exifBlockFor(exif, blocks, exifOnly, current, {}));
    }
    // A PSD's own resolution is its resolution resource: it takes an edited one.
    if (changes.exif && resolutionEdited(blocks.exifAsRead, exif))
        step.resolution = exifResolution(exif);
    resources = step.resources(resources);
    return bytes.left(at - 4) + be32Bytes(uint32_t(resources.size())) + resources +
           bytes.mid(at + length);
}

bool sameFile(const QString& a, const QString& b) {
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

QByteArray withMetadata(const QString& path, const QByteArray& bytes, const Exiv2::ExifData& exif,
                        const Exiv2::IptcData& iptc, const Blocks& blocks, const Changes& changes,
                        InStep& step) {
    if (bytes.startsWith(QByteArray("\xFF\x4F\xFF\x51", 4))) {
        fail(path, QStringLiteral("a raw JPEG 2000 codestream has no place for EXIF or IPTC"));
    }
    const int type = Exiv2::ImageFactory::getType(
        reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    if (type == Exiv2::ImageType::tiff) {
        const readback::Inventory before = readback::inventoryOfFile(bytes);
        // A file just written from the picture gets the resources it came with.
        tiffpatch::Extras extras;
        extras.makerNote = blocks.makerNote;
        extras.iccProfile = blocks.icc;
        extras.xmp = blocks.xmp;
        extras.photoshop = photoshopresources::forNewPicture(blocks.photoshop);
        // Metadata read from another file replaces this file's whole.
        extras.iptcChanged = changes.iptc || changes.thumbnail || !sameFile(blocks.path, path);
        const std::optional<Resolution> stated =
            statesResolution(exif) ? exifResolution(exif) : tiffResolution(bytes);
        if (changes.thumbnail)
            step.describePicture(stated, tiffSize(bytes));
        else if (changes.exif && resolutionEdited(blocks.exifAsRead, exif))
            step.resolution = stated;
        extras.xmpInStep = [&step](const QByteArray& b) { return step.xmp(b); };
        extras.resourcesInStep = [&step](const QByteArray& b) { return step.resources(b); };
        const QByteArray written =
            changes.thumbnail
                ? tiffpatch::applyToNewFile(bytes, exif, iptc, extras, blocks.exif)
                : tiffpatch::apply(bytes, exif, iptc, extras);
        readback::Allowance allowed =
            tiffpatch::editedItems(before, exif, extras.iptcChanged, bytes.startsWith("II"));
        step.allowIn(allowed);
        readback::checkBeforeReplacing(before, written, allowed);
        return written;
    }
    if (type == Exiv2::ImageType::jpeg) {
        return jpegWith(bytes, exif, iptc, blocks, changes, step);
    }
    if (type == Exiv2::ImageType::psd) {
        return psdWith(path, bytes, exif, iptc, blocks, changes, step);
    }
    fail(path, QStringLiteral("metadata can be written into JPEG, TIFF and PSD files only"));
}

void psdBlocks(const QByteArray& bytes, const Exiv2::ExifData& exif, Blocks& blocks) {
    qint64 at = 0, length = 0;
    if (!psdResources(bytes, at, length))
        return;
    blocks.photoshop = bytes.mid(at, length);
    qint64 damagedAt = -1;
    // The picture's colour profile is its profile resource: every route that
    // carries a JPEG's or TIFF's profile carries it as well.
    for (const auto& r : photoshopresources::list(blocks.photoshop, damagedAt)) {
        if (r.id == kPsdExifResource && blocks.exif.isEmpty())
            blocks.exif = r.value;
        else if (r.id == kPsdIccResource && blocks.icc.isEmpty())
            blocks.icc = r.value;
    }
    blocks.makerNote = makernote::find(blocks.exif, makeOf(exif));
}

// The blocks Exiv2 does not give as they were: a JPEG's segments, and the maker
// note with its place.
void readBlocks(const QByteArray& bytes, int type, const Exiv2::ExifData& exif, Blocks& blocks) {
    if (type == Exiv2::ImageType::jpeg) {
        namespace js = jpegsegments;
        blocks.exif = js::contentOf(bytes, js::Kind::Exif);
        blocks.photoshop = js::contentOf(bytes, js::Kind::Photoshop);
        blocks.xmp = js::contentOf(bytes, js::Kind::Xmp);
        blocks.icc = js::contentOf(bytes, js::Kind::Icc);
        blocks.thumbnail = exifblock::thumbnailOf(blocks.exif);
        blocks.makerNote = makernote::find(blocks.exif, makeOf(exif));
        blocks.ciff = readback::blocksOfFile(bytes).ciff;
    } else if (type == Exiv2::ImageType::psd) {
        psdBlocks(bytes, exif, blocks);
    } else if (type == Exiv2::ImageType::tiff) {
        blocks.makerNote = makernote::find(bytes, makeOf(exif));
        const readback::Blocks found = readback::blocksOfFile(bytes);
        blocks.iptcStream =
            found.iptc.isEmpty() ? photoshopresources::iptcOf(found.photoshop) : found.iptc;
        // Its own resources (tag 34377) go with it into a new file, as a JPEG's
        // and a PSD's do; an edit in place keeps them where they stand.
        blocks.photoshop = found.photoshop;
    }
}

using DatasetKey = std::pair<int, int>;

std::map<DatasetKey, std::vector<std::string>> datasets(const Exiv2::IptcData& iptc) {
    std::map<DatasetKey, std::vector<std::string>> out;
    for (const Exiv2::Iptcdatum& d : iptc)
        out[{d.record(), d.tag()}].push_back(d.toString());
    return out;
}

// The IPTC as it was read, decoded again from the resources read: kept so,
// holding it decoded would cost a copy of every dataset with every snapshot.
Exiv2::IptcData iptcAsRead(const Blocks& blocks) {
    const QByteArray stream = blocks.iptcStream.isEmpty()
                                  ? photoshopresources::iptcOf(blocks.photoshop)
                                  : blocks.iptcStream;
    Exiv2::IptcData iptc;
    const qint64 whole = iptctext::wholeDatasetsLength(stream);
    if (whole > 0 &&
        Exiv2::IptcParser::decode(iptc, reinterpret_cast<const Exiv2::byte*>(stream.constData()),
                                  uint32_t(whole)) != 0)
        iptc.clear();
    iptctext::normalise(iptc);
    iptctext::keepTimesAsWritten(iptc, stream);
    return iptc;
}

// The IPTC datasets whose values differ from those read.
void allowIptcEdits(readback::Allowance& allowed, const Exiv2::IptcData& before,
                    const Exiv2::IptcData& after) {
    const auto old = datasets(before), now = datasets(after);
    std::map<DatasetKey, bool> keys;
    for (const auto& [k, v] : old)
        keys[k] = true;
    for (const auto& [k, v] : now)
        keys[k] = true;
    for (const auto& [k, unused] : keys) {
        const auto o = old.find(k), n = now.find(k);
        if (o == old.end() || n == now.end() || o->second != n->second)
            allowed.allow(QStringLiteral("iptc/%1:%2").arg(k.first).arg(k.second));
    }
    allowed.allow(QStringLiteral("photoshop/0x0425"));
}

// What a file written from a new picture may leave out or change: what
// describes the old picture (its thumbnails, orientation, size and layout) and
// a maker note the save names as left out.
void allowNewPicture(readback::Allowance& allowed) {
    allowed.allow("exif/thumbnail").allowPrefix("exif/IFD1").allow("exif/IFD0/preview");
    allowed.allow("exif/makernote").allow("exif/IFD0/0x0112");
    allowed.allow("exif/Exif/0xa002").allow("exif/Exif/0xa003");
    for (uint16_t tag = 0; tag < 0xFFFF; ++tag)
        if (exifnames::isImageLayoutTag(tag))
            allowed.allow(QStringLiteral("exif/IFD0/0x%1").arg(tag, 4, 16, QLatin1Char('0')));
    allowed.allow("photoshop/0x0409").allow("photoshop/0x040c");
}

// Reads back what is about to replace the file and compares it with what it
// held (or, for a file just written from the picture, with the blocks read
// from its source): only the edited items may differ. TIFFs are checked by
// their own writer.
void checkKept(const QString& path, const QByteArray& bytes, const QByteArray& updated, const Exiv2::ExifData& exif,
               const Exiv2::IptcData& iptc, const Blocks& blocks, const Changes& changes,
               const InStep& step) {
    if (!bytes.startsWith("\xFF\xD8") && !bytes.startsWith("8BPS"))
        return;
    const bool newFile = changes.thumbnail.has_value();
    readback::Inventory before;
    if (newFile) {
        readback::Blocks source;
        source.exif = blocks.exif;
        source.photoshop = photoshopresources::forNewPicture(blocks.photoshop);
        source.xmp = blocks.xmp;
        source.icc = blocks.icc;
        before = readback::inventoryOf(source);
    } else {
        before = readback::inventoryOfFile(bytes);
    }
    readback::Allowance allowed;
    // Metadata read from another file (or from none) replaces this file's whole.
    if (!newFile && !sameFile(blocks.path, path))
        allowed.allowPrefix("exif/").allowPrefix("iptc/");
    if (changes.exif) {
        const bool little = exifIsLittle(blocks, readback::blocksOfFile(bytes).exif);
        allowEdits(allowed, exifEdits(blocks.exifAsRead, exif, little), little);
    }
    if (changes.iptc)
        allowIptcEdits(allowed, iptctext::toWritable(iptcAsRead(blocks)), iptc);
    // Deleting all of a kind deletes whatever the file holds of it.
    if (changes.iptc && iptctext::toWritable(iptc).empty())
        allowed.allowPrefix("iptc/").allowPrefix("photoshop/0x0425");
    if (changes.exif && exif.empty())
        allowed.allowPrefix("exif/");
    if (newFile)
        allowNewPicture(allowed);
    step.allowIn(allowed);
    // Named as left out by the save.
    if (step.xmpLeftOut)
        allowed.allow(QStringLiteral("xmp"));
    readback::checkBeforeReplacing(before, updated, allowed);
}

// Which XMP copies a write takes out: those of the attributes and datasets
// it changes. Metadata read from another file replaces this file's whole, so
// every copy goes.
xmpmirrors::Rule mirrorRule(const QString& path, const Exiv2::ExifData& exif,
                            const Exiv2::IptcData& writableIptc, const Blocks& blocks,
                            const Changes& changes) {
    xmpmirrors::Rule rule;
    if (!changes.thumbnail && !sameFile(blocks.path, path)) {
        rule.dropEveryMirror = true;
        return rule;
    }
    const Exiv2::IptcData before =
        changes.iptc ? iptctext::toWritable(iptcAsRead(blocks)) : Exiv2::IptcData();
    rule.drop = xmpmirrors::editedBetween(blocks.exifAsRead,
                                          changes.exif ? exif : blocks.exifAsRead, before,
                                          changes.iptc ? writableIptc : before);
    return rule;
}

// The blocks of a JPEG or PSD one at a time, each decoded on its own: what one
// block's damage costs is that block only.
bool readEachBlock(const QString& path, Exiv2::ExifData& exif, Exiv2::IptcData& iptc,
                   Blocks& blocks) {
    QFile file(path);
    if (!openRegularFile(file))
        return false;
    const QByteArray bytes = readForMetadata(file);
    const readback::Blocks found = readback::blocksOfFile(bytes);
    if (!bytes.startsWith("\xFF\xD8") && !found.psd && !found.exifIsFile)
        return false;
    try {
        if (!found.exif.isEmpty())
            Exiv2::ExifParser::decode(exif,
                                      reinterpret_cast<const Exiv2::byte*>(found.exif.constData()),
                                      uint32_t(found.exif.size()));
    } catch (const std::exception&) {
        exif.clear();
    }
    keepOwnExif(exif, found.exifIsFile);
    // Entries of no type a TIFF knows are damage the lenient parse let through.
    for (auto it = exif.begin(); it != exif.end();)
        it = it->typeId() < 1 || it->typeId() > 13 ? exif.erase(it) : std::next(it);
    // A TIFF's IPTC is its IPTC tag, else the IPTC among its resources.
    QByteArray stream = photoshopresources::iptcOf(found.photoshop);
    if (found.exifIsFile && !found.iptc.isEmpty())
        stream = found.iptc;
    try {
        if (!stream.isEmpty() && Exiv2::IptcParser::decode(
                                     iptc, reinterpret_cast<const Exiv2::byte*>(stream.constData()),
                                     uint32_t(stream.size())) != 0)
            iptc.clear();
    } catch (const std::exception&) {
        iptc.clear();
    }
    iptctext::normalise(iptc);
    readWholeDatasets(stream, iptc);
    blocks.xmp = found.xmp;
    blocks.icc = found.icc;
    if (found.exifIsFile) {
        blocks.makerNote = makernote::find(bytes, makeOf(exif));
        blocks.iptcStream = stream;
        blocks.photoshop = found.photoshop; // as readBlocks keeps them
    } else {
        blocks.exif = found.exif;
        blocks.photoshop = found.photoshop;
        blocks.thumbnail = exifblock::thumbnailOf(blocks.exif);
        blocks.makerNote = makernote::find(blocks.exif, makeOf(exif));
    }
    blocks.exifAsRead = exif;
    iptctext::keepTimesAsWritten(iptc, stream);
    return !exif.empty() || !iptc.empty() || !blocks.xmp.isEmpty() || !blocks.icc.isEmpty();
}

// The XMP packet as the file has it, not encoded anew from its parse; a TIFF's
// is its XMP tag's bytes.
QByteArray xmpAsInFile(Exiv2::Image& image) {
    image.writeXmpFromPacket(true);
    const QByteArray packet = QByteArray::fromStdString(image.xmpPacket());
    if (!packet.isEmpty())
        return packet;
    const Exiv2::ExifData& exif = image.exifData();
    const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.XMLPacket"));
    if (tag == exif.end() || tag->size() == 0)
        return {};
    QByteArray bytes(qsizetype(tag->size()), '\0');
    tag->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::invalidByteOrder);
    return bytes;
}

// A structure fault told in the user's words, for the kind of file it was met in.
[[noreturn]] void failForKind(const QString& path, const QByteArray& bytes, const QString& why) {
    const QString name = QFileInfo(path).fileName();
    const QString where = bytes.startsWith("\xFF\xD8")
                              ? QStringLiteral("the EXIF data of this JPEG photo")
                          : isTiffStructure(bytes) ? QStringLiteral("the layout of this TIFF file")
                                                   : QStringLiteral("this file's metadata");
    raiseError(err::Unexpected,
               QStringLiteral("\"%1\" was left as it was: its metadata could not be changed, "
                              "because %2 is damaged or cannot hold the change (%3).")
                   .arg(name, where, why));
}

// On disk before it takes the file's name, which keeps its mode.
void replaceWhole(const QString& path, const QByteArray& bytes) {
    imagebox::writeWholeFile(path, bytes);
}

bool startsAsClassicTiff(const QString& path) {
    QFile file(path);
    return openRegularFile(file) && tiffview::isClassicTiff(file.read(8));
}

// An edit of a TIFF in place: the file is copied by the file system, only its
// metadata is read from the copy, patched where it stands, checked, and
// written back into the copy, which then takes the file's place. Memory and
// time go with the metadata, not with the image data.
void editTiffInPlace(const QString& path, const Exiv2::ExifData& exif,
                     const Exiv2::IptcData& iptc, const Blocks& blocks, const Changes& changes,
                     InStep& step) {
    imagebox::editCopy(path, [&](int fd) {
        std::optional<tiffview::View> view = tiffview::read(fd);
        if (!view)
            fail(path, QStringLiteral("the file could not be read"));
        const bool little = view->bytes.startsWith("II");
        tiffpatch::Extras extras;
        extras.makerNote = blocks.makerNote;
        extras.iccProfile = blocks.icc;
        extras.xmp = blocks.xmp;
        extras.photoshop = blocks.photoshop;
        if (changes.exif && resolutionEdited(blocks.exifAsRead, exif))
            step.resolution =
                statesResolution(exif) ? exifResolution(exif) : tiffResolution(view->bytes);
        extras.xmpInStep = [&step](const QByteArray& b) { return step.xmp(b); };
        extras.resourcesInStep = [&step](const QByteArray& b) { return step.resources(b); };
        try {
            const readback::Inventory before = readback::inventoryOfFile(view->bytes);
            tiffpatch::applyInPlace(view->bytes, exif, iptc, extras);
            readback::Allowance allowed = tiffpatch::editedItems(before, exif, changes.iptc, little);
            step.allowIn(allowed);
            readback::checkBeforeReplacing(before, view->bytes, allowed);
        } catch (const tiffstructure::StructureFault& fault) {
            failForKind(path, QByteArray("II*\0", 4), fault.description());
        } catch (const AppError&) {
            throw;
        } catch (const std::exception& e) {
            fail(path, QString::fromLocal8Bit(e.what()));
        }
        const std::vector<tiffview::Change> changed = tiffview::changesOf(*view);
        if (changed.empty() && view->bytes.size() == view->fileSize)
            return false;
        if (!tiffview::writeChanges(fd, changed, view->bytes.size()))
            fail(path, QStringLiteral("the copy could not be written"));
        return true;
    });
}

} // namespace

void prepareForThreads() {
    Exiv2::XmpParser::initialize();
}

bool read(const QString& path, Exiv2::ExifData& exif, Exiv2::IptcData& iptc, Blocks& blocks) {
    quietenLibrary();
    exif.clear();
    iptc.clear();
    blocks = {};
    blocks.path = path;
    try {
        // Read once, through the regular-file check: the parser sees the bytes
        // checked, and a file that changes meanwhile cannot pull them away.
        QFile file(path);
        if (!openRegularFile(file))
            return false;
        const QByteArray bytes = readForMetadata(file);
        if (bytes.isEmpty())
            return false;
        ImagePtr image(Exiv2::ImageFactory::open(
                           reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()))
                           .release());
        if (!image || !isReadableType(image->imageType())) {
            return false;
        }
        image->readMetadata();
        exif = image->exifData();
        iptc = image->iptcData();
        keepOwnExif(exif, image->imageType() == Exiv2::ImageType::tiff);
        blocks.exifAsRead = exif;
        iptctext::normalise(iptc);
        blocks.xmp = xmpAsInFile(*image);
        if (image->iccProfileDefined())
            blocks.icc = bytesOf(*image->iccProfile());
        readBlocks(bytes, image->imageType(), exif, blocks);
        const QByteArray stream = photoshopresources::iptcOf(blocks.photoshop);
        readWholeDatasets(stream, iptc);
        iptctext::keepTimesAsWritten(iptc, stream);
            return true;
    } catch (const std::exception&) {
        exif.clear();
        iptc.clear();
        blocks = {};
        blocks.path = path;
        return readEachBlock(path, exif, iptc, blocks);
    }
}

QStringList write(const QString& path, const Exiv2::ExifData& exif,
                  const Exiv2::IptcData& iptc, const Blocks& blocks, const Changes& changes) {
    quietenLibrary();
    if (!QFileInfo(path).isFile()) {
        fail(path, QStringLiteral("the file does not exist"));
    }
    const Exiv2::IptcData writable = iptctext::toWritable(iptc);
    InStep step;
    step.inPlace = !changes.thumbnail;
    step.path = path;
    step.editedCopies = [&] { return mirrorRule(path, exif, writable, blocks, changes); };
    if (!changes.thumbnail && startsAsClassicTiff(path)) {
        editTiffInPlace(path, exif, writable, blocks, changes, step);
        return {};
    }
    const QByteArray bytes = readWhole(path);
    QByteArray updated;
    try {
        updated = withMetadata(path, bytes, exif, writable, blocks, changes, step);
    } catch (const tiffstructure::StructureFault& fault) {
        failForKind(path, bytes, fault.description());
    } catch (const AppError&) {
        throw;
    } catch (const std::exception& e) {
        fail(path, QString::fromLocal8Bit(e.what()));
    }
    const QStringList leftOut =
        changes.thumbnail ? leftOutOfSave(updated, exif, writable, blocks, step) : QStringList();
    if (updated != bytes) {
        checkKept(path, bytes, updated, exif, iptc, blocks, changes, step);
        replaceWhole(path, updated);
    }
    return leftOut;
}

} // namespace picbasket::metadatafile
