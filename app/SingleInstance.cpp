// Single instance through a lock file and a local socket in the user's runtime directory.
#include "app/SingleInstance.h"

#include <QLocalSocket>

namespace {
const QByteArray COME_FORWARD = "come-forward\n";
}

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), name_(name), lock_(name) {}

SingleInstance::Claim SingleInstance::TryClaim()
{
    switch (lock_.TryAcquire()) {
    case NamedLock::Result::Acquired:
        break;
    case NamedLock::Result::Held:
        return Claim::OtherCopy;
    case NamedLock::Result::Unusable:
        // Without the lock a socket under the name may well be another copy's: leave it alone.
        return Claim::WithoutLock;
    }
    // Holding the lock, any socket left under the name belongs to a copy that has died.
    const QString path = RuntimePath(name_, QStringLiteral(".sock"));
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(path)) {
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = server_.nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    // Requests are one short line; anything else is ignored.
                    if (socket->bytesAvailable() > 64) {
                        socket->abort();
                        return;
                    }
                    if (socket->canReadLine() && socket->readLine() == COME_FORWARD && onComeForward)
                        onComeForward();
                });
            }
        });
    }
    // A copy that cannot listen still runs; later copies then only show their message.
    return Claim::Claimed;
}

bool SingleInstance::AskRunningCopyToComeForward(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(RuntimePath(name, QStringLiteral(".sock")));
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(COME_FORWARD);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}
