#include "core/UsableMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace picbasket;

namespace {

constexpr qint64 MiB = qint64(1) << 20;

// A fake root holding the files the readings take.
class FakeRoot {
public:
    FakeRoot() { root_ = dir_.path() + "/"; }
    const QString& root() const { return root_; }
    void put(const QString& name, const QByteArray& text) const {
        const QString path = root_ + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    QTemporaryDir dir_;
    QString root_;
};

QByteArray meminfo(qint64 availableMiB) {
    return "MemTotal:       65536000 kB\nMemFree:         1000 kB\nMemAvailable:   " +
           QByteArray::number(availableMiB * 1024) + " kB\nBuffers:  10 kB\n";
}

} // namespace

// The least of the machine's free memory, the room of the process's own group and
// of the groups above it, and the address-space limit, each only where it is known.
TEST(UsableMemory, TheLeastOfFreeMemoryGroupRoomAndAddressLimit) {
    struct Case {
        const char* name;
        qint64 freeMiB;
        QByteArray group;          // the line of proc/self/cgroup
        QByteArray ownMax, ownCur; // of the group itself ("" leaves the file out)
        QByteArray upMax, upCur;   // of its parent
        qint64 limitMiB;           // RLIMIT_AS, -1 none
        qint64 vmSizeMiB;
        qint64 expectedMiB;
    };
    const Case cases[] = {
        {"free memory only", 8000, "0::/", "", "", "", "", -1, 100, 8000},
        {"own group's limit less its use", 8000, "0::/box/app", "2147483648", "1073741824", "", "",
         -1, 100, 1024},
        {"no limit in the group itself", 8000, "0::/box/app", "max", "500", "", "", -1, 100, 8000},
        {"a parent group's room is less", 8000, "0::/box/app", "2147483648", "0", "1073741824",
         "805306368", -1, 100, 256},
        {"address limit less what is mapped", 8000, "0::/", "", "", "", "", 3000, 1000, 2000},
        {"machine busier than the limits", 300, "0::/box/app", "2147483648", "0", "", "", 3000,
         1000, 300},
        {"a group over its limit leaves nearly nothing", 8000, "0::/box/app", "1000", "5000", "",
         "", -1, 100, 0},
        {"cgroup v1 lines are not read", 8000, "4:memory:/box/app", "1048576", "0", "", "", -1,
         100, 8000},
    };
    for (const Case& c : cases) {
        FakeRoot fake;
        fake.put("proc/meminfo", meminfo(c.freeMiB));
        fake.put("proc/self/cgroup", "1:name=systemd:/x\n" + c.group + "\n");
        fake.put("proc/self/status",
                 "Name: x\nVmPeak:  99999999 kB\nVmSize:   " +
                     QByteArray::number(c.vmSizeMiB * 1024) + " kB\nVmRSS: 5 kB\n");
        if (!c.ownMax.isEmpty()) {
            fake.put("sys/fs/cgroup/box/app/memory.max", c.ownMax + "\n");
            fake.put("sys/fs/cgroup/box/app/memory.current", c.ownCur + "\n");
        }
        if (!c.upMax.isEmpty()) {
            fake.put("sys/fs/cgroup/box/memory.max", c.upMax + "\n");
            fake.put("sys/fs/cgroup/box/memory.current", c.upCur + "\n");
        }
        const MemoryRoom room =
            memoryRoomUnder(fake.root(), c.limitMiB < 0 ? -1 : c.limitMiB * MiB);
        EXPECT_EQ(room.usable() / MiB, c.expectedMiB) << c.name;
        EXPECT_GT(room.usable(), 0) << c.name;
    }
}

// Nothing readable: no limit is known, and the process falls back on the machine.
TEST(UsableMemory, NothingReadableKnowsNoLimit) {
    FakeRoot fake;
    EXPECT_EQ(memoryRoomUnder(fake.root(), -1).usable(), 0);
    EXPECT_GT(usableMemory(), 0);
}

// The process's own reading follows its real address-space limit.
TEST(UsableMemory, ThisProcessReadsItsAddressLimit) {
    const pid_t child = fork();
    if (child == 0) {
        const qint64 before = currentMemoryRoom().usable();
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // Room for what is mapped now and 300 MiB more.
        QFile status("/proc/self/status");
        status.open(QIODevice::ReadOnly);
        qint64 vm = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                vm = line.mid(7).simplified().split(' ').value(0).toLongLong() * 1024;
        limit.rlim_cur = rlim_t(vm + 300 * MiB);
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        const qint64 after = usableMemory();
        _exit(after > 250 * MiB && after <= 300 * MiB && (before == 0 || after <= before) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
