/*
 * Starts and stops the Python peer of a test, either as a child process or through a broker on a
 * loopback port. start picks the way from VELGRUN_PEER_BROKER. Both ways wait against a single
 * deadline for the peer's first output line and keep it with the process id. Each leaves either
 * m_process or m_socket set, which isRunning and stop then consult; the destructor calls stop.
 */
#include "support/peerchild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// The interpreter: $VELGRUN_PYTHON, else the first python3 on the search path that is no
// version-manager shim (a shim costs seconds per start), else whatever the path offers.
QString peerPythonProgram()
{
    const QString chosen = qEnvironmentVariable("VELGRUN_PYTHON");
    if (!chosen.isEmpty())
        return chosen;
    QStringList direct;
    // A directory counts as a shim when any '/'-separated component is "shims", as in
    // /home/u/.pyenv/shims.
    for (const QString& dir : qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        if (!dir.split(u'/').contains(u"shims"_s))
            direct.append(dir);
    // python3 before python; for each name the shim-free directories first, then the whole search
    // path.
    for (const auto& name : {u"python3"_s, u"python"_s}) {
        QString found = QStandardPaths::findExecutable(name, direct);
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    // Left to QProcess to resolve; when it is missing, waitForStarted fails and start reports why.
    return u"python3"_s;
}

int remainingMs(const QDeadlineTimer& deadline)
{
    // At least 1, because an expired deadline gives 0 and the wait functions read -1 as no
    // timeout.
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

}  // namespace

PeerChild::PeerChild() = default;

PeerChild::~PeerChild() { stop(); }

bool PeerChild::start(const QString& script, const QStringList& args, int timeoutMs, QString* error)
{
    bool ok = false;
    // A port that does not parse, is 0 or exceeds 65535 falls back to a child process.
    const uint broker = qEnvironmentVariable("VELGRUN_PEER_BROKER").toUInt(&ok);
    if (ok && broker > 0 && broker <= 65535)
        return startThroughBroker(quint16(broker), script, args, timeoutMs, error);
    return startChild(script, args, timeoutMs, error);
}

bool PeerChild::startChild(const QString& script, const QStringList& args, int timeoutMs, QString* error)
{
    m_process = std::make_unique<QProcess>();
    // The peer's standard error goes to the test's own, so only standard output is read here.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(peerPythonProgram(), QStringList{QStringLiteral(VELGRUN_STANDINS_DIR "/") + script} + args);
    if (!m_process->waitForStarted(timeoutMs)) {
        *error = u"python could not be started: "_s + m_process->errorString();
        return false;
    }
    m_pid = m_process->processId();
    const QDeadlineTimer deadline(timeoutMs);
    // Loops because waitForReadyRead can return with only part of a line; it ends on a whole line,
    // the deadline, or the process exiting.
    while (!m_process->canReadLine() && !deadline.hasExpired() && m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(remainingMs(deadline));
    m_firstLine = m_process->readLine().trimmed();
    if (m_firstLine.isEmpty()) {
        *error = u"the peer said nothing"_s;
        return false;
    }
    // Later lines (the sign-in codes) are not needed: read and drop them, so the pipe never
    // fills up.
    QProcess* process = m_process.get();
    // The lambda's context is the process itself, so the connection ends with it.
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process] { process->readAllStandardOutput(); });
    return true;
}

bool PeerChild::startThroughBroker(quint16 broker, const QString& script, const QStringList& args,
                                   int timeoutMs, QString* error)
{
    // One deadline covers connecting, writing and the answer together.
    const QDeadlineTimer deadline(timeoutMs);
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(u"127.0.0.1"_s, broker);
    if (!m_socket->waitForConnected(remainingMs(deadline))) {
        *error = u"the peer broker on port "_s + QString::number(broker) + u" cannot be reached: "_s
                 + m_socket->errorString();
        return false;
    }
    const QJsonObject request{{u"args"_s, QJsonArray::fromStringList(QStringList{script} + args)}};
    m_socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    while (m_socket->bytesToWrite() > 0 && !deadline.hasExpired())
        m_socket->waitForBytesWritten(remainingMs(deadline));
    while (!m_socket->canReadLine() && !deadline.hasExpired()
           && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->waitForReadyRead(remainingMs(deadline));
    const QByteArray answer = m_socket->readLine();
    // An empty or malformed answer yields an empty object and is reported with its raw text.
    const QJsonObject reply = QJsonDocument::fromJson(answer).object();
    if (reply.contains(u"error"_s) || !reply.contains(u"line"_s)) {
        *error = u"the peer broker answered: "_s + QString::fromUtf8(answer.trimmed());
        return false;
    }
    m_firstLine = reply.value(u"line"_s).toString().toUtf8();
    // JSON numbers are doubles; a missing pid gives 0.
    m_pid = qint64(reply.value(u"pid"_s).toDouble());
    // The comma expression sets the error and yields false.
    return !m_firstLine.isEmpty() || (*error = u"the peer said nothing"_s, false);
}

bool PeerChild::isRunning() const
{
    // Under the broker this only tells whether the connection is open.
    if (m_socket)
        return m_socket->state() == QAbstractSocket::ConnectedState;
    return m_process && m_process->state() == QProcess::Running;
}

void PeerChild::stop()
{
    if (m_socket) {
        // The broker ends the peer when the connection closes.
        m_socket->abort();
        m_socket.reset();
    }
    // A broker-started peer has no process, so this returns here; so does a second stop.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->closeWriteChannel();  // the peer stops when its standard input closes
    // Escalates: 3 s to end after input closes, then terminate with 2 s, then kill with 2 s more.
    if (m_process->waitForFinished(3000))
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(2000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}
