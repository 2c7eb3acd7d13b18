#pragma once
#include <QByteArray>
#include <QString>
#include <exiv2/exiv2.hpp>
#include <functional>
#include <map>
#include <set>
#include <vector>

// The XMP properties that repeat an EXIF attribute or an IPTC dataset
// (dc:creator the Artist and the By-line, tiff:Make the Make, exif:GPSLatitude
// the GPS position, photoshop:City the City, ...), and a packet with such
// copies taken out, every other byte of it as it was.
//
// A copy whose original was edited or deleted is dropped, never rewritten:
// readers then take the EXIF or IPTC value, which is the one the user set.
namespace picbasket::xmpmirrors {

// A property by its namespace URI and local name (prefixes vary between files).
struct Property {
    QString ns;
    QString name;
    bool operator<(const Property& o) const {
        return ns != o.ns ? ns < o.ns : name < o.name;
    }
    bool operator==(const Property& o) const { return ns == o.ns && name == o.name; }
};

// The properties that repeat the attribute (group as Exiv2 names it: "Image",
// "Photo", "GPSInfo", "Iop") or the dataset of the IPTC's application record.
std::vector<Property> ofExif(const std::string& group, uint16_t tag);
std::vector<Property> ofIptc(int record, int dataset);
// Whether the property repeats some attribute or dataset.
bool isMirror(const Property& p);

// The properties that repeat an attribute or dataset whose values differ
// between before and after: changed, added or deleted. The parts of one value
// go together: a resolution's three tags, a date and its sub-seconds and
// offset, a GPS coordinate and its reference.
std::set<Property> editedBetween(const Exiv2::ExifData& exifBefore,
                                 const Exiv2::ExifData& exifAfter,
                                 const Exiv2::IptcData& iptcBefore,
                                 const Exiv2::IptcData& iptcAfter);

// Which properties go. keepIf holds the properties a new file states of its
// own (orientation, resolution, size): each stays only when it is a plain
// value the test accepts.
struct Rule {
    std::set<Property> drop;
    std::map<Property, std::function<bool(const QString&)>> keepIf;
    bool dropEveryMirror = false;
    bool isEmpty() const { return drop.empty() && keepIf.empty() && !dropEveryMirror; }
};

struct Result {
    QByteArray packet;     // the packet as it must stand (as given when it is unreadable)
    bool readable = true;  // false: it is no XML this can follow
    bool changed = false;  // properties were taken out
    // For an unreadable packet: whether its text names a property the rule
    // takes out, so that it may hold a copy that cannot be taken out.
    bool mayHoldDropped = false;
};

// The packet with the rule's properties taken out, whether written as
// attributes of a description or as elements (a plain value, a Seq, Bag or
// Alt, a structure). Only properties of the descriptions right under rdf:RDF
// count: a structure's fields are not copies. Everything else stays byte for
// byte. Where the packet keeps its padding in place (its closing
// processing instruction says it may be written, end="w") the bytes taken
// out are added to the padding, so the packet keeps its length.
Result apply(const QByteArray& packet, const Rule& rule);

} // namespace picbasket::xmpmirrors
