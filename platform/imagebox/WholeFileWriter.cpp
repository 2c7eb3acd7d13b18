#include "platform/imagebox/WholeFileWriter.h"
#include "core/AppError.h"
#include "core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace picbasket::imagebox {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why) {
    raiseError(err::Unexpected, QString("The file %1 could not be written: %2").arg(path, why));
}

// The process's umask, read without changing it (changing it, even for a moment,
// would race with files other threads create).
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

// The mode the finished file gets: the replaced file's, else what a new file
// made by the user gets.
mode_t modeFor(const QString& path) {
    struct stat existing {};
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0)
        return existing.st_mode & 07777;
    return 0666 & ~currentUmask();
}

// Closes a descriptor when the scope ends.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The mark a temporary file of ours carries, so that a sweep never takes a
// user's file whose name merely looks like ours.
constexpr const char* kMark = "user.picbasket.unfinished";

// Names of the hidden temporary files: ".NAME.XXXXXX.part".
const QRegularExpression& temporaryPattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.part$"));
    return pattern;
}

QString temporaryName(const QString& folder, const QString& fileName) {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(chars[QRandomGenerator::global()->bounded(62)]);
    return folder + "/." + fileName + "." + suffix + ".part";
}

bool carriesMark(int fd) {
    char value = 0;
    return ::fgetxattr(fd, kMark, &value, 1) == 1 && value == '1';
}

// Removes a hidden temporary file of ours, with our mark, that no live writer
// holds: its lock can be taken and its name still names the file judged.
void removeIfAbandoned(const QString& path) {
    const Descriptor file(::open(QFile::encodeName(path).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !carriesMark(file.fd) || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
        return;
    struct stat named {};
    if (::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino)
        ::unlink(QFile::encodeName(path).constData());
}

// A save that a library writes by name goes to ".picbasket-XXXXXX.EXT" beside
// its target (six letters drawn by the temporary-file class), which the library's
// own whole-file write replaces by an unmarked file: a kill before it takes its
// name leaves one, judged as the copies of earlier versions are.
const QRegularExpression& olderSavePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.picbasket-[A-Za-z]{6}\\.[A-Za-z0-9]{1,5}$"));
    return pattern;
}

// Names earlier versions gave their temporary files, unmarked: ".NAME.XXXXXX",
// six letters drawn at random by the temporary-file class, beside NAME.
const QRegularExpression& olderTemporaryPattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.([A-Za-z]{6})$"));
    return pattern;
}

// Six letters drawn at random mix their cases; a word ("backup", "Backup",
// "BACKUP") does not, and a user's hidden copy may well be named with one. The
// few drawn names that look like words stay where they are.
bool looksDrawn(const QString& letters) {
    bool lowerTail = true;
    bool allUpper = letters.at(0).isUpper();
    for (qsizetype i = 1; i < letters.size(); ++i) {
        lowerTail = lowerTail && letters.at(i).isLower();
        allUpper = allUpper && letters.at(i).isUpper();
    }
    return !lowerTail && !allUpper;
}

// A leftover of an earlier version is judged by its name, its neighbour and its
// age: a plain file of this user's with one name only, of that pattern, beside
// the file NAME (or the link NAME, which those versions wrote beside), last
// written at least a minute ago.
bool isOlderLeftover(const QDir& dir, const QString& name, struct stat& st) {
    if (!olderSavePattern().match(name).hasMatch()) {
        const QRegularExpressionMatch match = olderTemporaryPattern().match(name);
        if (!match.hasMatch() || !looksDrawn(match.captured(2)))
            return false;
        struct stat sibling {};
        if (::lstat(QFile::encodeName(dir.filePath(match.captured(1))).constData(), &sibling) !=
                0 ||
            !(S_ISREG(sibling.st_mode) || S_ISLNK(sibling.st_mode)))
            return false;
    }
    constexpr time_t settled = 60;
    return ::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st) == 0 &&
           S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
           st.st_mtime <= std::time(nullptr) - settled;
}

using FileId = std::pair<dev_t, ino_t>;

// Which of the files some process holds open, as far as this user may look
// into other processes' descriptors.
QSet<FileId> heldOpen(const QSet<FileId>& files) {
    QSet<FileId> held;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return files;
    while (const dirent* process = ::readdir(processes)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9')
            continue;
        const QByteArray folder = QByteArray("/proc/") + process->d_name + "/fd";
        DIR* descriptors = ::opendir(folder.constData());
        if (!descriptors)
            continue;
        while (const dirent* descriptor = ::readdir(descriptors)) {
            if (descriptor->d_name[0] == '.')
                continue;
            struct stat st {};
            const QByteArray link = folder + "/" + descriptor->d_name;
            if (::stat(link.constData(), &st) == 0 && files.contains({st.st_dev, st.st_ino}))
                held.insert({st.st_dev, st.st_ino});
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return held;
}

// Removes a leftover of an earlier version when no one locks it (flock or a
// record lock) and its name still names the file judged.
void removeIfUnlocked(const QString& path, const FileId& judged) {
    const Descriptor file(::open(QFile::encodeName(path).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || FileId(st.st_dev, st.st_ino) != judged ||
        ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
        return;
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    if (::fcntl(file.fd, F_OFD_GETLK, &record) != 0 || record.l_type != F_UNLCK)
        return;
    struct stat named {};
    if (::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
        FileId(named.st_dev, named.st_ino) == judged)
        ::unlink(QFile::encodeName(path).constData());
}

// Removes what writers of this program that were killed left in the folder:
// the marked temporary files no live writer holds, and the unmarked copies of
// earlier versions no one holds. Once per folder and process.
void sweepLeftovers(const QString& folder) {
    static QMutex mutex;
    static QSet<QString> swept;
    {
        const QMutexLocker lock(&mutex);
        if (swept.contains(folder))
            return;
        swept.insert(folder);
    }
    const QDir dir(folder);
    QList<std::pair<QString, FileId>> older;
    for (const QString& name : dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden |
                                                                         QDir::System |
                                                                         QDir::NoSymLinks)) {
        struct stat st {};
        if (temporaryPattern().match(name).hasMatch())
            removeIfAbandoned(dir.filePath(name));
        else if (isOlderLeftover(dir, name, st))
            older.append({dir.filePath(name), {st.st_dev, st.st_ino}});
    }
    if (older.isEmpty())
        return;
    QSet<FileId> files;
    for (const auto& [path, id] : older)
        files.insert(id);
    const QSet<FileId> held = heldOpen(files);
    for (const auto& [path, id] : older)
        if (!held.contains(id))
            removeIfUnlocked(path, id);
}

QString folderPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The file's folder by its real path, so that ".." after a linked folder means
// what it means to the kernel; empty when the folder is not there.
QString inRealFolder(const QString& path) {
    char* real = ::realpath(QFile::encodeName(folderPart(path)).constData(), nullptr);
    if (!real)
        return {};
    const QString folder = QFile::decodeName(real);
    ::free(real);
    return (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') +
           path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The kernel's own guard against links planted in shared folders, kept whether
// or not the system turns it on: a link in a sticky folder anyone may write into
// is followed only when this user or the folder's owner made it.
bool plantedInSharedFolder(const QString& link, const struct stat& linkStat) {
    struct stat folder {};
    if (::stat(QFile::encodeName(folderPart(link)).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && linkStat.st_uid != ::geteuid() && linkStat.st_uid != folder.st_uid;
}

struct ReplacedFile {
    QString target;
    QString problem;
};

ReplacedFile refused(const QString& problem) {
    return {{}, problem};
}

// Follows the links at path one by one, each relative target read from its
// link's folder, to the file a write replaces.
ReplacedFile resolveLinks(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int links = 0; links <= 40; ++links) {
        struct stat st {};
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0) {
            if (links == 0)
                return {current, {}};
            // A link that leads nowhere: the file is made where it leads, as cp
            // does, in a folder that must be there.
            const QString target = inRealFolder(current);
            if (target.isEmpty())
                return refused(QStringLiteral("is a link into a folder that is not there"));
            return {target, {}};
        }
        if (!S_ISLNK(st.st_mode)) {
            if (links == 0)
                return {current, {}};
            if (S_ISDIR(st.st_mode))
                return refused(QStringLiteral("is a link to a folder"));
            if (!S_ISREG(st.st_mode))
                return refused(QStringLiteral("is a link to something that is not a file"));
            const QString target = inRealFolder(current);
            return target.isEmpty() ? ReplacedFile{current, {}} : ReplacedFile{target, {}};
        }
        if (plantedInSharedFolder(current, st))
            return refused(QStringLiteral("is a link another user made in a shared folder"));
        std::vector<char> buffer(PATH_MAX);
        const ssize_t length = ::readlink(QFile::encodeName(current).constData(), buffer.data(),
                                          buffer.size());
        if (length <= 0 || size_t(length) >= buffer.size())
            return refused(QStringLiteral("is a link that cannot be read"));
        const QString leadsTo = QFile::decodeName(QByteArray(buffer.data(), length));
        current = leadsTo.startsWith(QLatin1Char('/')) ? leadsTo
                                                       : folderPart(current) + "/" + leadsTo;
    }
    return refused(QStringLiteral("is a link that leads round in a circle"));
}

// The finished file's failure is told with the name it was to take: the
// temporary name means nothing to the user.
void syncToDisk(const QString& file, const QString& target) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        cannotWrite(target, "the finished file could not be opened");
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        cannotWrite(target, "the finished file could not be flushed to disk");
}

// The rename into the folder survives a power cut only once the folder is on disk.
void syncFolder(const QString& path) {
    const Descriptor folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0 && ::fsync(folder.fd) != 0 && errno == EIO)
        cannotWrite(path, "the folder could not be flushed to disk");
}

// The finished file takes the replaced file's owner and group where the user
// may give them (the group alone where the owner cannot be), then its mode.
void takeOwnerAndMode(const QString& temporaryPath, const QString& path) {
    const Descriptor file(
        ::open(QFile::encodeName(temporaryPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.fd < 0)
        cannotWrite(path, "the finished file could not be opened");
    struct stat existing {};
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0) {
        struct stat now {};
        if (::fstat(file.fd, &now) == 0 &&
            (now.st_uid != existing.st_uid || now.st_gid != existing.st_gid) &&
            ::fchown(file.fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(file.fd, uid_t(-1), existing.st_gid);
    }
    if (::fchmod(file.fd, modeFor(path)) != 0)
        cannotWrite(path, "the finished file could not take its mode");
    // The user's file does not keep the mark of an unfinished one.
    (void)::fremovexattr(file.fd, kMark);
}

// Gives the finished temporary file the target's name unless that name exists. File
// systems without the no-replace rename get a hard link, which refuses an existing
// name just as well.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        cannotWrite(to, "the finished file could not take its name");
    if (::link(source.constData(), target.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        cannotWrite(to, "the finished file could not take its name");
    }
    ::unlink(source.constData());
    return true;
}

// A temporary file in the target's folder, locked while it lives. It is made
// without a name where the file system can (a kill while it is written leaves
// nothing), and gets its hidden name only once its bytes are on disk. Removed
// when it goes out of scope unless it was handed on.
class Temporary {
public:
    explicit Temporary(const QString& target)
        : folder_(QFileInfo(target).absolutePath()), fileName_(QFileInfo(target).fileName()) {
        if (fileName_.isEmpty() || QFileInfo(target).isDir())
            cannotWrite(target, "the name is no file name");
        sweepLeftovers(folder_);
        // A file without a name gets one through /proc (linkat with
        // AT_EMPTY_PATH needs a privilege users lack).
        static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
        if (canName)
            fd_ = ::open(QFile::encodeName(folder_).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                         0600);
        if (fd_ < 0) {
            for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
                path_ = temporaryName(folder_, fileName_);
                fd_ = ::open(QFile::encodeName(path_).constData(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (fd_ < 0 && errno != EEXIST)
                    break;
            }
            if (fd_ < 0) {
                path_.clear();
                cannotWrite(target, QString::fromLocal8Bit(std::strerror(errno)));
            }
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            cannotWrite(target, "the temporary file could not be locked");
        (void)::fsetxattr(fd_, kMark, "1", 1, 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (!path_.isEmpty() && !handedOn_)
            ::unlink(QFile::encodeName(path_).constData());
        if (fd_ >= 0)
            ::close(fd_);
        if (renamed_ >= 0)
            ::close(renamed_);
    }

    int fd() const { return fd_; }

    void write(const QByteArray& bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                cannotWrite(target(), QString::fromLocal8Bit(std::strerror(errno)));
            done += n;
        }
    }

    // Flushes the bytes to disk, then gives the file its hidden name; the lock
    // stays until the file is closed.
    QString name() {
        if (::fsync(fd_) != 0)
            cannotWrite(target(), "the finished file could not be flushed to disk");
        if (!path_.isEmpty())
            return path_;
        const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate = temporaryName(folder_, fileName_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                         QFile::encodeName(candidate).constData(), AT_SYMLINK_FOLLOW) == 0) {
                path_ = candidate;
                return path_;
            }
            if (errno != EEXIST)
                break;
        }
        cannotWrite(target(), "the finished file could not be given a name");
    }

    // The file now belongs to moveIntoPlace, which renames or removes it.
    void handOn() { handedOn_ = true; }

    // Locks what the name holds now: a writer called before the commit may
    // have put a file of its own under the name (and let go of its lock).
    void lockNameAgain() {
        if (path_.isEmpty())
            return;
        const int fd =
            ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        if (renamed_ >= 0)
            ::close(renamed_);
        renamed_ = fd;
    }

private:
    QString target() const { return folder_ + "/" + fileName_; }
    QString folder_, fileName_, path_;
    int fd_ = -1;
    int renamed_ = -1;
    bool handedOn_ = false;
};

// Copies the whole of source into the empty file target: shared blocks where the
// file system can, else inside the kernel, else through a buffer.
void copyInto(int source, int target, qint64 size, const QString& path) {
    if (::ioctl(target, FICLONE, source) == 0)
        return;
    qint64 done = 0;
    bool kernel = true;
    while (done < size && kernel) {
        const ssize_t n = ::copy_file_range(source, nullptr, target, nullptr,
                                            size_t(std::min<qint64>(size - done, 1 << 30)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                      errno == EOPNOTSUPP || errno == EBADF)) {
            kernel = false;
            break;
        }
        if (n <= 0)
            cannotWrite(path, "its copy could not be made");
        done += n;
    }
    if (done == size)
        return;
    std::vector<char> buffer(1 << 20);
    while (done < size) {
        const ssize_t n = ::pread(source, buffer.data(),
                                  size_t(std::min<qint64>(size - done, qint64(buffer.size()))), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            cannotWrite(path, "its copy could not be made");
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::pwrite(target, buffer.data() + written, size_t(n - written),
                                       done + written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                cannotWrite(path, "its copy could not be made");
            written += w;
        }
        done += n;
    }
}

// A temporary file handed to moveIntoPlace: named, on disk, then renamed over
// the target (or removed on failure).
void commit(Temporary& temporary, const QString& target,
            const std::function<void(const QString&)>& beforeCommit) {
    const QString name = temporary.name();
    if (beforeCommit) {
        beforeCommit(name);
        temporary.lockNameAgain();
    }
    temporary.handOn();
    moveIntoPlace(name, target, true);
}

// A finished file on another file system than its target (a link led there)
// is copied into the target's folder, and the copy takes the target's place.
void moveAcross(const QString& temporaryPath, const QString& target, const QString& path) {
    const Descriptor source(::open(QFile::encodeName(temporaryPath).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (source.fd < 0 || ::fstat(source.fd, &st) != 0)
        cannotWrite(path, "the finished file could not be opened");
    Temporary copy(target);
    copyInto(source.fd, copy.fd(), qint64(st.st_size), path);
    commit(copy, target, {});
}

} // namespace

QString replacedFile(const QString& path) {
    const ReplacedFile replaced = resolveLinks(path);
    if (!replaced.problem.isEmpty())
        cannotWrite(path, QStringLiteral("it ") + replaced.problem);
    return replaced.target;
}

QString replaceProblem(const QString& path) {
    return resolveLinks(path).problem;
}

bool writeNewFile(const QString& path, const QByteArray& bytes,
                  const std::function<void(const QString&)>& beforeCommit) {
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    Temporary temporary(target);
    temporary.write(bytes);
    const QString name = temporary.name();
    if (beforeCommit) {
        beforeCommit(name);
        temporary.lockNameAgain();
    }
    temporary.handOn();
    return moveIntoPlace(name, target, false);
}

void writeWholeFile(const QString& path, const QByteArray& bytes,
                    const std::function<void(const QString&)>& beforeCommit) {
    const QString target = replacedFile(path);
    Temporary temporary(target);
    temporary.write(bytes);
    commit(temporary, target, beforeCommit);
}

bool editCopy(const QString& path, const std::function<bool(int fd)>& edit) {
    const QString target = replacedFile(path);
    QString why;
    const Descriptor source(openRegularDescriptor(target, &why));
    if (source.fd < 0)
        cannotWrite(path, why);
    struct stat st {};
    if (::fstat(source.fd, &st) != 0)
        cannotWrite(path, "the file could not be read");
    Temporary temporary(target);
    copyInto(source.fd, temporary.fd(), qint64(st.st_size), path);
    if (!edit(temporary.fd()))
        return false;
    commit(temporary, target, {});
    return true;
}

bool moveIntoPlace(const QString& temporaryPath, const QString& path, bool replace) {
    const QByteArray from = QFile::encodeName(temporaryPath);
    try {
        // A name taken is not replaced, whatever stands there; a name replaced
        // is replaced where it leads.
        const QString target = replace ? replacedFile(path) : QFileInfo(path).absoluteFilePath();
        sweepLeftovers(QFileInfo(target).absolutePath());
        syncToDisk(temporaryPath, path);
        takeOwnerAndMode(temporaryPath, target);
        if (!replace) {
            if (!renameNoReplace(temporaryPath, target)) {
                ::unlink(from.constData());
                return false;
            }
        } else if (std::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
            if (errno != EXDEV)
                cannotWrite(path, "the finished file could not take its name");
            moveAcross(temporaryPath, target, path);
            ::unlink(from.constData());
            return true;
        }
        syncFolder(target);
        if (QFileInfo(temporaryPath).absolutePath() != QFileInfo(target).absolutePath())
            syncFolder(temporaryPath);
        return true;
    } catch (...) {
        ::unlink(from.constData());
        throw;
    }
}

QByteArray readWholeFile(const QString& path, qint64 limit) {
    QFile file(path);
    QString why;
    if (!openRegularFile(file, &why))
        raiseError(err::Unexpected, QString("The file %1 could not be opened: %2").arg(path, why));
    if (file.size() > limit)
        raiseError(err::Unexpected, QString("The file %1 is too large").arg(path));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        raiseError(err::Unexpected, QString("The file %1 could not be read").arg(path));
    return bytes;
}

} // namespace picbasket::imagebox
