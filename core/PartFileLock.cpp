#include "core/PartFileLock.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace picbasket {

namespace {

// Closes a descriptor when the scope ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

PartFileLock::PartFileLock(PartFileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PartFileLock& PartFileLock::operator=(PartFileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool PartFileLock::create(const QString& path) {
    release();
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    fd_ = fd;
    return true;
}

void PartFileLock::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool fncRemoveUnheldPartFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const Descriptor file{
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat opened {};
    if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
    // A live writer holds its lock for as long as the file is written or waits for
    // its final name.
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    // The name may have been given to a live writer's file since it was opened.
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 || !sameFile(opened, named))
        return false;
    return ::unlink(name.constData()) == 0;
}

} // namespace picbasket
