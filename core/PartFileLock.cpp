#include "core/PartFileLock.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace picbasket {

namespace {

constexpr const char* MarkName = "user.picbasket.part";
constexpr char MarkValue[] = "part file of a PicBasket run";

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

QString systemWords(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The program's own list of part files on file systems that keep no extended
// attributes: one line "device inode" a file, read and written whole under the
// list's own lock. A line goes when its file is unmarked or removed; the list keeps
// at most its last MaxEntries lines, so one left by a part file removed by hand
// does not stay for ever.
class PartFileList {
public:
    static constexpr int MaxEntries = 4096;

    static bool add(const struct stat& file) {
        return change([&](QList<QByteArray>& lines) {
            lines << line(file);
            if (lines.size() > MaxEntries)
                lines = lines.mid(lines.size() - MaxEntries);
        });
    }
    static void drop(const struct stat& file) {
        change([&](QList<QByteArray>& lines) { lines.removeAll(line(file)); });
    }
    static bool holds(const struct stat& file) {
        const Descriptor list{open(O_RDONLY)};
        if (list.fd < 0 || ::flock(list.fd, LOCK_SH) != 0)
            return false;
        return readAll(list.fd).contains(line(file));
    }

private:
    static QByteArray line(const struct stat& file) {
        return QByteArray::number(quint64(file.st_dev)) + ' ' +
               QByteArray::number(quint64(file.st_ino));
    }
    static int open(int flags) {
        const QString folder = AppPaths::dataRoot();
        if (flags & O_CREAT)
            QDir().mkpath(folder);
        const QByteArray name = QFile::encodeName(QDir(folder).filePath("part-files.list"));
        return ::open(name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    static QList<QByteArray> readAll(int fd) {
        QByteArray bytes;
        char buffer[4096];
        ::lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
    template <typename Change> static bool change(Change&& edit) {
        const Descriptor list{open(O_RDWR | O_CREAT)};
        if (list.fd < 0 || ::flock(list.fd, LOCK_EX) != 0)
            return false;
        QList<QByteArray> lines = readAll(list.fd);
        edit(lines);
        QByteArray bytes = lines.join('\n');
        if (!bytes.isEmpty())
            bytes += '\n';
        if (::ftruncate(list.fd, 0) != 0 || ::lseek(list.fd, 0, SEEK_SET) != 0)
            return false;
        return ::write(list.fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
};

bool markedByAttribute(int fd) {
    char value[sizeof MarkValue] = {};
    const ssize_t n = ::fgetxattr(fd, MarkName, value, sizeof value);
    return n == ssize_t(sizeof MarkValue - 1) && std::memcmp(value, MarkValue, size_t(n)) == 0;
}

bool marked(int fd, const struct stat& file) {
    return markedByAttribute(fd) || PartFileList::holds(file);
}

} // namespace

PartFileLock::PartFileLock(PartFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), failure_(std::move(other.failure_)) {}

PartFileLock& PartFileLock::operator=(PartFileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

bool PartFileLock::create(const QString& path) {
    release();
    failure_.clear();
    const QByteArray name = QFile::encodeName(path);
    // Another run's clean-up can only take a file that is not locked yet; it takes
    // none that is not marked, and the mark comes after the lock. A file removed in
    // between (by a clean-up of an older kind) is made again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                failure_ = systemWords(errno);
            return false;
        }
        Descriptor file{fd};
        struct stat made {};
        if (::fstat(fd, &made) != 0) {
            failure_ = systemWords(errno);
            ::unlink(name.constData());
            return false;
        }
        // A file system without locks: no run can lock the file, so none removes it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK) {
            const int error = errno;
            struct stat named {};
            if (::lstat(name.constData(), &named) == 0 && sameFile(made, named))
                ::unlink(name.constData());
            if (error == EWOULDBLOCK)
                return false;
            failure_ = QStringLiteral("its part file could not be locked: ") + systemWords(error);
            return false;
        }
        struct stat named {};
        if (::lstat(name.constData(), &named) != 0 || !sameFile(made, named))
            continue;
        if (::fsetxattr(fd, MarkName, MarkValue, sizeof MarkValue - 1, XATTR_CREATE) != 0)
            PartFileList::add(made);
        fd_ = std::exchange(file.fd, -1);
        return true;
    }
    failure_ = QStringLiteral("its part file was removed as soon as it was made, again and again");
    return false;
}

void PartFileLock::unmark() {
    if (fd_ < 0)
        return;
    if (::fremovexattr(fd_, MarkName) != 0) {
        struct stat file {};
        if (::fstat(fd_, &file) == 0)
            PartFileList::drop(file);
    }
}

void PartFileLock::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

namespace {

// Opens the file at path when it is an abandoned part file of ours, and leaves it
// locked by the returned descriptor; -1 otherwise.
int openAbandoned(const QByteArray& name, struct stat& opened) {
    Descriptor file{::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return -1;
    if (!marked(file.fd, opened))
        return -1;
    // A live writer holds its lock for as long as the file is written or waits for
    // its final name; it unmarks the file before it takes that name.
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0 || !marked(file.fd, opened))
        return -1;
    return std::exchange(file.fd, -1);
}

} // namespace

bool fncIsAbandonedPartFile(const QString& path) {
    struct stat opened {};
    const Descriptor file{openAbandoned(QFile::encodeName(path), opened)};
    return file.fd >= 0;
}

bool fncRemoveAbandonedPartFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat opened {};
    const Descriptor file{openAbandoned(name, opened)};
    if (file.fd < 0)
        return false;
    // The name may have been given to another file since it was opened.
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 || !sameFile(opened, named))
        return false;
    if (::unlink(name.constData()) != 0)
        return false;
    if (!markedByAttribute(file.fd))
        PartFileList::drop(opened);
    return true;
}

} // namespace picbasket
