#include "platform/imagebox/meta/TiffMetadataView.h"

#include "platform/imagebox/meta/MakerNote.h"
#include "platform/imagebox/meta/TiffStructure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace picbasket::tiffview {

namespace ts = tiffstructure;

namespace {

// Below this a file is small enough to be zeroed whole; above it the
// allocation is a fresh mapping of zero pages that are never touched.
constexpr qint64 kZeroedBelow = qint64(32) << 20;
// Enough for any real file, few enough that a loop of directories ends.
constexpr int kMaxDirectories = 65536;
constexpr qint64 kMaxSubDirectories = 1024;
// A maker note's values may lie just past its stated length.
constexpr qint64 kPastMakerNote = 65536;

constexpr uint16_t kSubIfds = 330;
constexpr uint16_t kTypeIfd = 13;
constexpr uint16_t kMakeTag = 0x010F;
constexpr uint16_t kJpegDcTables = 520, kJpegAcTables = 521;

class Filler {
public:
    Filler(int fd, View& view) : fd_(fd), view_(view) {}

    // Reads the range (clipped to the file, with up to three pad bytes after
    // it) where it was not read yet. False when a read fails.
    bool fill(qint64 at, qint64 length) {
        const qint64 size = view_.fileSize;
        if (at < 0 || length <= 0 || at >= size)
            return true;
        const qint64 end = std::min(size, at + std::min(length, size - at) + 3);
        // The parts not read yet, between ranges already read.
        qint64 pos = at;
        while (pos < end) {
            const auto next = done_.upper_bound(pos);
            if (next != done_.begin() && std::prev(next)->second > pos) {
                pos = std::prev(next)->second;
                continue;
            }
            const qint64 stop = next != done_.end() && next->first < end ? next->first : end;
            if (!readAt(pos, stop - pos))
                return false;
            pos = stop;
        }
        return true;
    }

    bool ok() const { return ok_; }

    void finish() {
        for (const auto& [at, end] : done_) {
            view_.read.push_back({at, end - at});
            view_.asRead.push_back(view_.bytes.mid(at, end - at));
        }
    }

private:
    bool readAt(qint64 at, qint64 length) {
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::pread(fd_, view_.bytes.data() + at + done, size_t(length - done),
                                      at + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return ok_ = false;
            done += n;
        }
        add(at, at + length);
        return true;
    }

    // Merges [at, end) into the ranges read.
    void add(qint64 at, qint64 end) {
        auto it = done_.upper_bound(at);
        if (it != done_.begin() && std::prev(it)->second >= at) {
            --it;
            at = it->first;
            end = std::max(end, it->second);
            it = done_.erase(it);
        }
        while (it != done_.end() && it->first <= end) {
            end = std::max(end, it->second);
            it = done_.erase(it);
        }
        done_[at] = end;
    }

    int fd_;
    View& view_;
    std::map<qint64, qint64> done_; // start -> end
    bool ok_ = true;
};

uint16_t u16(const QByteArray& b, qint64 at, bool little) {
    const auto c = [&](qint64 i) { return uint16_t(uchar(b[i])); };
    return little ? uint16_t(c(at) | c(at + 1) << 8) : uint16_t(c(at) << 8 | c(at + 1));
}

uint32_t u32(const QByteArray& b, qint64 at, bool little) {
    const uint32_t lo = u16(b, at, little), hi = u16(b, at + 2, little);
    return little ? lo | hi << 16 : lo << 16 | hi;
}

QString makeIn(const QByteArray& b, qint64 first, bool little) {
    const qint64 size = b.size();
    if (first < 8 || first + 2 > size)
        return {};
    const qint64 count = u16(b, first, little);
    for (qint64 i = 0; i < count && first + 2 + 12 * i + 12 <= size; ++i) {
        const qint64 at = first + 2 + 12 * i;
        if (u16(b, at, little) != kMakeTag || u16(b, at + 2, little) != 2)
            continue;
        const qint64 length = u32(b, at + 4, little);
        const qint64 value = length <= 4 ? at + 8 : u32(b, at + 8, little);
        if (value < 0 || value + length > size)
            return {};
        return QString::fromLatin1(b.mid(value, length)).section(QChar('\0'), 0, 0).trimmed();
    }
    return {};
}

} // namespace

bool isClassicTiff(const QByteArray& head) {
    return head.size() >= 8 &&
           (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)));
}

std::optional<View> read(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 8)
        return std::nullopt;
    View view;
    view.fileSize = st.st_size;
    view.bytes = QByteArray(qsizetype(st.st_size), Qt::Uninitialized);
    if (view.bytes.size() != st.st_size)
        return std::nullopt;
    if (st.st_size < kZeroedBelow)
        view.bytes.fill('\0');
    Filler filler(fd, view);
    if (!filler.fill(0, 8) || !isClassicTiff(view.bytes.left(8)))
        return std::nullopt;
    const QByteArray& b = view.bytes;
    const qint64 size = b.size();
    const bool little = b.startsWith("II");
    const qint64 first = u32(b, 4, little);

    std::deque<qint64> queue{first};
    std::set<qint64> seen;
    const auto follow = [&](qint64 offset) {
        if (queue.size() < size_t(kMaxDirectories) && !seen.count(offset))
            queue.push_back(offset);
    };
    while (!queue.empty() && int(seen.size()) < kMaxDirectories && filler.ok()) {
        const qint64 dir = queue.front();
        queue.pop_front();
        if (dir < 8 || dir + 2 > size || !seen.insert(dir).second)
            continue;
        filler.fill(dir, 2);
        const qint64 count = std::min<qint64>(u16(b, dir, little), ts::kMaxEntries);
        filler.fill(dir, 2 + 12 * count + 4);
        for (qint64 i = 0; i < count && dir + 2 + 12 * i + 12 <= size; ++i) {
            const qint64 at = dir + 2 + 12 * i;
            const uint16_t tag = u16(b, at, little);
            const uint16_t type = u16(b, at + 2, little);
            const qint64 n = u32(b, at + 4, little);
            const qint64 length = qint64(ts::typeSize(type)) * n;
            const qint64 value = length > 4 ? qint64(u32(b, at + 8, little)) : at + 8;
            if (length > 4)
                filler.fill(value, length);
            const bool metadataPointer =
                tag == ts::kExifPointer || tag == ts::kGpsPointer || tag == ts::kInteropPointer;
            // A metadata pointer is followed whatever its type says, as the
            // writers follow it.
            if (metadataPointer)
                follow(u32(b, at + 8, little));
            // Offsets of directories, and of the 16 counts of old-style JPEG
            // tables, which tell how long those are: SHORT or LONG numbers.
            const bool tables = tag == kJpegDcTables || tag == kJpegAcTables;
            if ((metadataPointer || tag == kSubIfds || type == kTypeIfd || tables) &&
                (type == 3 || type == 4 || type == kTypeIfd || (metadataPointer && type == 9))) {
                const int width = ts::typeSize(type);
                for (qint64 k = 0; k < std::min(n, kMaxSubDirectories) && value + width * (k + 1) <= size;
                     ++k) {
                    const qint64 number = width == 2 ? u16(b, value + 2 * k, little)
                                                     : qint64(u32(b, value + 4 * k, little));
                    if (tables)
                        filler.fill(number, 16);
                    else
                        follow(number);
                }
            }
        }
        if (dir + 2 + 12 * count + 4 <= size)
            follow(u32(b, dir + 2 + 12 * count, little));
    }
    // The maker note and what it points at, past its end and outside it.
    const makernote::Note note = makernote::find(b, makeIn(b, first, little));
    if (!note.isEmpty()) {
        filler.fill(note.offset + note.bytes.size(), kPastMakerNote);
        for (const makernote::Span& s : makernote::spansInFile(note, b))
            filler.fill(s.at, s.length);
    }
    if (!filler.ok())
        return std::nullopt;
    filler.finish();
    return view;
}

std::vector<Change> changesOf(const View& view) {
    std::vector<Change> out;
    const QByteArray& now = view.bytes;
    const qint64 kept = std::min<qint64>(now.size(), view.fileSize);
    for (size_t i = 0; i < view.read.size(); ++i) {
        const ts::Range& r = view.read[i];
        if (r.at >= kept)
            continue;
        const qint64 length = std::min(r.length, kept - r.at);
        // Only the runs that differ, so that a large block kept as it was is
        // not written again.
        const char* was = view.asRead[i].constData();
        const char* is = now.constData() + r.at;
        qint64 k = 0;
        while (k < length) {
            if (was[k] == is[k]) {
                ++k;
                continue;
            }
            const qint64 start = k;
            while (k < length && was[k] != is[k])
                ++k;
            // Runs a few bytes apart are written as one.
            if (!out.empty() && out.back().at + out.back().bytes.size() + 16 >= r.at + start &&
                out.back().at >= r.at)
                out.back().bytes = now.mid(out.back().at, r.at + k - out.back().at);
            else
                out.push_back({r.at + start, now.mid(r.at + start, k - start)});
        }
    }
    if (now.size() > view.fileSize)
        out.push_back({view.fileSize, now.mid(view.fileSize)});
    return out;
}

bool writeChanges(int fd, const std::vector<Change>& changes, qint64 newSize) {
    for (const Change& c : changes) {
        qint64 done = 0;
        while (done < c.bytes.size()) {
            const ssize_t n = ::pwrite(fd, c.bytes.constData() + done,
                                       size_t(c.bytes.size() - done), c.at + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
    }
    return ::ftruncate(fd, newSize) == 0;
}

} // namespace picbasket::tiffview
