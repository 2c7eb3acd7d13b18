#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace picbasket::imagebox {

// Every replacement of a file goes the same way. A name that is a symbolic link
// is written through: the link's final target (a chain followed to its end, a
// relative target read from the link's folder) is replaced and the link stays. A
// link that leads nowhere gets its target made where it leads, as cp does; a link
// to a folder or to anything but a regular file, a chain that loops, and a link
// another user made in a shared sticky folder (/tmp) are refused in words. The
// new bytes go into a file without a name in the target's folder (or, where the
// file system cannot make one, under a hidden name ".NAME.XXXXXX.part"), locked
// with flock for as long as it is written; they are flushed to disk before the
// file gets a name, the file takes the replaced file's mode, owner and group (as
// far as the user may give them), it is renamed over the target, and the folder
// is flushed so the rename survives a power cut.
//
// The first time this process writes into a folder it removes what killed
// writers of this program left there, and nothing else: hidden files of the
// pattern above that carry this program's mark and that no live writer holds
// locked; and the unmarked ".NAME.XXXXXX" copies (six random letters) that
// earlier versions left, only where NAME is a file beside them, the copy is a
// plain file of this user's, at least a minute old, held open by no process this
// user can see and locked by none.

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
// link stays), else the path itself, absolute. A link that cannot be written
// through raises AppError 0x8000FFFF saying why.
QString replacedFile(const QString& path);

// Why a write to path cannot replace what stands there, as the end of a sentence
// naming it ("is a link to a folder"); empty when it can.
QString replaceProblem(const QString& path);

// Puts a finished file written under a temporary name in place: its bytes are
// flushed to disk first, it gets the replaced file's mode (a new file the mode
// the user's umask gives), and it is renamed over the target, or with replace
// false only onto a free name: false, the temporary file removed, when the name
// is taken (a link there, even one that leads nowhere, takes it). With replace a
// link at path is written through as above; the temporary file belongs in the
// folder of replacedFile(path), and one on another file system is copied into
// that folder first. Owner and group are kept as far as the user may give them,
// and the folder is flushed after the rename. Other failures remove the
// temporary file and raise AppError 0x8000FFFF.
bool moveIntoPlace(const QString& temporaryPath, const QString& path, bool replace = true);

// The whole file, refusing one larger than `limit` bytes; a file that cannot be
// read raises AppError 0x8000FFFF.
QByteArray readWholeFile(const QString& path, qint64 limit);

} // namespace picbasket::imagebox
