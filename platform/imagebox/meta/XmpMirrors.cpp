#include "platform/imagebox/meta/XmpMirrors.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace picbasket::xmpmirrors {

namespace {

const QString kRdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString kXml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
const QString kDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kXmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString kTiff = QStringLiteral("http://ns.adobe.com/tiff/1.0/");
const QString kExif = QStringLiteral("http://ns.adobe.com/exif/1.0/");
const QString kExifEx = QStringLiteral("http://cipa.jp/exif/1.0/");
const QString kAux = QStringLiteral("http://ns.adobe.com/exif/1.0/aux/");
const QString kPhotoshop = QStringLiteral("http://ns.adobe.com/photoshop/1.0/");
const QString kIptcCore = QStringLiteral("http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/");
const QString kPdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");

Property p(const QString& ns, const char* name) {
    return {ns, QString::fromLatin1(name)};
}

std::string exiv2Name(const std::string& group, uint16_t tag) {
    try {
        return Exiv2::ExifKey(tag, group).tagName();
    } catch (const std::exception&) {
        return {};
    }
}

// The attribute's name as the XMP namespaces for EXIF name it: the EXIF
// name, which is Exiv2's for every tag of the standard.
QString nameOf(const std::string& group, uint16_t tag) {
    const std::string name = exiv2Name(group, tag);
    if (name.empty() || name.rfind("0x", 0) == 0)
        return {};
    return QString::fromStdString(name);
}

std::vector<Property> ofFirstDirectory(uint16_t tag) {
    switch (tag) {
    case 282:
    case 283:
    case 296:
        return {p(kTiff, "XResolution"), p(kTiff, "YResolution"), p(kTiff, "ResolutionUnit")};
    case 0x010E:
        return {p(kTiff, "ImageDescription"), p(kDc, "description")};
    case 0x013B:
        return {p(kTiff, "Artist"), p(kDc, "creator")};
    case 0x8298:
        return {p(kTiff, "Copyright"), p(kDc, "rights")};
    case 0x0131:
        return {p(kTiff, "Software"), p(kXmp, "CreatorTool")};
    case 0x0132:
        return {p(kTiff, "DateTime"), p(kXmp, "ModifyDate")};
    case 0x4746:
        return {p(kXmp, "Rating")};
    default: {
        const QString name = nameOf("Image", tag);
        return name.isEmpty() ? std::vector<Property>{} : std::vector<Property>{{kTiff, name}};
    }
    }
}

std::vector<Property> ofExifDirectory(uint16_t tag) {
    switch (tag) {
    case 0x9290: // sub-seconds and offset of the modification time
    case 0x9010:
        return ofFirstDirectory(0x0132);
    case 0x9003:
    case 0x9291:
    case 0x9011:
        return {p(kExif, "DateTimeOriginal"), p(kPhotoshop, "DateCreated")};
    case 0x9004:
    case 0x9292:
    case 0x9012:
        return {p(kExif, "DateTimeDigitized"), p(kXmp, "CreateDate")};
    case 0x8827:
        return {p(kExif, "ISOSpeedRatings"), p(kExifEx, "PhotographicSensitivity")};
    case 0xA431:
        return {p(kExifEx, "BodySerialNumber"), p(kAux, "SerialNumber")};
    case 0xA432:
        return {p(kExifEx, "LensSpecification"), p(kAux, "LensInfo")};
    case 0xA434:
        return {p(kExifEx, "LensModel"), p(kAux, "Lens")};
    case 0xA435:
        return {p(kExifEx, "LensSerialNumber"), p(kAux, "LensSerialNumber")};
    default: {
        const QString name = nameOf("Photo", tag);
        if (name.isEmpty())
            return {};
        return {{kExif, name}, {kExifEx, name}};
    }
    }
}

// A coordinate and its reference are one property; the date stamp and the
// time stamp are exif:GPSTimeStamp together.
std::vector<Property> ofGps(uint16_t tag) {
    switch (tag) {
    case 1:
    case 2:
        return {p(kExif, "GPSLatitude")};
    case 3:
    case 4:
        return {p(kExif, "GPSLongitude")};
    case 0x13:
    case 0x14:
        return {p(kExif, "GPSDestLatitude")};
    case 0x15:
    case 0x16:
        return {p(kExif, "GPSDestLongitude")};
    case 7:
    case 0x1D:
        return {p(kExif, "GPSTimeStamp")};
    default: {
        const QString name = nameOf("GPSInfo", tag);
        return name.isEmpty() ? std::vector<Property>{} : std::vector<Property>{{kExif, name}};
    }
    }
}

const std::map<int, std::vector<Property>>& iptcTable() {
    static const std::map<int, std::vector<Property>> table = {
        {5, {p(kDc, "title")}},
        {10, {p(kPhotoshop, "Urgency")}},
        {15, {p(kPhotoshop, "Category")}},
        {20, {p(kPhotoshop, "SupplementalCategories")}},
        {25, {p(kDc, "subject"), p(kPdf, "Keywords")}},
        {40, {p(kPhotoshop, "Instructions")}},
        {55, {p(kPhotoshop, "DateCreated")}},
        {60, {p(kPhotoshop, "DateCreated")}},
        {62, {p(kXmp, "CreateDate")}},
        {63, {p(kXmp, "CreateDate")}},
        {80, {p(kDc, "creator")}},
        {85, {p(kPhotoshop, "AuthorsPosition")}},
        {90, {p(kPhotoshop, "City")}},
        {92, {p(kIptcCore, "Location")}},
        {95, {p(kPhotoshop, "State")}},
        {100, {p(kIptcCore, "CountryCode")}},
        {101, {p(kPhotoshop, "Country")}},
        {103, {p(kPhotoshop, "TransmissionReference")}},
        {105, {p(kPhotoshop, "Headline")}},
        {110, {p(kPhotoshop, "Credit")}},
        {115, {p(kPhotoshop, "Source")}},
        {116, {p(kDc, "rights")}},
        {120, {p(kDc, "description")}},
        {122, {p(kPhotoshop, "CaptionWriter")}},
    };
    return table;
}

// The properties of other namespaces that repeat an attribute or dataset.
const std::set<Property>& crossMirrors() {
    static const std::set<Property> all = [] {
        std::set<Property> out;
        for (const auto& [dataset, props] : iptcTable())
            out.insert(props.begin(), props.end());
        for (const uint16_t tag : {0x010E, 0x013B, 0x8298, 0x0131, 0x0132, 0x4746})
            for (const Property& m : ofFirstDirectory(tag))
                out.insert(m);
        for (const uint16_t tag : {0x9003, 0x9004, 0xA431, 0xA432, 0xA434, 0xA435})
            for (const Property& m : ofExifDirectory(tag))
                out.insert(m);
        return out;
    }();
    return all;
}

using ExifKey = std::pair<std::string, uint16_t>;

bool isAttributeGroup(const std::string& group) {
    return group == "Image" || group == "Photo" || group == "GPSInfo" || group == "Iop";
}

std::map<ExifKey, std::vector<std::string>> exifValues(const Exiv2::ExifData& exif) {
    std::map<ExifKey, std::vector<std::string>> out;
    for (const Exiv2::Exifdatum& d : exif)
        if (isAttributeGroup(d.groupName()))
            out[{d.groupName(), d.tag()}].push_back(d.toString());
    return out;
}

std::map<int, std::vector<std::string>> iptcValues(const Exiv2::IptcData& iptc) {
    std::map<int, std::vector<std::string>> out;
    for (const Exiv2::Iptcdatum& d : iptc)
        if (d.record() == 2 && d.tag() != 0)
            out[d.tag()].push_back(d.toString());
    return out;
}

// The keys whose values differ between two maps.
template <typename K, typename V>
std::vector<K> differing(const std::map<K, V>& a, const std::map<K, V>& b) {
    std::vector<K> out;
    for (const auto& [k, v] : a) {
        const auto it = b.find(k);
        if (it == b.end() || it->second != v)
            out.push_back(k);
    }
    for (const auto& [k, v] : b)
        if (!a.count(k))
            out.push_back(k);
    return out;
}

// ---- the packet ----

struct Cut {
    qint64 at, end;
};

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The attributes of a start tag as they stand in its text: each qualified
// name with the span from the white space before it to its closing quote.
struct RawAttribute {
    QString name;
    qint64 at, end;
};

std::vector<RawAttribute> rawAttributes(const QString& text, qint64 tagStart, qint64 tagEnd) {
    std::vector<RawAttribute> out;
    qint64 i = tagStart + 1;
    while (i < tagEnd && !isSpace(text[i]) && text[i] != u'/' && text[i] != u'>')
        ++i;
    while (i < tagEnd) {
        const qint64 spaceAt = i;
        while (i < tagEnd && isSpace(text[i]))
            ++i;
        if (i >= tagEnd || text[i] == u'/' || text[i] == u'>')
            break;
        const qint64 nameAt = i;
        while (i < tagEnd && !isSpace(text[i]) && text[i] != u'=')
            ++i;
        const QString name = text.mid(nameAt, i - nameAt);
        while (i < tagEnd && text[i] != u'\'' && text[i] != u'"')
            ++i;
        if (i >= tagEnd)
            break;
        const QChar quote = text[i];
        const qint64 close = text.indexOf(quote, i + 1);
        if (close < 0 || close >= tagEnd)
            break;
        i = close + 1;
        out.push_back({name, spaceAt, i});
    }
    return out;
}

// An element's cut takes the indentation before it and the line break that
// ends the line before, so no empty line is left.
Cut elementCut(const QString& text, qint64 at, qint64 end) {
    qint64 start = at;
    while (start > 0 && (text[start - 1] == u' ' || text[start - 1] == u'\t'))
        --start;
    if (start > 0 && text[start - 1] == u'\n') {
        --start;
        if (start > 0 && text[start - 1] == u'\r')
            --start;
    } else {
        start = at;
    }
    return {start, end};
}

class Dropper {
public:
    explicit Dropper(const Rule& rule) : rule_(rule) {}

    bool drops(const Property& prop, const std::optional<QString>& plain) const {
        if (rule_.drop.count(prop) || (rule_.dropEveryMirror && isMirror(prop)))
            return true;
        const auto it = rule_.keepIf.find(prop);
        return it != rule_.keepIf.end() && (!plain || !it->second(plain->trimmed()));
    }

    // The cuts of the properties that go; false when the text is no XML.
    bool cutsOf(const QString& text, std::vector<Cut>& cuts) const {
        QXmlStreamReader r(text);
        int depth = 0, rdfDepth = -1;
        bool started = false;
        // The property element open at rdfDepth + 2.
        qint64 propAt = -1;
        Property prop;
        bool propHasChild = false, propHasRdfAttribute = false;
        QString propText;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                ++depth;
                started = true;
                const qint64 tagEnd = r.characterOffset();
                const qint64 tagStart = text.lastIndexOf(u'<', tagEnd - 1);
                if (rdfDepth < 0 && r.namespaceUri() == kRdf && r.name() == u"RDF") {
                    rdfDepth = depth;
                } else if (rdfDepth > 0 && depth == rdfDepth + 1) {
                    cutAttributes(text, r, tagStart, tagEnd, cuts);
                } else if (rdfDepth > 0 && depth == rdfDepth + 2) {
                    propAt = tagStart;
                    prop = {r.namespaceUri().toString(), r.name().toString()};
                    propHasChild = false;
                    propText.clear();
                    const QXmlStreamAttributes attributes = r.attributes();
                    propHasRdfAttribute = std::any_of(
                        attributes.begin(), attributes.end(),
                        [](const QXmlStreamAttribute& a) { return a.namespaceUri() == kRdf; });
                } else if (rdfDepth > 0 && depth == rdfDepth + 3) {
                    propHasChild = true;
                }
            } else if (r.isCharacters()) {
                if (rdfDepth > 0 && depth == rdfDepth + 2)
                    propText += r.text();
            } else if (r.isEndElement()) {
                if (rdfDepth > 0 && depth == rdfDepth + 2 && propAt >= 0) {
                    const bool plain = !propHasChild && !propHasRdfAttribute;
                    if (drops(prop, plain ? std::optional(propText) : std::nullopt))
                        cuts.push_back(elementCut(text, propAt, r.characterOffset()));
                    propAt = -1;
                }
                if (depth == rdfDepth)
                    rdfDepth = -1;
                --depth;
                // What follows the root element (padding, the closing
                // instruction, zeros some writers leave) is not read.
                if (started && depth == 0)
                    return !r.hasError();
            }
        }
        return !r.hasError() && started;
    }

private:
    void cutAttributes(const QString& text, const QXmlStreamReader& r, qint64 tagStart,
                       qint64 tagEnd, std::vector<Cut>& cuts) const {
        const QXmlStreamAttributes attributes = r.attributes();
        for (const RawAttribute& raw : rawAttributes(text, tagStart, tagEnd)) {
            for (const QXmlStreamAttribute& a : attributes) {
                if (a.qualifiedName() != raw.name)
                    continue;
                if (a.namespaceUri() == kRdf || a.namespaceUri() == kXml)
                    break;
                if (drops({a.namespaceUri().toString(), a.name().toString()},
                          a.value().toString()))
                    cuts.push_back({raw.at, raw.end});
                break;
            }
        }
    }

    const Rule& rule_;
};

QByteArray utf16(const QString& s, bool little) {
    QByteArray out;
    for (const QChar c : s) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out.append(little ? lo : hi).append(little ? hi : lo);
    }
    return out;
}

// Whether the bytes name a property the rule takes out, in any of the
// encodings XMP allows.
bool namesDropped(const QByteArray& packet, const Rule& rule) {
    if (rule.dropEveryMirror)
        return true;
    std::set<QString> names;
    for (const Property& prop : rule.drop)
        names.insert(prop.name);
    for (const auto& [prop, test] : rule.keepIf)
        names.insert(prop.name);
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return packet.contains(name.toUtf8()) || packet.contains(utf16(name, true)) ||
               packet.contains(utf16(name, false));
    });
}

// Where the padding of a writable packet ends: the start of its closing
// instruction; -1 for a packet without one or one that says it is read-only.
qint64 paddingEnd(const QByteArray& packet) {
    const qint64 at = packet.lastIndexOf("<?xpacket end=");
    if (at < 0)
        return -1;
    const QByteArray mode = packet.mid(at + 14, 3);
    return mode == "\"w\"" || mode == "'w'" ? at : -1;
}

} // namespace

std::vector<Property> ofExif(const std::string& group, uint16_t tag) {
    if (group == "Image")
        return ofFirstDirectory(tag);
    if (group == "Photo")
        return ofExifDirectory(tag);
    if (group == "GPSInfo")
        return ofGps(tag);
    return {};
}

std::vector<Property> ofIptc(int record, int dataset) {
    if (record != 2)
        return {};
    const auto it = iptcTable().find(dataset);
    return it == iptcTable().end() ? std::vector<Property>{} : it->second;
}

bool isMirror(const Property& prop) {
    return prop.ns == kTiff || prop.ns == kExif || prop.ns == kExifEx ||
           crossMirrors().count(prop) > 0;
}

std::set<Property> editedBetween(const Exiv2::ExifData& exifBefore,
                                 const Exiv2::ExifData& exifAfter,
                                 const Exiv2::IptcData& iptcBefore,
                                 const Exiv2::IptcData& iptcAfter) {
    std::set<Property> out;
    for (const ExifKey& k : differing(exifValues(exifBefore), exifValues(exifAfter)))
        for (const Property& m : ofExif(k.first, k.second))
            out.insert(m);
    for (const int dataset : differing(iptcValues(iptcBefore), iptcValues(iptcAfter)))
        for (const Property& m : ofIptc(2, dataset))
            out.insert(m);
    return out;
}

Result apply(const QByteArray& packet, const Rule& rule) {
    Result result;
    result.packet = packet;
    if (packet.isEmpty() || rule.isEmpty())
        return result;
    const QString text = QString::fromUtf8(packet);
    std::vector<Cut> cuts;
    // A packet in another encoding than UTF-8, or no XML, is not followed.
    if (text.toUtf8() != packet || !Dropper(rule).cutsOf(text, cuts)) {
        result.readable = false;
        result.mayHoldDropped = namesDropped(packet, rule);
        return result;
    }
    if (cuts.empty())
        return result;
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at > b.at; });
    QString out = text;
    qint64 lastAt = out.size();
    for (const Cut& c : cuts) {
        // Cuts never overlap; one that would (a malformed span) is left alone.
        if (c.end > lastAt)
            continue;
        out.remove(c.at, c.end - c.at);
        lastAt = c.at;
    }
    QByteArray bytes = out.toUtf8();
    const qint64 padAt = paddingEnd(bytes);
    if (padAt >= 0 && bytes.size() < packet.size())
        bytes.insert(padAt, QByteArray(packet.size() - bytes.size(), ' '));
    result.packet = bytes;
    result.changed = bytes != packet;
    return result;
}

} // namespace picbasket::xmpmirrors
