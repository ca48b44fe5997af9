#pragma once
// One GET of a long-lived event stream over its own socket (TLS for https), read as HTTP/1.1.
//
// The stream's connection is made here rather than through QNetworkAccessManager, because the
// stream has to tell a body that ended from a connection that was cut: the latter fails the
// attempt. A chunked body is complete only with its last chunk, a body with a length only with
// all its bytes, and only a body without either is complete when the connection closes. Qt's own
// reader may take a chunked body cut by the peer for a complete one (and send the request once
// more), which would read a lost connection as a normal end.
//
// Redirections are not followed and no content coding is asked for. At most `bufferBytes` of the
// body wait unread: beyond that the socket is not read until the reader catches up.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <utility>

class QTcpSocket;

class StreamConnection : public QObject {
    Q_OBJECT

public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    // The longest status line and header block, and the longest chunk-size or trailer line. The
    // interim answers (1xx) before the real one count into the same bound, and at most
    // `maxInterimHeads` of them are taken: a peer that sends them without end fails the attempt.
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr int maxInterimHeads = 16;
    static constexpr qsizetype maxChunkLineBytes = 4 * 1024;

    // Connects at once; the request goes out when the connection is made.
    StreamConnection(const QUrl &url, const Headers &headers, qint64 bufferBytes, QObject *parent = nullptr);
    ~StreamConnection() override;

    // The answer's status, 0 until its status line and headers are read.
    int statusCode() const { return m_status; }
    bool isFinished() const { return m_finished; }
    // Finished otherwise than with a complete body: refused, cut, malformed or aborted.
    bool failed() const { return m_finished && !m_error.isEmpty(); }
    // A QNetworkReply::NetworkError value for the failure (0 when none).
    int errorCode() const { return m_errorCode; }
    QString errorString() const { return m_error; }
    // The body received and not read yet.
    QByteArray readAll();
    // Closes the connection; an unfinished stream finishes as failed.
    void abort();

Q_SIGNALS:
    // The status and headers have been read.
    void metaDataChanged();
    // More of the body can be read.
    void readyRead();
    // The stream is over (failed() tells how).
    void finished();

private:
    enum class Phase { Head, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Length, UntilClose, Done };

    void sendRequest();
    void onClosed();
    void process();
    bool parseHead(); // false: more input is needed (or the stream failed)
    // The next line of m_in without its line end; it lies in m_in until m_in is read into again.
    bool takeLine(QByteArrayView &line, qsizetype limit, const char *what);
    qsizetype pending() const { return m_in.size() - m_inAt; }
    // Drops the part of m_in already parsed.
    void compact();
    // Reads count bytes from the socket onto the end of m_in.
    void pull(qint64 count);
    void body(qsizetype count);
    // Reads body bytes from the socket into the body when nothing waits in m_in; false when none
    // came (no room, nothing available, or framing to parse first).
    bool readBodyDirectly();
    void complete();
    void fail(int code, const QString &error);
    void scheduleProcess();

    QUrl m_url;
    Headers m_headers;
    qint64 m_bufferBytes;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_in;     // read from the socket; parsed up to m_inAt
    qsizetype m_inAt = 0;
    QByteArray m_body;   // the body, not read yet
    Phase m_phase = Phase::Head;
    qint64 m_remaining = 0;
    int m_status = 0;
    qsizetype m_headBytes = 0; // of the interim answers read so far
    int m_interimHeads = 0;
    bool m_closed = false;   // the socket has no more to give
    bool m_finished = false;
    bool m_scheduled = false;
    int m_errorCode = 0;
    QString m_error;
    QString m_socketError;
};
