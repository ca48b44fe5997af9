// The event stream's own HTTP/1.1 reading against the local back-end peer: a body is complete
// only with its last chunk, its whole length or (without either) the connection's close; a
// connection closed or reset before that is a failure, however the bytes and the close arrive.
#include "core/commentstream/streamconnection.h"
#include "support/backendpeer.h"
#include "support/quiet.h"
#include "support/wine.h"

#include <QAbstractSocket>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Runs every connection against one BackendPeer. Answers for /raw are scripted per test through
// scriptRaw(), and the comment-feed stream is driven through the peer's hooks.
class TestStreamConnection : public QObject {
    Q_OBJECT

private slots:
    // Starts the peer once for the whole run and issues the bearer token that the stream tests
    // send. Without a running peer, no later test can connect.
    void initTestCase()
    {
        m_peer = std::make_unique<BackendPeer>();
        QVERIFY(m_peer->isRunning());
        m_token = m_peer->issueToken(u"marco@velgrun.test"_s);
    }
    // Clears the peer's scripted answers and state between tests, so one row's script or open
    // stream cannot answer the next.
    void init() { m_peer->reset(); }
    void cleanupTestCase() { m_peer.reset(); }

    // answer is the exact bytes the peer writes. reset makes the peer reset the connection instead
    // of closing it. status is the status code expected (0 where no final status line is ever
    // accepted). body is every body byte expected to reach the reader. failed is whether the end
    // counts as a failure.
    void framing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failed");
        // Headers only: each row appends its own chunks after the blank line.
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Announces 10 body bytes, so a row is complete only after exactly 10 more bytes.
        const QByteArray sized = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
        QTest::newRow("chunked, complete") << chunked + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n" << false << 200
                                           << "hello world"_ba << false;
        QTest::newRow("chunked, extensions and a trailer")
            << chunked + "5;name=value\r\nhello\r\n0\r\nX-Trailer: 1\r\n\r\n" << false << 200 << "hello"_ba << false;
        // The first chunk is whole and delivered, but the close comes before any last chunk, so
        // the body is incomplete.
        QTest::newRow("chunked, closed after a chunk") << chunked + "5\r\nhello\r\n" << false << 200 << "hello"_ba
                                                       << true;
        QTest::newRow("chunked, reset after a chunk") << chunked + "5\r\nhello\r\n" << true << 200 << "hello"_ba
                                                      << true;
        // The size "a" is hex for 10, but only 5 bytes arrive before the close. Those 5 are still
        // handed on.
        QTest::newRow("chunked, closed inside a chunk") << chunked + "a\r\nhello" << false << 200 << "hello"_ba << true;
        // The last chunk's size line arrives, but the empty line that ends the trailer section
        // never does.
        QTest::newRow("chunked, closed before the last chunk's end") << chunked + "5\r\nhello\r\n0\r\n" << false
                                                                     << 200 << "hello"_ba << true;
        // "zz" is not a hex size, so reading stops with the 5 bytes already taken.
        QTest::newRow("chunked, malformed size") << chunked + "5\r\nhello\r\nzz\r\n" << false << 200 << "hello"_ba
                                                 << true;
        // Nineteen hex digits make a 76-bit number, more than a 64-bit length can hold. The size
        // itself is refused and nothing is delivered.
        QTest::newRow("chunked, size beyond any length")
            << chunked + "fffffffffffffffffff\r\nx" << false << 200 << QByteArray() << true;
        // The size says 2, so "he" is taken. The "llo" that follows stands where the chunk's
        // closing CRLF must be.
        QTest::newRow("chunked, data longer than its size") << chunked + "2\r\nhello\r\n0\r\n\r\n" << false << 200
                                                            << "he"_ba << true;
        QTest::newRow("length, complete") << sized + "0123456789" << false << 200 << "0123456789"_ba << false;
        // Content-Length 10, but only 5 bytes come before the close.
        QTest::newRow("length, closed short") << sized + "01234" << false << 200 << "01234"_ba << true;
        QTest::newRow("length, reset short") << sized + "01234" << true << 200 << "01234"_ba << true;
        // Two Content-Length headers that disagree are refused before the head is accepted, so no
        // status is reported.
        QTest::newRow("lengths that differ")
            << "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"_ba << false << 0 << QByteArray()
            << true;
        // Neither chunked nor sized, so the body runs to the close, and that close is a normal
        // end.
        QTest::newRow("until the close") << "HTTP/1.1 200 OK\r\n\r\nevent: ready\n\n"_ba << false << 200
                                         << "event: ready\n\n"_ba << false;
        // The 1xx head is passed over. Status and body come from the final answer.
        QTest::newRow("an interim answer first")
            << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"_ba << false << 200
            << "ok"_ba << false;
        // A 204 carries no body, so the head alone completes it.
        QTest::newRow("no content") << "HTTP/1.1 204 No Content\r\n\r\n"_ba << false << 204 << QByteArray() << false;
        // A refusal with a whole body is still correctly framed, so it is not a failure here, and
        // its body is still delivered.
        QTest::newRow("refused with a body") << "HTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\n\r\n{}"_ba << false
                                             << 401 << "{}"_ba << false;
        // The connection closes inside the head, so no status is ever accepted.
        QTest::newRow("headers cut") << "HTTP/1.1 200 OK\r\nContent-Le"_ba << false << 0 << QByteArray() << true;
        QTest::newRow("not HTTP") << "SSH-2.0-OpenSSH\r\n\r\n"_ba << false << 0 << QByteArray() << true;
        QTest::newRow("nothing at all") << QByteArray() << false << 0 << QByteArray() << true;
        // A single header value of maxHeadBytes bytes pushes the head past its bound before the
        // blank line.
        QTest::newRow("headers beyond their bound")
            << "HTTP/1.1 200 OK\r\nX: "_ba + QByteArray(StreamConnection::maxHeadBytes, 'x') + "\r\n\r\n" << false << 0
            << QByteArray() << true;
    }
    void framing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, reset);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, failed);
        scriptRaw(answer, reset);
        // 1024 is the buffer bound that longBodyThroughASmallBuffer checks: no single read returns
        // more than it.
        StreamConnection conn(m_peer->url(u"/raw"_s), {}, 1024);
        QByteArray received;
        connect(&conn, &StreamConnection::readyRead, this, [&] { received += conn.readAll(); });
        // A reset reaches a busy machine's sockets (Wine's above all) in its own time.
        const bool finished = QTest::qWaitFor([&] { return conn.isFinished(); }, 15000);
        // A reset the system never reports cannot be told from a connection kept open. Wine's
        // sockets now and then report none at all: the connection's own socket, with everything it
        // received taken, is still connected without an error.
        if (!finished && reset && testing::runsUnderWine()) {
            // The socket is taken from conn's children to see whether the system ever reported the
            // reset.
            const auto *socket = conn.findChild<QAbstractSocket *>();
            if (socket && socket->state() == QAbstractSocket::ConnectedState
                && socket->error() == QAbstractSocket::UnknownSocketError && socket->bytesAvailable() == 0) {
                received += conn.readAll();
                // Even when skipping, whatever did arrive has to be a prefix of the expected body.
                QVERIFY2(body.startsWith(received), received.constData());
                QSKIP("Wine did not report the peer's reset of this connection within 15 s (its socket is "
                      "still connected, with no error and nothing left to read)");
            }
        }
        QVERIFY(finished);
        received += conn.readAll();
        // Checked even for failures: rows whose head was refused expect 0.
        QCOMPARE(conn.statusCode(), status);
        // What a reset overtakes in the system's buffers is lost.
        if (reset)
            QVERIFY2(body.startsWith(received), received.constData());
        else
            QCOMPARE(received, body);
        // Both checks tie failed() to errorString(): a failure always carries a message, and a
        // success never does.
        QVERIFY2(conn.failed() == failed, qPrintable(conn.errorString()));
        QCOMPARE(conn.errorString().isEmpty(), !failed);
    }

    // A body many times the buffer, read slowly, chunked, with a length or ending with the
    // connection: it arrives whole and in order, never more than the buffer at a time, and ends
    // complete.
    void longBodyThroughASmallBuffer_data()
    {
        // Picks one of the three ways of ending the body.
        QTest::addColumn<QString>("framing");
        QTest::newRow("chunked") << u"chunked"_s;
        QTest::newRow("length") << u"length"_s;
        QTest::newRow("until the close") << u"close"_s;
    }
    void longBodyThroughASmallBuffer()
    {
        QFETCH(QString, framing);
        QByteArray body;
        QByteArray answer;
        if (framing == u"chunked") {
            answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            for (int i = 0; i < 400; ++i) {
                // For example, i = 12 gives "12" repeated 13 times, 26 bytes, which is sent under
                // the size line "1a". Sizes vary from 1 to 97 repeats, so chunk edges fall all
                // over the buffer.
                const QByteArray piece = QByteArray::number(i).repeated(1 + i % 97);
                body += piece;
                answer += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            answer += "0\r\n\r\n";
        } else {
            // 3000 event blocks whose lengths vary with i % 41, so the whole body is many times
            // the 4096-byte buffer.
            for (int i = 0; i < 3000; ++i)
                body += "data: " + QByteArray::number(i).repeated(1 + i % 41) + "\n\n";
            // The same body framed either by its exact length or by the close. Connection: close
            // only asks for the close; the body still runs until it.
            answer = framing == u"length"
                         ? "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                         : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"_ba;
            answer += body;
        }
        scriptRaw(answer, false);
        constexpr qint64 buffer = 4096;
        StreamConnection conn(m_peer->url(u"/raw"_s), {}, buffer);
        QByteArray received;
        qsizetype largest = 0;
        QTimer reader;
        // Reads on a 1 ms timer rather than on readyRead, so data piles up between reads and the
        // buffer bound matters.
        connect(&reader, &QTimer::timeout, this, [&] {
            const QByteArray part = conn.readAll();
            largest = std::max(largest, part.size());
            received += part;
        });
        reader.start(1);
        // Waits for both conditions, since the connection can finish while bytes still wait in its
        // buffer for the timer.
        QTRY_VERIFY_WITH_TIMEOUT(conn.isFinished() && received.size() == body.size(), 20000);
        QVERIFY2(!conn.failed(), qPrintable(conn.errorString()));
        QCOMPARE(received, body);
        QVERIFY2(largest <= buffer, qPrintable(QString::number(largest)));
    }

    // The live stream, ended every way again and again: only the last chunk is a normal end.
    void streamEnds_data()
    {
        QTest::addColumn<QJsonObject>("end");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QByteArray>("tail");
        // Each row is the JSON that the peer's stream/end hook receives. abort false ends with the
        // last chunk. abort true closes or, with reset, resets the stream. partialBase64 sends
        // part of a chunk first.
        QTest::newRow("last chunk") << QJsonObject{{u"abort"_s, false}} << false << QByteArray();
        QTest::newRow("closed") << QJsonObject{{u"abort"_s, true}} << true << QByteArray();
        QTest::newRow("reset") << QJsonObject{{u"abort"_s, true}, {u"reset"_s, true}} << true << QByteArray();
        // "data: par" is sent inside a chunk that never completes. It still reaches the reader, as
        // the tail that received must end with.
        QTest::newRow("closed inside a chunk")
            << QJsonObject{{u"abort"_s, true}, {u"partialBase64"_s, QString::fromLatin1("data: par"_ba.toBase64())}}
            << true << "data: par"_ba;
    }
    void streamEnds()
    {
        QFETCH(QJsonObject, end);
        QFETCH(bool, failed);
        QFETCH(QByteArray, tail);
        const StreamConnection::Headers headers{{"Authorization", "Bearer " + m_token.toUtf8()},
                                                {"Accept", "text/event-stream"}};
        // Eight rounds, each a new connection, so an end that only sometimes goes wrong has more
        // chances to show.
        for (int round = 0; round < 8; ++round) {
            StreamConnection conn(m_peer->url(u"/api/comment-feed/stream"_s), headers, 128 * 1024);
            QByteArray received;
            connect(&conn, &StreamConnection::readyRead, this, [&] { received += conn.readAll(); });
            // The ready event must arrive before the stream is ended, so every row ends a stream
            // that is already flowing.
            QTRY_VERIFY(received.contains("event: ready\n"));
            QVERIFY(m_peer->waitForStreamOpen());
            // The hook answers how many streams it ended. Exactly 1 shows this round's connection
            // was the only one open.
            QCOMPARE(m_peer->hook("POST", u"stream/end"_s, end).object()[u"ended"_s].toInt(), 1);
            QTRY_VERIFY(conn.isFinished());
            received += conn.readAll();
            QCOMPARE(conn.statusCode(), 200);
            QVERIFY2(conn.failed() == failed, qPrintable(u"round %1: %2"_s.arg(round).arg(conn.errorString())));
            // The last whole event ends with a blank line. Only the partial-chunk row adds bytes
            // after it.
            QVERIFY(received.endsWith(QByteArray("\n\n" + tail)));
        }
    }

    // abort() finishes the connection before it returns and marks it failed. The finished signal
    // may come later, but only once. Nothing is left to read, and the peer sees the connection go.
    void abortFinishesAsFailed()
    {
        const StreamConnection::Headers headers{{"Authorization", "Bearer " + m_token.toUtf8()}};
        StreamConnection conn(m_peer->url(u"/api/comment-feed/stream"_s), headers, 1024);
        int finished = 0;
        connect(&conn, &StreamConnection::finished, this, [&] { ++finished; });
        QVERIFY(m_peer->waitForStreamOpen());
        conn.abort();
        QVERIFY(conn.isFinished());
        QVERIFY(conn.failed());
        QTRY_COMPARE(finished, 1);
        QVERIFY(conn.readAll().isEmpty());
        QTRY_COMPARE(m_peer->streamConnections()[u"open"_s].toInt(), 0);
        // Checked again after the peer's count settles, so a second finished emitted late would
        // show.
        QCOMPARE(finished, 1);
    }

    void unsupportedAddressFails()
    {
        // A scheme other than HTTP fails in the constructor itself, without any wait.
        StreamConnection conn(QUrl(u"ftp://127.0.0.1/x"_s), {}, 1024);
        QVERIFY(conn.isFinished());
        QVERIFY(conn.failed());
    }

    void headerWithLineBreakIsNeverSent_data()
    {
        QTest::addColumn<QByteArray>("value");
        // Each value would let a header end early and start another header of its own.
        QTest::newRow("CR LF") << QByteArray("Bearer t\r\nX-Injected: 1");
        QTest::newRow("LF") << QByteArray("Bearer t\nX-Injected: 1");
        // The length 9 takes in the string literal's terminating NUL byte as the value's last
        // byte.
        QTest::newRow("NUL") << QByteArray("Bearer t", 9);
    }
    void headerWithLineBreakIsNeverSent()
    {
        QFETCH(QByteArray, value);
        // The header is refused before connecting, so the connection is finished and failed at
        // once.
        StreamConnection conn(QUrl(m_peer->baseUrl() + u"/raw"_s), {{"Authorization", value}}, 1024);
        QVERIFY(conn.isFinished());
        QVERIFY(conn.failed());
        // Gives a stray request 100 ms to reach the peer before its request log is checked.
        testing::nothingMoreFor(100); // nothing reaches the peer afterwards either
        for (const auto &r : m_peer->requests())
            QVERIFY(r.path != u"/raw"_s);
    }

private:
    // The next GET of /raw is answered with these bytes as they are.
    void scriptRaw(const QByteArray &answer, bool reset)
    {
        // The answer travels base64-encoded inside the JSON, so any bytes, CR LF and NUL included,
        // reach the peer unchanged.
        const QJsonObject spec{{u"method"_s, u"GET"_s},
                               {u"path"_s, u"/raw"_s},
                               {u"kind"_s, u"raw"_s},
                               {u"base64"_s, QString::fromLatin1(answer.toBase64())},
                               {u"reset"_s, reset}};
        // Stops the test at once if the peer did not accept the script, rather than letting the
        // connection meet some other answer.
        QCOMPARE(m_peer->hook("POST", u"hostile"_s, spec).object()[u"ok"_s].toBool(), true);
    }

    // Owned here from initTestCase until cleanupTestCase releases it.
    std::unique_ptr<BackendPeer> m_peer;
    QString m_token;
};

QTEST_MAIN(TestStreamConnection)
#include "tst_streamconnection.moc"
