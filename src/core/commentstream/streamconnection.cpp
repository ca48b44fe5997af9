/*
 * Runs one HTTP/1.1 GET over a plain or TLS socket and hands its reply body out bit by bit, never
 * holding more than a set amount of it. The constructor checks the address and headers, connects,
 * and writes the request once connected. Socket signals drive process(), which pulls bytes into
 * m_in (read from m_inAt on) and moves through phases: the head, then chunked framing, a fixed
 * length, or reading until close, appending body bytes to m_body until it holds m_bufferBytes. The
 * caller empties m_body with readAll(), which schedules more parsing when input waits. complete()
 * and fail() both set m_finished, abort the socket and emit finished.
 */
#include "core/commentstream/streamconnection.h"

#include <QNetworkReply>
#include <QSslSocket>
#include <QTcpSocket>
#include <limits>

namespace {

// Header names compare without regard to case; values lose their surrounding white space.
bool streamConnIsHeader(const QByteArray &line, const char *name, QByteArray &value)
{
    // A colon at 0 means an empty name, so it does not match. Example: "content-length: 12 "
    // checked for "Content-Length" gives value "12".
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0)
        return false;
    value = line.mid(colon + 1).trimmed();
    return true;
}

// A run of decimal digits that fits; -1 for anything else.
qint64 streamConnDecimal(const QByteArray &text)
{
    // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the loop below cannot
    // overflow.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The size of a chunk-size line (extensions after ';' ignored); -1 when malformed or too large.
qint64 streamConnChunkSize(QByteArrayView line)
{
    // Example: "1a;name=x" keeps "1a" and gives 26. Fifteen hex digits are at most 60 bits, so n
    // fits in qint64.
    const qsizetype semicolon = line.indexOf(';');
    const QByteArrayView digits = (semicolon < 0 ? line : line.first(semicolon)).trimmed();
    if (digits.isEmpty() || digits.size() > 15)
        return -1;
    qint64 n = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return -1;
        n = n * 16 + d;
    }
    return n;
}

} // namespace

// bufferBytes is raised to at least 1, so the body always has some room.
StreamConnection::StreamConnection(const QUrl &url, const Headers &headers, qint64 bufferBytes, QObject *parent)
    : QObject(parent), m_url(url), m_headers(headers), m_bufferBytes(qMax<qint64>(bufferBytes, 1))
{
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == u"https";
    // Only http and https with a host are accepted; failing here leaves m_socket null, which the
    // rest of the code checks for.
    if ((!tls && scheme != u"http") || url.host().isEmpty()) {
        fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("unsupported address %1").arg(url.toDisplayString()));
        return;
    }
    // A header holding a line break would write lines of its own into the request (the token
    // and the cursor come from outside): such a request is never sent.
    for (const auto &[name, value] : std::as_const(m_headers)) {
        // A NUL byte is refused along with CR and LF.
        const auto breaks = [](const QByteArray &b) { return b.contains('\r') || b.contains('\n') || b.contains('\0'); };
        if (breaks(name) || breaks(value)) {
            fail(QNetworkReply::ProtocolInvalidOperationError, QStringLiteral("a request header holds a line break"));
            return;
        }
    }
    if (tls && !QSslSocket::supportsSsl()) {
        fail(QNetworkReply::SslHandshakeFailedError, QStringLiteral("TLS is not available"));
        return;
    }
    // The socket is a child of this object; the destructor aborts it after cutting its signals.
    m_socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    // The socket holds at most this much too: a burst waits in the system's buffers.
    m_socket->setReadBufferSize(m_bufferBytes);
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(m_socket);
        connect(ssl, &QSslSocket::encrypted, this, &StreamConnection::sendRequest);
        // Without a port in the URL the scheme's default is used: 443 here, 80 below.
        ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        connect(m_socket, &QTcpSocket::connected, this, &StreamConnection::sendRequest);
        m_socket->connectToHost(url.host(), quint16(url.port(80)));
    }
    // Data, disconnection and errors all lead to process(); the error handler also goes through
    // onClosed() so the end is judged once the buffered bytes are parsed.
    connect(m_socket, &QTcpSocket::readyRead, this, &StreamConnection::process);
    connect(m_socket, &QTcpSocket::disconnected, this, &StreamConnection::onClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // Only the first error text is kept, and a remote close is not an error: for a reply read
        // until close it is the normal end.
        if (m_socketError.isEmpty() && error != QAbstractSocket::RemoteHostClosedError)
            m_socketError = m_socket->errorString();
        onClosed();
    });
}

StreamConnection::~StreamConnection()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void StreamConnection::sendRequest()
{
    // An empty path becomes "/"; the query is appended in its encoded form.
    QByteArray target = m_url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toUtf8();
    // The Host value comes from the authority without user info, so credentials in the URL are not
    // written into the request.
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: "
                         + m_url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toUtf8() + "\r\n";
    for (const auto &[name, value] : std::as_const(m_headers))
        request += name + ": " + value + "\r\n";
    // The empty line ends the head; a GET sends no body.
    request += "\r\n";
    m_socket->write(request);
}

void StreamConnection::onClosed()
{
    // Both disconnected and errorOccurred can arrive, so m_closed is set once.
    if (m_closed)
        return;
    m_closed = true;
    // Bytes still buffered in the socket are parsed before the end is judged.
    process();
}

QByteArray StreamConnection::readAll()
{
    // The body leaves the object whole, and m_body is empty again, which reopens the room that
    // process() measures.
    QByteArray out = std::exchange(m_body, QByteArray());
    // Room again for what waits: unparsed input, the socket's buffer or the end of the
    // connection. With nothing waiting, the socket itself tells when more comes.
    if (!out.isEmpty() && !m_finished && (pending() > 0 || m_closed || (m_socket && m_socket->bytesAvailable() > 0)))
        scheduleProcess();
    return out;
}

void StreamConnection::abort()
{
    if (m_finished)
        return;
    // Body not yet taken is dropped along with the stream.
    m_body.clear();
    fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

void StreamConnection::scheduleProcess()
{
    // Many calls before the queued one runs make a single process() call.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            process();
        },
        Qt::QueuedConnection);
}

void StreamConnection::process()
{
    if (m_finished)
        return;
    // readyRead is emitted only when this pass added body bytes.
    const qsizetype bodyBefore = m_body.size();
    // Pulls from the socket while there is room for the body, then parses what came.
    while (!m_finished) {
        // Body bytes with no framing before them go from the socket straight into the body.
        if (readBodyDirectly())
            continue;
        // The head is read whole (up to its bound); the body up to the room left for it.
        // (With nothing unread, a framing line can always come in whole.)
        qint64 room = maxHeadBytes + 1 - pending();
        // In the head phase room is one byte past maxHeadBytes, so a head over its bound is seen
        // and refused.
        if (m_phase != Phase::Head) {
            room = m_bufferBytes - m_body.size() - pending();
            // With an empty body the room is at least one framing line plus CRLF, so a chunk-size
            // line can come in whole even with m_bufferBytes of 1.
            if (m_body.isEmpty())
                room = qMax<qint64>(room, maxChunkLineBytes + 2 - pending());
        }
        if (m_socket && room > 0) {
            const qint64 available = m_socket->bytesAvailable();
            if (available > 0)
                pull(qMin(available, room));
        }
        // Unread input and phase are noted so a pass that moves nothing can be found below.
        const qsizetype before = pending();
        const Phase phase = m_phase;
        if (m_phase == Phase::Head) {
            // False means the head is not complete yet or has failed; an interim head returns true
            // and the loop reads the next one.
            if (!parseHead())
                break;
            continue;
        }
        switch (m_phase) {
        case Phase::ChunkSize: {
            QByteArrayView line;
            // False means the line has not arrived yet, or takeLine failed the stream, which the
            // m_finished check below catches.
            if (!takeLine(line, maxChunkLineBytes, "chunk size"))
                break;
            const qint64 size = streamConnChunkSize(line);
            if (size < 0) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("malformed chunk size"));
                break;
            }
            m_remaining = size;
            // A chunk of size zero is the last one; trailer lines follow.
            m_phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkData:
            // At most the rest of the current chunk is taken, so the CRLF after it stays in m_in.
            body(qsizetype(qMin<qint64>(m_remaining, pending())));
            if (m_remaining == 0)
                m_phase = Phase::ChunkDataEnd;
            break;
        case Phase::ChunkDataEnd: {
            QByteArrayView line;
            // The line after chunk data may only be CRLF or LF: a limit of 2 leaves room for
            // nothing else.
            if (!takeLine(line, 2, "chunk end"))
                break;
            if (!line.isEmpty()) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("malformed chunk end"));
                break;
            }
            m_phase = Phase::ChunkSize;
            break;
        }
        case Phase::Trailer: {
            QByteArrayView line;
            if (!takeLine(line, maxChunkLineBytes, "trailer"))
                break;
            // Trailer lines are read and ignored until the empty line that ends the reply.
            if (line.isEmpty())
                complete();
            break;
        }
        case Phase::Length:
            body(qsizetype(qMin<qint64>(m_remaining, pending())));
            if (m_remaining == 0)
                complete();
            break;
        case Phase::UntilClose:
            // Every byte is body here; the reply ends only when the connection closes.
            body(pending());
            break;
        case Phase::Head:
        case Phase::Done:
            break;
        }
        if (m_finished)
            break;
        // Nothing moved: more input is needed, or there is no room for it.
        if (pending() == before && m_phase == phase) {
            const bool socketDrained = !m_socket || m_socket->bytesAvailable() == 0;
            const bool roomLeft = m_body.size() < m_bufferBytes;
            // With the body full, or the socket still holding bytes the room did not let in, the
            // loop stops until readAll() makes room.
            if (!roomLeft || !socketDrained)
                break;
            // Once closed and drained, only a reply read until close ends well; any other phase
            // has lost the end of its reply.
            if (m_closed) {
                if (m_phase == Phase::UntilClose)
                    complete();
                else if (!m_socketError.isEmpty())
                    fail(QNetworkReply::RemoteHostClosedError, m_socketError);
                else
                    fail(QNetworkReply::RemoteHostClosedError,
                         QStringLiteral("the connection closed before the end of the reply"));
            }
            break;
        }
    }
    // A stream still in its head leaves the loop at the parseHead() break, never reaching the
    // close check above, so it is failed here.
    if (m_phase == Phase::Head && m_closed && !m_finished && (!m_socket || m_socket->bytesAvailable() == 0))
        fail(m_socketError.isEmpty() ? int(QNetworkReply::RemoteHostClosedError) : int(QNetworkReply::UnknownNetworkError),
             m_socketError.isEmpty() ? QStringLiteral("the connection closed before the reply") : m_socketError);
    if (m_body.size() > bodyBefore)
        Q_EMIT readyRead();
}

// Drops the bytes before m_inAt, so m_in starts at its first unread byte.
void StreamConnection::compact()
{
    if (m_inAt == 0)
        return;
    if (m_inAt == m_in.size())
        m_in.resize(0); // keeps its capacity
    else
        m_in.remove(0, m_inAt);
    m_inAt = 0;
}

void StreamConnection::pull(qint64 count)
{
    compact();
    // The socket hands over its own buffer when a read takes all of it.
    if (m_in.isEmpty())
        m_in = m_socket->read(count);
    else
        m_in += m_socket->read(count);
}

// The limit allows one more byte for a CR before the LF. Example: limit 2 with "\r\n" gives end 1,
// and the CR is chopped, leaving an empty line.
bool StreamConnection::takeLine(QByteArrayView &line, qsizetype limit, const char *what)
{
    const qsizetype at = m_inAt;
    const qsizetype found = m_in.indexOf('\n', at);
    if (found < 0) {
        // No LF yet, but more is pending than any allowed line could hold, so the line can never
        // end in bounds.
        if (pending() > limit + 1)
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("%1 line too long").arg(QLatin1StringView(what)));
        return false;
    }
    const qsizetype end = found - at;
    if (end > limit + 1) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("%1 line too long").arg(QLatin1StringView(what)));
        return false;
    }
    // The view points into m_in and is only good until m_in next changes.
    line = QByteArrayView(m_in).sliced(at, end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_inAt = found + 1;
    return true;
}

bool StreamConnection::parseHead()
{
    compact();
    // The head ends at its first blank line, whichever of CRLF CRLF or LF LF comes first. Example:
    // "HTTP/1.1 200 OK\r\n\r\n" gives end 15 and skip 4.
    qsizetype end = m_in.indexOf("\r\n\r\n");
    qsizetype skip = 4;
    const qsizetype bare = m_in.indexOf("\n\n");
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        skip = 2;
    }
    if (end < 0) {
        // m_headBytes includes earlier interim heads, so the bound covers all heads together.
        if (m_headBytes + m_in.size() > maxHeadBytes)
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("the reply's headers are too long"));
        return false;
    }
    if (m_headBytes + end > maxHeadBytes) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("the reply's headers are too long"));
        return false;
    }
    m_headBytes += end + skip;
    // Lines split at LF; the trimming of the status line and of header names and values removes
    // the CR.
    const QList<QByteArray> lines = m_in.left(end).split('\n');
    m_in.remove(0, end + skip);
    const QByteArray statusLine = lines.first().trimmed();
    const QList<QByteArray> parts = statusLine.split(' ');
    // Example: "HTTP/1.1 200 OK" gives parts[1] "200" and status 200.
    const qint64 status = parts.size() >= 2 ? streamConnDecimal(parts[1]) : -1;
    if (!statusLine.startsWith("HTTP/1.") || status < 100 || status > 999) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("malformed status line"));
        return false;
    }
    // An interim answer: the real one follows.
    if (status < 200) {
        // Each 1xx head is counted, so a peer cannot keep the client reading interim answers
        // forever.
        if (++m_interimHeads > maxInterimHeads) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("too many interim answers"));
            return false;
        }
        return true;
    }
    bool chunked = false;
    qint64 length = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray value;
        if (streamConnIsHeader(lines[i], "Transfer-Encoding", value)) {
            // Only the last coding counts: "gzip, chunked" is chunked, "chunked, gzip" is not.
            chunked = value.toLower().split(',').last().trimmed() == "chunked";
        } else if (streamConnIsHeader(lines[i], "Content-Length", value)) {
            const qint64 n = streamConnDecimal(value);
            // A repeated Content-Length must agree with the earlier one.
            if (n < 0 || (length >= 0 && n != length)) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("malformed Content-Length"));
                return false;
            }
            length = n;
        }
    }
    m_status = int(status);
    // 204 and 304 carry no body; chunked framing takes precedence over a length; with neither, the
    // body runs until close.
    if (status == 204 || status == 304) {
        m_phase = Phase::Done;
    } else if (chunked) {
        m_phase = Phase::ChunkSize;
    } else if (length >= 0) {
        m_phase = Phase::Length;
        m_remaining = length;
    } else {
        m_phase = Phase::UntilClose;
    }
    Q_EMIT metaDataChanged();
    // An empty body completes right after the headers are announced.
    if (m_phase == Phase::Done || (m_phase == Phase::Length && m_remaining == 0))
        complete();
    return true;
}

// Used only when m_in holds nothing unread, so no framing bytes can be mistaken for body; count is
// bounded by the body's room and, outside UntilClose, by m_remaining.
bool StreamConnection::readBodyDirectly()
{
    const bool bodyPhase = m_phase == Phase::ChunkData || m_phase == Phase::Length || m_phase == Phase::UntilClose;
    if (!bodyPhase || pending() > 0 || !m_socket)
        return false;
    qint64 count = qMin<qint64>(m_socket->bytesAvailable(), m_bufferBytes - m_body.size());
    if (m_phase != Phase::UntilClose)
        count = qMin(count, m_remaining);
    if (count <= 0)
        return false;
    // The socket hands over its own buffer when a read takes all of it.
    QByteArray bytes = m_socket->read(count);
    const qint64 got = bytes.size();
    // An empty body takes the read bytes as they are instead of appending them.
    if (m_body.isEmpty())
        m_body = std::move(bytes);
    else
        m_body += bytes;
    // A read that brings nothing returns false, so the loop goes on to the general path.
    if (got <= 0)
        return false;
    if (m_phase != Phase::UntilClose) {
        m_remaining -= got;
        if (m_remaining == 0) {
            if (m_phase == Phase::ChunkData)
                m_phase = Phase::ChunkDataEnd;
            else
                complete();
        }
    }
    return true;
}

void StreamConnection::body(qsizetype count)
{
    if (count <= 0)
        return;
    // When all unread input is body and the body is empty, m_in itself becomes the body.
    if (m_body.isEmpty() && m_inAt == 0 && count == m_in.size()) {
        // The whole of what came is body: it changes hands without a copy.
        m_body = std::exchange(m_in, QByteArray());
    } else {
        m_body.append(m_in.constData() + m_inAt, count);
        m_inAt += count;
    }
    // UntilClose does not count down m_remaining, since no length is known.
    if (m_phase != Phase::UntilClose)
        m_remaining -= count;
}

// Signals are cut before the abort, so the abort runs none of this object's slots.
void StreamConnection::complete()
{
    m_phase = Phase::Done;
    m_finished = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // finished is emitted at once here, while fail() queues it.
    Q_EMIT finished();
}

void StreamConnection::fail(int code, const QString &error)
{
    m_finished = true;
    m_errorCode = code;
    m_error = error.isEmpty() ? QStringLiteral("the stream failed") : error;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // A failure found while connecting is told once the caller can listen.
    QMetaObject::invokeMethod(this, &StreamConnection::finished, Qt::QueuedConnection);
}
