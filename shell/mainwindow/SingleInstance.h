#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace picbasket {

// The lock that keeps a second copy of the program from running at the same time.
// The lock file names the process that holds it; a file left behind by a copy that
// ended without removing it (a crash, a power cut) is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& lockFile);
    ~InstanceLock();

    // True when this process holds the lock now (taken here or already held).
    bool tryAcquire();
    bool isHeld() const;
    void release();

private:
    std::unique_ptr<QLockFile> lock_;
};

// The lock file of the program: the executable's name and ".lock" in the data root.
QString fncInstanceLockFile();

// The message of a refused second start.
QString fncSecondInstanceText(const QString& title);

// The channel by which a second start hands the file it was started with to the
// running copy: a local socket beside the lock file, so one per user and data root.
QString fncInstanceChannelName();

// Listens, in the copy that holds the lock, for files handed over by later starts;
// each one whole path, sent in UTF-8 and ended by a line feed.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;
    // Starts listening; false when the channel cannot be opened (later starts then
    // say that a copy runs, as without a channel).
    bool listen(const QString& name);

signals:
    void fileHanded(const QString& path);

private:
    void takeConnection();
    QLocalServer* server_;
};

// Hands the file to the copy that runs; false when no copy listens or the path
// could not be sent whole.
bool fncHandToRunningInstance(const QString& name, const QString& path);

} // namespace picbasket
