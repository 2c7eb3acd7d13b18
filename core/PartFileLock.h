#pragma once
#include <QString>

namespace picbasket {

// A file written under a temporary name beside its target ("part file") and held
// with an advisory lock (flock) while this object lives. A run that clears the part
// files a killed run left behind (fncRemoveUnheldPartFile) leaves a held one alone,
// so two runs writing into one folder, of one user or of two, never delete each
// other's files. The lock belongs to the file, not to its name: it holds across a
// rename, so a part file renamed to its next temporary name stays held.
class PartFileLock {
public:
    PartFileLock() = default;
    ~PartFileLock() { release(); }
    PartFileLock(const PartFileLock&) = delete;
    PartFileLock& operator=(const PartFileLock&) = delete;
    PartFileLock(PartFileLock&& other) noexcept;
    PartFileLock& operator=(PartFileLock&& other) noexcept;

    // Creates the file (which must not exist yet; mode 0666 less the umask, as a
    // writer's fopen would) and locks it. False when the name is taken or the file
    // cannot be made or locked; nothing is left behind then.
    bool create(const QString& path);
    // Lets go of the lock; the file stays.
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Removes a part file that no live writer holds: a regular file (a link is never
// followed) whose lock can be taken and whose name still names the file locked.
// True when it was removed.
bool fncRemoveUnheldPartFile(const QString& path);

} // namespace picbasket
