#include "core/UsableMemory.h"

#include <QFile>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace picbasket {

namespace {

// A /proc or /sys file read whole (they state no size, so atEnd() holds at once).
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The value in kB of a "Name:   1234 kB" line, in bytes; 0 when there is none.
qint64 kilobyteLine(const QByteArray& text, const char* name) {
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(name))
            continue;
        bool ok = false;
        const qint64 kib =
            line.mid(qsizetype(qstrlen(name))).simplified().split(' ').value(0).toLongLong(&ok);
        return ok && kib > 0 ? kib * 1024 : 0;
    }
    return 0;
}

// A cgroup file holding one number ("max" means none); -1 when none.
qint64 cgroupNumber(const QString& path) {
    const QByteArray text = readAll(path).trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

// The room left in the process's own cgroup v2 group and every group above it: the
// least of memory.max less memory.current. 0 when no group states a limit.
qint64 groupRoom(const QString& root) {
    QByteArray group;
    for (const QByteArray& line : readAll(root + "proc/self/cgroup").split('\n'))
        if (line.startsWith("0::"))
            group = line.mid(3).trimmed();
    if (group.isEmpty() || !group.startsWith('/') || group.contains(".."))
        return 0;
    qint64 least = 0;
    QString path = QString::fromUtf8(group);
    while (true) {
        const QString dir = root + "sys/fs/cgroup" + (path == "/" ? QString() : path);
        const qint64 max = cgroupNumber(dir + "/memory.max");
        if (max >= 0) {
            const qint64 current = std::max<qint64>(cgroupNumber(dir + "/memory.current"), 0);
            const qint64 room = std::max<qint64>(max - current, 1);
            least = least == 0 ? room : std::min(least, room);
        }
        if (path == "/" || path.isEmpty())
            break;
        path.truncate(std::max<qsizetype>(path.lastIndexOf('/'), 1));
    }
    return least;
}

qint64 physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64(4) << 30;
    return qint64(pages) * pageSize;
}

} // namespace

qint64 MemoryRoom::usable() const {
    qint64 least = 0;
    for (qint64 room : {freeBytes, groupBytes, addressBytes})
        if (room > 0)
            least = least == 0 ? room : std::min(least, room);
    return least;
}

MemoryRoom memoryRoomUnder(const QString& root, qint64 addressLimit) {
    MemoryRoom room;
    room.freeBytes = kilobyteLine(readAll(root + "proc/meminfo"), "MemAvailable:");
    room.groupBytes = groupRoom(root);
    if (addressLimit >= 0) {
        const qint64 used = kilobyteLine(readAll(root + "proc/self/status"), "VmSize:");
        room.addressBytes = std::max<qint64>(addressLimit - used, 1);
    }
    return room;
}

MemoryRoom currentMemoryRoom() {
    rlimit limit{};
    qint64 address = -1;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        address = qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(INT64_MAX)));
    return memoryRoomUnder(QStringLiteral("/"), address);
}

qint64 usableMemory() {
    const qint64 usable = currentMemoryRoom().usable();
    return usable > 0 ? usable : physicalMemory() / 2;
}

} // namespace picbasket
