#pragma once
#include <QString>

namespace picbasket {

// A file written under a temporary name beside its target ("part file"), made by
// this program and known as its own: while this object lives it is held with an
// advisory lock (flock), and from its creation until unmark() it carries a mark
// that no other file has. The mark is the extended attribute "user.picbasket.part"
// on the file; where the file system keeps no extended attributes, the file's
// device and inode stand in the program's own list of part files (a small file in
// the data folder). The clean-up of part files a killed run left behind
// (fncRemoveAbandonedPartFile) removes a file only when it carries the mark and no
// live writer holds it, so a user's file of a part-like name, a converted output
// and another run's file being written are all left alone.
//
// The lock and the mark belong to the file, not to its name: both hold across a
// rename, so a part file renamed to its next temporary name stays held and marked.
// A file that is to take a user's name is unmarked first.
class PartFileLock {
public:
    PartFileLock() = default;
    ~PartFileLock() { release(); }
    PartFileLock(const PartFileLock&) = delete;
    PartFileLock& operator=(const PartFileLock&) = delete;
    PartFileLock(PartFileLock&& other) noexcept;
    PartFileLock& operator=(PartFileLock&& other) noexcept;

    // Creates the file (which must not exist yet; mode 0666 less the umask, as a
    // writer's fopen would), locks it, checks that the name still names the file
    // locked (another run's clean-up may remove a file between its creation and its
    // lock; it is made again then) and marks it. On a file system without locks
    // (ENOLCK) the file is made unlocked: no clean-up can lock it there either, so
    // none removes it. False when the name is taken (failure() is empty) or the file
    // cannot be made (failure() says why); nothing is left behind then.
    bool create(const QString& path);
    // Why the last create() failed, in the system's words; empty when the name was
    // only taken.
    const QString& failure() const { return failure_; }
    // Takes the mark off the file: it is about to take its final name and is no
    // longer a part file. The lock stays until release().
    void unmark();
    // Lets go of the lock; the file and its mark stay.
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    QString failure_;
};

// True when the file at path is a part file of this program that no live writer
// holds: a regular file (a link is never followed) carrying the mark, whose lock
// can be taken.
bool fncIsAbandonedPartFile(const QString& path);

// Removes the file at path when it is an abandoned part file of this program and
// its name still names the file judged. True when it was removed.
bool fncRemoveAbandonedPartFile(const QString& path);

} // namespace picbasket
