#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace picbasket::imagebox {

// Every replacement of a file goes the same way. A name that is a symbolic link
// is written through: the link's target is replaced and the link stays. The new
// bytes go into a file without a name in the target's folder (or, where the file
// system cannot make one, under a hidden name ".NAME.XXXXXX.part"), locked with
// flock for as long as it is written; they are flushed to disk before the file
// gets a name, the file takes the replaced file's mode, owner and group (as far
// as the user may give them), it is renamed over the target, and the folder is
// flushed so the rename survives a power cut. A hidden file left by a writer that
// was killed after naming it is removed the first time this process writes into
// that folder: only files of that pattern that carry this program's mark and that
// no live writer holds locked.

// Writes a file whole or not at all: the bytes go to a temporary name beside the
// target, `beforeCommit` may still change that temporary file (metadata), and
// only then is it renamed over the target. Any failure raises AppError
// 0x8000FFFF and leaves the target as it was.
void writeWholeFile(const QString& path, const QByteArray& bytes,
                    const std::function<void(const QString& temporaryPath)>& beforeCommit = {});

// Writes a new file whole or not at all, as writeWholeFile does, but never over an
// existing one: false, leaving that file alone, when the name is taken (also when it
// is taken while the bytes are written). Other failures raise AppError 0x8000FFFF.
bool writeNewFile(const QString& path, const QByteArray& bytes,
                  const std::function<void(const QString& temporaryPath)>& beforeCommit = {});

// Replaces an existing file by an edited copy of itself, never reading its bytes
// into memory: the copy is made beside the file by the file system (blocks
// shared where it can, else copied inside the kernel), `edit` changes it through
// the descriptor it is given (open for reading and writing; it may read, write
// and truncate), and the copy then takes the file's place as writeWholeFile's
// file does. When `edit` returns false the file is left as it was and nothing
// is left behind. Failures raise AppError 0x8000FFFF.
bool editCopy(const QString& path, const std::function<bool(int fd)>& edit);

// The file a write to path replaces: the final target of a symbolic link (the
// link stays), else the path itself, absolute.
QString replacedFile(const QString& path);

// Puts a finished file written under a temporary name in the target's folder
// in place: its bytes are flushed to disk first, it gets the target's mode (a
// new file the mode the user's umask gives), and it is renamed over the target,
// or with replace false only onto a free name: false, the temporary file
// removed, when the name is taken. Owner and group are kept as far as the user
// may give them, and the folder is flushed after the rename. Other failures
// remove the temporary file and raise AppError 0x8000FFFF.
bool moveIntoPlace(const QString& temporaryPath, const QString& path, bool replace = true);

// The whole file, refusing one larger than `limit` bytes; a file that cannot be
// read raises AppError 0x8000FFFF.
QByteArray readWholeFile(const QString& path, qint64 limit);

} // namespace picbasket::imagebox
