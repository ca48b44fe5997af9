#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {
constexpr int singleInstanceAskMs = 3000;
const char singleInstanceMessage[] = "raise\n";
} // namespace

SingleInstance::SingleInstance(const QString &profile, QObject *parent) : QObject(parent)
{
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(profile).toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_lockPath = folder + QStringLiteral("/velgrun-") + tag + QStringLiteral(".lock");
#ifdef Q_OS_WIN
    // Named pipes live in a namespace of their own, per session.
    m_socketName = QStringLiteral("velgrun-") + tag;
#else
    m_socketName = folder + QStringLiteral("/velgrun-") + tag + QStringLiteral(".socket");
#endif
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    m_lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        askRunningCopy();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketName); // left by a copy that died; the lock is ours
    if (!m_server->listen(m_socketName))
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(m_socketName),
                 qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything but the one short message is ignored.
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                    return;
                }
                if (socket->canReadLine() && socket->readLine() == singleInstanceMessage)
                    Q_EMIT raiseRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

// The running copy may still be starting: it is asked until it answers or time runs out.
bool SingleInstance::askRunningCopy()
{
    const QDeadlineTimer deadline(singleInstanceAskMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketName);
        if (socket.waitForConnected(500)) {
            socket.write(singleInstanceMessage);
            socket.waitForBytesWritten(500);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(500);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}
