#include "platform/decoders/TiffHeader.h"

#include <QIODevice>
#include <algorithm>
#include <functional>

namespace picbasket::decoders {

namespace {

// More entries than any directory holds (a classic one's count is 16 bits).
constexpr uint64_t MostEntries = 65535;

// Bytes at a place of the data: fewer than asked where the data ends.
using ReadAt = std::function<QByteArray(qint64 at, qint64 n)>;

// Reads the header and the first directory through `read` from data of `size`
// bytes.
class Reader {
public:
    Reader(ReadAt read, qint64 size) : read_(std::move(read)), size_(size) {}

    std::optional<TiffFirstDirectory> firstDirectory() {
        const QByteArray head = read_(0, 16);
        if (head.size() < 8 || !(head.startsWith("II") || head.startsWith("MM")))
            return std::nullopt;
        TiffFirstDirectory d;
        d.littleEndian = head.startsWith("II");
        little_ = d.littleEndian;
        const uint64_t version = number(head, 2, 2);
        if (version != 42 && version != 43)
            return std::nullopt;
        d.bigTiff = big_ = version == 43;
        if (big_ && head.size() < 16)
            return std::nullopt;
        const uint64_t at = big_ ? number(head, 8, 8) : number(head, 4, 4);
        const int countBytes = big_ ? 8 : 2;
        if (at > uint64_t(size_) || uint64_t(size_) - at < uint64_t(countBytes))
            return std::nullopt;
        d.offset = qint64(at);
        const uint64_t count = number(read_(d.offset, countBytes), 0, countBytes);
        const qint64 entryBytes = big_ ? 20 : 12;
        const qint64 first = d.offset + countBytes;
        const uint64_t room = uint64_t(size_ - first) / uint64_t(entryBytes);
        const qint64 held = qint64(std::min({count, room, MostEntries}));
        d.entriesCut = uint64_t(held) < count;
        const QByteArray entries = read_(first, held * entryBytes);
        for (qint64 i = 0; i < held && (i + 1) * entryBytes <= entries.size(); ++i)
            take(d, entries, i * entryBytes);
        const int pointerBytes = big_ ? 8 : 4;
        const QByteArray next =
            d.entriesCut ? QByteArray() : read_(first + held * entryBytes, pointerBytes);
        if (next.size() == pointerBytes) {
            const uint64_t pointer = number(next, 0, pointerBytes);
            d.nextDirectory = pointer <= uint64_t(size_) ? qint64(pointer) : 0;
        }
        return d;
    }

private:
    uint64_t number(const QByteArray& b, qint64 at, int n) const {
        uint64_t v = 0;
        for (int k = 0; k < n; ++k)
            v |= uint64_t(uint8_t(b[at + (little_ ? k : n - 1 - k)])) << (8 * k);
        return v;
    }

    // The entry at `at` of `entries` into its field.
    void take(TiffFirstDirectory& d, const QByteArray& entries, qint64 at) {
        std::optional<TiffEntry>* field = nullptr;
        switch (number(entries, at, 2)) {
        case 256:
            field = &d.width;
            break;
        case 257:
            field = &d.height;
            break;
        case 258:
            field = &d.bitsPerSample;
            break;
        case 259:
            field = &d.compression;
            break;
        case 262:
            field = &d.photometric;
            break;
        case 277:
            field = &d.samplesPerPixel;
            break;
        case 282:
            field = &d.xResolution;
            break;
        case 296:
            field = &d.resolutionUnit;
            break;
        default:
            return;
        }
        TiffEntry e;
        e.type = int(number(entries, at + 2, 2));
        e.count = big_ ? number(entries, at + 4, 8) : number(entries, at + 4, 4);
        const QByteArray field8 = entries.mid(at + (big_ ? 12 : 8), big_ ? 8 : 4);
        const int size = e.type == 1 ? 1 : e.type == 3 ? 2 : e.type == 4 ? 4 : e.type == 16 ? 8 : 0;
        const QByteArray first =
            e.count > 0 ? valueBytes(field8, e.count, e.type == 5 ? 8 : size) : QByteArray();
        if (size > 0 && first.size() == size)
            e.number = number(first, 0, size);
        if (field == &d.xResolution) {
            d.xResolutionValue.reset();
            if (e.type == 5 && first.size() == 8)
                d.xResolutionValue =
                    std::pair{uint32_t(number(first, 0, 4)), uint32_t(number(first, 4, 4))};
        }
        *field = e;
    }

    // The first value of `size` bytes: in the entry's field when all the values
    // fit there, else where the field points.
    QByteArray valueBytes(const QByteArray& field, uint64_t count, int size) const {
        if (size == 0)
            return {};
        const uint64_t room = uint64_t(field.size());
        if (count <= room / uint64_t(size))
            return field.left(size);
        const uint64_t at = number(field, 0, int(room));
        if (at > uint64_t(size_) || uint64_t(size_) - at < uint64_t(size))
            return {};
        return read_(qint64(at), size);
    }

    ReadAt read_;
    qint64 size_ = 0;
    bool little_ = true;
    bool big_ = false;
};

} // namespace

std::optional<TiffFirstDirectory> readTiffFirstDirectory(const QByteArray& bytes) {
    return Reader([&](qint64 at, qint64 n) { return bytes.mid(at, n); }, bytes.size())
        .firstDirectory();
}

std::optional<TiffFirstDirectory> readTiffFirstDirectory(QIODevice& device) {
    return Reader(
               [&](qint64 at, qint64 n) { return device.seek(at) ? device.read(n) : QByteArray(); },
               device.size())
        .firstDirectory();
}

} // namespace picbasket::decoders
