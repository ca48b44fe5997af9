#include "platform/singleinstance.h"
#include "platform/profilelock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
constexpr int singleInstanceAskMs = 3000;
// A local socket's path must fit the address of a Unix socket (108 bytes with its terminator).
constexpr int singleInstanceSocketPathMax = 100;
const char singleInstanceMessage[] = "raise\n";
} // namespace

SingleInstance::SingleInstance(const QString &profile, QObject *parent) : QObject(parent)
{
    // The lock lies beside the profile's file, so every copy that would write that file meets it,
    // whatever its environment says about runtime or temporary folders.
    const QString file = QFileInfo(QDir::cleanPath(profile)).absoluteFilePath();
    m_lockPath = profileLockPath(profile);
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
#ifdef Q_OS_WIN
    // Named pipes live in a namespace of their own, per session.
    m_socketNames = {QStringLiteral("velgrun-") + tag};
#else
    // The socket too lies beside the profile when its path fits a socket address; else (and where
    // that folder takes no socket) in the runtime folder.
    const QString beside = file + QStringLiteral(".sock");
    if (beside.toLocal8Bit().size() < singleInstanceSocketPathMax)
        m_socketNames.append(beside);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_socketNames.append(folder + QStringLiteral("/velgrun-") + tag + QStringLiteral(".socket"));
#endif
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::claim()
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    m_lock = std::make_unique<ProfileLock>(m_lockPath);
    switch (m_lock->tryLock()) {
    case ProfileLock::Result::Taken:
        break;
    case ProfileLock::Result::Unavailable:
        // Not another copy: the profile's folder takes no lock (it cannot take the preference
        // file either). Refusing to start would leave the user without any window.
        qWarning("Single instance: %s", qPrintable(m_lock->errorString()));
        m_lock.reset();
        return true;
    case ProfileLock::Result::HeldElsewhere:
        m_lock.reset();
        if (askRunningCopy())
            qInfo("Velgrun already runs on this profile: its window was brought to the front");
        else
            qWarning("Single instance: the running copy holding %s did not answer", qPrintable(m_lockPath));
        return false;
    }
    return listen();
}

bool SingleInstance::claim(std::unique_ptr<ProfileLock> held)
{
    if (!held || !held->isLocked())
        return claim();
    m_lock = std::move(held);
    return listen();
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    for (const QString &name : std::as_const(m_socketNames)) {
        QLocalServer::removeServer(name); // left by a copy that died; the lock is ours
        if (m_server->listen(name)) {
            m_socketName = name;
            break;
        }
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(name), qPrintable(m_server->errorString()));
    }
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
        for (const QString &name : std::as_const(m_socketNames)) {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (socket.waitForConnected(500)) {
                socket.write(singleInstanceMessage);
                socket.waitForBytesWritten(500);
                socket.disconnectFromServer();
                if (socket.state() != QLocalSocket::UnconnectedState)
                    socket.waitForDisconnected(500);
                return true;
            }
        }
        QThread::msleep(50);
    }
    return false;
}
