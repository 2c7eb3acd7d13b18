#include "shell/mainwindow/SingleInstance.h"

#include "core/AppPaths.h"
#include "core/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace picbasket {

InstanceLock::InstanceLock(const QString& lockFile) : lock_(std::make_unique<QLockFile>(lockFile)) {
    // Only a lock whose process is gone counts as stale, however old it is.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryAcquire() {
    if (lock_->isLocked())
        return true;
    if (lock_->tryLock(0))
        return true;
    if (lock_->error() == QLockFile::LockFailedError && lock_->removeStaleLockFile())
        return lock_->tryLock(0);
    return false;
}

bool InstanceLock::isHeld() const {
    return lock_->isLocked();
}

void InstanceLock::release() {
    lock_->unlock();
}

QString fncInstanceLockFile() {
    QDir().mkpath(AppPaths::dataRoot());
    return AppPaths::dataRoot() + QLatin1Char('/') + AppPaths::executableName() +
           QStringLiteral(".lock");
}

QString fncSecondInstanceText(const QString& title) {
    return joinLines(
        {QStringLiteral("There is already an instance of ") + title + QStringLiteral(" running!"),
         QStringLiteral("Multiple instance is unsupported.")});
}

QString fncInstanceChannelName() {
    return fncInstanceLockFile().chopped(5) + QStringLiteral(".channel");
}

namespace {

// The longest path a later start may hand over.
constexpr qint64 MaxHandedBytes = 64 * 1024;
constexpr int HandOverWaitMs = 3000;

} // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::takeConnection);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::listen(const QString& name) {
    // The lock is held: a socket standing under the name was left by a copy that died.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

// The path arrives in pieces; it counts once its line feed has come, and a
// connection that sends more than a path may hold is dropped.
void InstanceChannel::takeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readSome = [this, socket] {
            const QByteArray received =
                socket->property("received").toByteArray() + socket->readAll();
            const qsizetype end = received.indexOf('\n');
            if (end < 0 && received.size() <= MaxHandedBytes) {
                socket->setProperty("received", received);
                return;
            }
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            const QString path = end >= 0 ? QString::fromUtf8(received.left(end)) : QString();
            if (!path.isEmpty() && QFileInfo(path).isAbsolute())
                emit fileHanded(path);
        };
        connect(socket, &QLocalSocket::readyRead, this, readSome);
        if (socket->bytesAvailable() > 0)
            readSome();
    }
}

bool fncHandToRunningInstance(const QString& name, const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(HandOverWaitMs))
        return false;
    const QByteArray line = QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    if (line.size() > MaxHandedBytes || socket.write(line) != line.size())
        return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(HandOverWaitMs))
            return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(HandOverWaitMs);
    return true;
}

} // namespace picbasket
