#include "platform/imagebox/meta/PhotoshopResources.h"

#include "core/AppError.h"

#include <QCryptographicHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace picbasket::photoshopresources {

namespace {

struct Resource {
    uint16_t id = 0;
    QByteArray whole; // signature to the end of its padded value
    qint64 valueAt = 0, valueSize = 0; // within whole
};

bool isSignature(const QByteArray& s) {
    return s == "8BIM" || s == "MeSa" || s == "PHUT" || s == "AgHg" || s == "DCSR" || s == "8B64";
}

uint32_t be(const QByteArray& b, qint64 at, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

[[noreturn]] void damaged(qint64 at, const QString& why) {
    raiseError(err::Unexpected,
               QStringLiteral("The Photoshop image resources are damaged at byte %1 (%2), and "
                              "changing them would drop what follows; the file was left as it "
                              "was")
                   .arg(at)
                   .arg(why));
}

bool onlyZeros(const QByteArray& b, qint64 from) {
    for (qint64 i = from; i < b.size(); ++i)
        if (b[i] != '\0')
            return false;
    return true;
}

// The resource at at, or what keeps it from being one.
std::optional<QString> parseOne(const QByteArray& b, qint64 at, Resource& r) {
    if (b.size() - at < 12 || !isSignature(b.mid(at, 4)))
        return QStringLiteral("no resource starts there");
    const qint64 nameLength = uchar(b[at + 6]);
    const qint64 sizeAt = at + 6 + ((1 + nameLength + 1) & ~qint64(1));
    if (sizeAt + 4 > b.size())
        return QStringLiteral("its name runs past the end");
    const qint64 size = be(b, sizeAt, 4);
    const qint64 end = sizeAt + 4 + size;
    if (end > b.size())
        return QStringLiteral("its value of %1 bytes runs past the end").arg(size);
    const qint64 padded = std::min<qint64>(b.size(), end + (size & 1));
    r = {uint16_t(be(b, at + 4, 2)), b.mid(at, padded - at), sizeAt + 4 - at, size};
    return std::nullopt;
}

// The resources up to zero padding at the end. At damage this raises, or with
// upToDamage gives those before it.
std::vector<Resource> parse(const QByteArray& b, bool upToDamage = false) {
    std::vector<Resource> out;
    for (qint64 at = 0; at < b.size() && !onlyZeros(b, at);) {
        Resource r;
        if (const std::optional<QString> why = parseOne(b, at, r)) {
            if (upToDamage)
                break;
            damaged(at, *why);
        }
        at += r.whole.size();
        out.push_back(std::move(r));
    }
    return out;
}

QByteArray resource(uint16_t id, const QByteArray& value) {
    QByteArray r("8BIM");
    r.append(char(id >> 8)).append(char(id & 0xFF));
    r.append(2, '\0'); // an empty name, padded
    for (int shift = 24; shift >= 0; shift -= 8)
        r.append(char((value.size() >> shift) & 0xFF));
    r.append(value);
    if (value.size() & 1)
        r.append('\0');
    return r;
}

} // namespace

QByteArray withIptc(const QByteArray& resources, const QByteArray& iptcStream) {
    const std::vector<Resource> parsed = parse(resources);
    const QByteArray digest =
        QCryptographicHash::hash(iptcStream, QCryptographicHash::Md5);
    QByteArray out;
    bool placed = false;
    for (const Resource& r : parsed) {
        if (r.id == kIptcResource) {
            if (!placed && !iptcStream.isEmpty())
                out += resource(kIptcResource, iptcStream);
            placed = true;
        } else if (r.id == kIptcDigestResource && r.whole.startsWith("8BIM")) {
            if (!iptcStream.isEmpty())
                out += resource(kIptcDigestResource, digest);
        } else {
            out += r.whole;
        }
    }
    if (!placed && !iptcStream.isEmpty())
        out += resource(kIptcResource, iptcStream);
    return out;
}

QByteArray withResource(const QByteArray& resources, uint16_t id, const QByteArray& value) {
    QByteArray out;
    bool placed = false;
    for (const Resource& r : parse(resources)) {
        if (r.id != id || placed) {
            out += r.whole;
            continue;
        }
        placed = true;
        if (value.isEmpty())
            continue;
        // The signature, number and padded name as they were, then the new value.
        QByteArray head = r.whole.left(r.valueAt - 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            head.append(char((value.size() >> shift) & 0xFF));
        out += head + value + (value.size() & 1 ? QByteArray(1, '\0') : QByteArray());
    }
    if (!placed && !value.isEmpty())
        out += resource(id, value);
    return out;
}

QByteArray forTiff(const QByteArray& resources, const TiffOwnTags& own) {
    const auto drops = [&](uint16_t id) {
        return id == kExifResource || id == kExifResource3 || (own.dropXmp && id == kXmpResource) ||
               (own.dropIptc && id == kIptcResource);
    };
    const auto digestChanges = [&](const Listed& r) {
        return own.iptcDigest && r.id == kIptcDigestResource && r.whole.startsWith("8BIM") &&
               r.value != *own.iptcDigest;
    };
    qint64 damagedAt = -1;
    const std::vector<Listed> listed = list(resources, damagedAt);
    if (std::none_of(listed.begin(), listed.end(),
                     [&](const Listed& r) { return drops(r.id) || digestChanges(r); }))
        return resources;
    QByteArray out;
    for (const Resource& r : parse(resources)) {
        if (drops(r.id))
            continue;
        if (own.iptcDigest && r.id == kIptcDigestResource && r.whole.startsWith("8BIM")) {
            if (!own.iptcDigest->isEmpty())
                out += resource(kIptcDigestResource, *own.iptcDigest);
            continue;
        }
        out += r.whole;
    }
    return out;
}

// The thumbnails (0x0409, 0x040C) show the old picture; the EXIF (0x0422,
// 0x0423) and XMP (0x0424) resources of a PSD travel in a new file's own EXIF
// and XMP blocks, so a copy here would state them twice.
static bool staysWithTheOldFile(uint16_t id) {
    return id == 0x0409 || id == 0x040C || id == 0x0422 || id == 0x0423 || id == 0x0424;
}

QByteArray forNewPicture(const QByteArray& resources) {
    QByteArray out;
    for (const Resource& r : parse(resources, true))
        if (!staysWithTheOldFile(r.id))
            out += r.whole;
    return out;
}

QByteArray resolutionValue(const QByteArray& old, double xDpi, double yDpi) {
    static const QByteArray inches("\x00\x01\x00\x01", 4);
    const auto fixed = [](double dpi) {
        const double v = std::clamp(dpi * 65536.0 + 0.5, 0.0, 4294967295.0);
        const auto bits = uint32_t(v);
        QByteArray out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((bits >> shift) & 0xFF));
        return out;
    };
    const bool hasUnits = old.size() >= 16;
    return fixed(xDpi) + (hasUnits ? old.mid(4, 4) : inches) + fixed(yDpi) +
           (hasUnits ? old.mid(12, 4) : inches) + old.mid(16);
}

std::vector<Listed> list(const QByteArray& resources, qint64& damagedAt) {
    std::vector<Listed> out;
    damagedAt = -1;
    for (qint64 at = 0; at < resources.size() && !onlyZeros(resources, at);) {
        Resource r;
        if (parseOne(resources, at, r)) {
            damagedAt = at;
            break;
        }
        at += r.whole.size();
        out.push_back({r.id, r.whole, r.whole.mid(r.valueAt, r.valueSize)});
    }
    return out;
}

QByteArray iptcOf(const QByteArray& resources) {
    try {
        for (const Resource& r : parse(resources))
            if (r.id == kIptcResource)
                return r.whole.mid(r.valueAt, r.valueSize);
    } catch (const AppError&) {
    }
    return {};
}

} // namespace picbasket::photoshopresources
