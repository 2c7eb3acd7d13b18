#pragma once
#include <QString>
#include <QtGlobal>

// The memory this process may still take: the least of the machine's free memory
// (MemAvailable of /proc/meminfo), the room left in its control groups (memory.max
// less memory.current of its own cgroup v2 group and of each group above it) and
// the room left under its address-space limit (RLIMIT_AS less the VmSize it
// already has). A program in a container with 2 GB, on a machine with 64 GB free,
// may take 2 GB; one run under `ulimit -v` may take what that leaves it.
namespace picbasket {

// What the readings gave; 0 means no such limit (or none could be read).
struct MemoryRoom {
    qint64 freeBytes = 0;    // the machine's available memory
    qint64 groupBytes = 0;   // the tightest cgroup's max less its current use
    qint64 addressBytes = 0; // RLIMIT_AS less the address space in use
    // The least of the three known; 0 when none is known.
    qint64 usable() const;
};

// The readings taken under `root` (normally "/": root + "proc/meminfo",
// root + "proc/self/cgroup", root + "sys/fs/cgroup/<group>/memory.max" ...), with
// `addressLimit` as the address-space limit (-1: none) and the VmSize of
// root + "proc/self/status". For tests, a fake root.
MemoryRoom memoryRoomUnder(const QString& root, qint64 addressLimit);

// The readings of this process now.
MemoryRoom currentMemoryRoom();

// The memory this process may still take, in bytes (currentMemoryRoom().usable());
// half the physical memory when nothing can be read.
qint64 usableMemory();

} // namespace picbasket
