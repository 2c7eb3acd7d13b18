#include "platform/imagebox/WholeFileWriter.h"
#include "core/AppError.h"
#include "core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The bytes in a hidden temporary file beside the target, on disk, closed.
void writeTemporary(QTemporaryFile& temporary, const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    if (target.fileName().isEmpty() || target.isDir())
        cannotWrite(path, "the name is no file name");
    temporary.setFileTemplate(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!temporary.open())
        cannotWrite(path, temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        cannotWrite(path, temporary.errorString());
    temporary.close();
}

} // namespace

bool writeNewFile(const QString& path, const QByteArray& bytes,
                  const std::function<void(const QString&)>& beforeCommit) {
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return false;
    QTemporaryFile temporary;
    writeTemporary(temporary, path, bytes);
    if (beforeCommit)
        beforeCommit(temporary.fileName());
    temporary.setAutoRemove(false);
    return moveIntoPlace(temporary.fileName(), QFileInfo(path).absoluteFilePath(), false);
}

void writeWholeFile(const QString& path, const QByteArray& bytes,
                    const std::function<void(const QString&)>& beforeCommit) {
    const QFileInfo target(path);
    if (target.fileName().isEmpty() || target.isDir())
        cannotWrite(path, "the name is no file name");
    QTemporaryFile temporary(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!temporary.open())
        cannotWrite(path, temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        cannotWrite(path, temporary.errorString());
    temporary.close();
    if (beforeCommit)
        beforeCommit(temporary.fileName());
    temporary.setAutoRemove(false);
    moveIntoPlace(temporary.fileName(), target.absoluteFilePath(), true);
}

bool moveIntoPlace(const QString& temporaryPath, const QString& path, bool replace) {
    const QByteArray from = QFile::encodeName(temporaryPath);
    try {
        syncToDisk(temporaryPath, path);
        if (::chmod(from.constData(), modeFor(path)) != 0)
            cannotWrite(path, "the finished file could not take its mode");
        if (!replace) {
            if (renameNoReplace(temporaryPath, path))
                return true;
            ::unlink(from.constData());
            return false;
        }
        if (std::rename(from.constData(), QFile::encodeName(path).constData()) != 0)
            cannotWrite(path, "the finished file could not take its name");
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
