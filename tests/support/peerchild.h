#pragma once
// A local peer (a Python script of tests/standins) run for the life of the object, started
// either as a child process of the test program or, when VELGRUN_PEER_BROKER names a port on
// 127.0.0.1, by the broker listening there (tests/standins/peerbroker.py), which runs it beside
// the test program and keeps it as long as the connection to it stays open. The broker serves
// test programs whose children's output cannot reach them through a pipe (under Wine).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTcpSocket;

class PeerChild {
public:
    PeerChild();
    ~PeerChild();
    PeerChild(const PeerChild&) = delete;
    PeerChild& operator=(const PeerChild&) = delete;

    // Starts `script` (a file name in tests/standins) with `args` and waits, up to `timeoutMs`,
    // for its first line of output. False with *error set when it cannot start or says nothing.
    bool start(const QString& script, const QStringList& args, int timeoutMs, QString* error);
    QByteArray firstLine() const { return m_firstLine; }
    bool isRunning() const;
    // The peer's process id on the machine it runs on.
    qint64 processId() const { return m_pid; }
    // Closes the peer's standard input (the peers end then) and, if it does not end, ends it.
    void stop();

private:
    bool startChild(const QString& script, const QStringList& args, int timeoutMs, QString* error);
    bool startThroughBroker(quint16 broker, const QString& script, const QStringList& args,
                            int timeoutMs, QString* error);

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_firstLine;
    qint64 m_pid = 0;
};
