// Quick checks that the local back-end peer starts, answers scripted replies, records
// requests as they arrived, signs in by code and serves the comment event stream.
#include "support/backendpeer.h"
#include "support/quiet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What one request produced. `finished` tells whether the reply completed within the wait;
// `hasContentType` tells a missing header apart from an empty one; the status stays 0 without an
// HTTP answer.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    bool hasContentType = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool finished = false;

    // A body that is not a JSON object parses to an empty object, so the lookups on it give empty
    // values.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
};

// Sends any method with a JSON content type and Accept header, and waits up to `waitMs`. There is
// no transfer timeout here, so a reply still running after the wait is read as it stands and then
// aborted.
Answer send(QNetworkAccessManager& nam, const QByteArray& method, const QUrl& url,
            const QByteArray& body = {}, const QString& token = {}, int waitMs = 5000)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("Accept", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.finished = reply->isFinished();
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.hasContentType = reply->hasRawHeader("Content-Type");
    a.contentType = reply->rawHeader("Content-Type");
    a.body = reply->readAll();
    a.error = reply->error();
    // An unfinished reply is aborted after its partial state has been read, before the reply is
    // deleted on return.
    if (!a.finished)
        reply->abort();
    return a;
}

QByteArray json(const QJsonObject& o)
{
    // Compact JSON bytes, used as request bodies.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace

class TestBackendPeerSmoke : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_peer = std::make_unique<BackendPeer>();
        QVERIFY(m_peer->isRunning());
        // The peer is expected to listen on IPv4 loopback.
        QVERIFY(m_peer->baseUrl().startsWith(u"http://127.0.0.1:"_s));
    }
    void init() { m_peer->reset(); }
    void cleanupTestCase() { m_peer.reset(); }

    void signInByCode()
    {
        const QUrl login = m_peer->url(u"/api/login"_s);
        // First step: the email alone asks for a code, which the peer hands to the test through
        // `loginCode`.
        QCOMPARE(send(m_nam, "POST", login, json({{u"email"_s, u"admin@velgrun.test"_s}})).status,
                 200);
        const QString code = m_peer->loginCode(u"admin@velgrun.test"_s);
        QCOMPARE(code.size(), 6);

        const Answer wrong = send(m_nam, "POST", login,
                                  json({{u"email"_s, u"admin@velgrun.test"_s},
                                        {u"code"_s, code == u"000000"_s ? u"111111"_s : u"000000"_s}}));
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.object().value(u"error"_s).toString(), u"Invalid code"_s);

        const Answer ok = send(m_nam, "POST", login,
                               json({{u"email"_s, u"admin@velgrun.test"_s}, {u"code"_s, code}}));
        QCOMPARE(ok.status, 200);
        const QString token = ok.object().value(u"token"_s).toString();
        const QJsonObject user = ok.object().value(u"user"_s).toObject();
        QCOMPARE(user.value(u"role"_s).toString(), u"ADMIN"_s);
        QCOMPARE(user.value(u"name"_s).toString(), u"Ada Admin"_s);
        // The admin user belongs to no tenant, so `tenantId` is JSON null.
        QVERIFY(user.value(u"tenantId"_s).isNull());

        const Answer tickets =
            send(m_nam, "GET", m_peer->url(u"/api/tickets?scope=all&page=1&limit=20"_s), {}, token);
        QCOMPARE(tickets.status, 200);
        QVERIFY(!tickets.object().value(u"tickets"_s).toArray().isEmpty());

        // An unknown email fails at the first step with 404.
        const Answer unknown = send(m_nam, "POST", login, json({{u"email"_s, u"nobody@velgrun.test"_s}}));
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.object().value(u"error"_s).toString(), u"User not found"_s);
    }

    void tokensAndRoles()
    {
        // Three cases: no token gives 401, a customer's token gives 403 and an admin's token gives
        // 200.
        QCOMPARE(send(m_nam, "GET", m_peer->url(u"/api/dashboard"_s)).status, 401);
        // `issueToken` gives a token without the two-step code login.
        const QString customer = m_peer->issueToken(u"customer@acme.test"_s);
        QVERIFY(!customer.isEmpty());
        const Answer refused = send(m_nam, "GET", m_peer->url(u"/api/dashboard"_s), {}, customer);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.object().value(u"error"_s).toString(), u"Forbidden"_s);
        const QString admin = m_peer->issueToken(u"admin@velgrun.test"_s);
        const Answer dashboard = send(m_nam, "GET", m_peer->url(u"/api/dashboard"_s), {}, admin);
        QCOMPARE(dashboard.status, 200);
        QVERIFY(dashboard.object().value(u"openTickets"_s).isDouble());
    }

    // The peers program with a sessions file: a session signed in before a restart is still
    // valid after it, as with a real back end; the file is readable by its owner only.
    void sessionsOutliveARestart()
    {
        // This tries the peers program itself, started as this test's own child with a file of
        // this test's: where the peers run beside the test program (the Windows run), the Linux
        // run has tried it.
        if (!qEnvironmentVariableIsEmpty("VELGRUN_PEER_BROKER"))
            QSKIP("the peers run beside this program, not as its children");
        QTemporaryDir dir;
        const QString file = dir.filePath(u"sessions.json"_s);
        // Starts `peers.py` without the ActivityWatch peer and with the sessions file. It reads
        // stdout until a newline arrives or 10 s pass, and expects the first line to be "BACKEND
        // <base url>". The 8 characters of "BACKEND " are cut off; any failure returns an empty
        // string.
        auto startPeers = [&file](QProcess& p) -> QString {
            p.setProcessChannelMode(QProcess::SeparateChannels);
            p.start(u"python3"_s, {QStringLiteral(VELGRUN_STANDINS_DIR "/peers.py"), u"--no-aw"_s,
                                   u"--sessions"_s, file});
            if (!p.waitForStarted(5000))
                return {};
            QElapsedTimer t;
            t.start();
            QByteArray out;
            while (t.elapsed() < 10000 && !out.contains('\n')) {
                // Waits in 200 ms steps so that the 10 s limit is checked between them.
                p.waitForReadyRead(200);
                out += p.readAllStandardOutput();
            }
            const QByteArray line = out.left(out.indexOf('\n')).trimmed();
            return line.startsWith("BACKEND ") ? QString::fromUtf8(line.mid(8)) : QString();
        };
        // `terminate` comes first, `kill` only if the process has not finished within 5 s, and the
        // last wait collects the exit.
        auto stop = [](QProcess& p) {
            p.terminate();
            if (!p.waitForFinished(5000))
                p.kill();
            p.waitForFinished(2000);
        };
        QString token;
        {
            // The scope ends the first process's `QProcess` before the second one starts.
            QProcess first;
            const QString base = startPeers(first);
            QVERIFY(!base.isEmpty());
            // The first process issues the token through its test route, so the session is written
            // to the file.
            const Answer issued = send(m_nam, "POST", QUrl(base + u"/__test/token"_s),
                                       json({{u"email"_s, u"admin@velgrun.test"_s}}));
            token = issued.object().value(u"token"_s).toString();
            QVERIFY(!token.isEmpty());
            QCOMPARE(send(m_nam, "GET", QUrl(base + u"/api/dashboard"_s), {}, token).status, 200);
            stop(first);
        }
        QVERIFY(QFile::exists(file));
        // Both the group-read and the other-read bits must be clear; `Permissions()` is the empty
        // set.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QProcess second;
        const QString base = startPeers(second);
        QVERIFY(!base.isEmpty());
        // A new process reading the same file accepts the old token, while an unknown token still
        // gets 401, so not every token passes.
        QCOMPARE(send(m_nam, "GET", QUrl(base + u"/api/dashboard"_s), {}, token).status, 200);
        QCOMPARE(send(m_nam, "GET", QUrl(base + u"/api/dashboard"_s), {}, u"vg_unknown"_s).status, 401);
        stop(second);
    }

    void scriptedReplyThenNormalHandler()
    {
        ScriptedReply teapot;
        teapot.path = u"/api/tickets"_s;
        teapot.status = 418;
        teapot.body = "not json";
        // A null content type must leave the Content-Type header out entirely.
        teapot.contentType = QString();
        m_peer->script(teapot);
        const Answer scripted = send(m_nam, "GET", m_peer->url(u"/api/tickets?scope=mine"_s));
        QCOMPARE(scripted.status, 418);
        QCOMPARE(scripted.body, QByteArray("not json"));
        QVERIFY(!scripted.hasContentType);
        // The next request on the path reaches the normal handler, which answers 401 for lack of a
        // token.
        QCOMPARE(send(m_nam, "GET", m_peer->url(u"/api/tickets"_s)).status, 401);
    }

    void dropAndHang()
    {
        ScriptedReply drop;
        drop.path = u"/api/dashboard"_s;
        drop.drop = true;
        drop.times = 2;  // Qt sends a request once more when the connection closes unanswered
        m_peer->script(drop);
        // A manager of its own, so the dropped connection and Qt's resend do not touch `m_nam`'s
        // connections.
        QNetworkAccessManager nam;
        const Answer dropped = send(nam, "GET", m_peer->url(u"/api/dashboard"_s));
        QVERIFY(dropped.finished);
        QVERIFY(dropped.error != QNetworkReply::NoError);
        // No HTTP answer came, so there is no status.
        QCOMPARE(dropped.status, 0);
        // Two requests are recorded: the first one and Qt's resend.
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/dashboard"_s).size(), 2);

        ScriptedReply hang;
        hang.path = u"/api/dashboard"_s;
        hang.hang = true;
        m_peer->script(hang);
        QNetworkRequest request(m_peer->url(u"/api/dashboard"_s));
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        // Since the reset before this test, the path has had the two dropped requests and now the
        // hung one, so 3 in all.
        QVERIFY(m_peer->waitForRequests(u"GET"_s, u"/api/dashboard"_s, 3));
        testing::nothingMoreFor(100);
        QVERIFY(!reply->isFinished());
        m_peer->reset();  // releases the hanging reply: the connection closes unanswered
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    void recordsRequestsAsReceived()
    {
        const QString token = m_peer->issueToken(u"admin@velgrun.test"_s);
        const QByteArray body = u"{\"title\":\"Caffè\",\"priority\":\"LOW\"}"_s.toUtf8();
        // `fromEncoded` sends the query bytes as written: `%20`, `%2B` and a literal `+`.
        QCOMPARE(send(m_nam, "POST", QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(m_peer->port())
                                                         + "/api/tickets?a=1%20b&c=%2B+"),
                      body, token)
                     .status,
                 201);
        // The trailing "?" gives a query that is present but empty.
        QCOMPARE(send(m_nam, "GET", QUrl::fromEncoded(m_peer->baseUrl().toUtf8() + "/api/users?"), {}, token)
                     .status,
                 200);

        const QList<RecordedRequest> all = m_peer->requests();
        QCOMPARE(all.size(), 2);
        const RecordedRequest& post = all.at(0);
        QCOMPARE(post.method, u"POST"_s);
        QCOMPARE(post.path, u"/api/tickets"_s);
        QCOMPARE(post.rawQuery, u"a=1%20b&c=%2B+"_s);
        QVERIFY(post.hasQuery);
        // "1%20b" decodes to "1 b", and "%2B+" decodes to "++", so a literal `+` stays a plus
        // rather than becoming a space.
        const QList<QPair<QString, QString>> expected{{u"a"_s, u"1 b"_s}, {u"c"_s, u"++"_s}};
        QCOMPARE(post.query, expected);
        // Header names are looked up regardless of case.
        QCOMPARE(post.header(u"content-type"_s), u"application/json"_s);
        QCOMPARE(post.header(u"AUTHORIZATION"_s), u"Bearer "_s + token);
        QVERIFY(!post.hasHeader(u"X-Missing"_s));
        QCOMPARE(post.body, u"{\"title\":\"Caffè\",\"priority\":\"LOW\"}"_s);
        // `body` is the text decoded from UTF-8, while `bodyBytes` holds the bytes as sent; "è"
        // takes two bytes.
        QCOMPARE(post.bodyBytes, body);

        const RecordedRequest& users = all.at(1);
        QVERIFY(users.hasQuery);
        QCOMPARE(users.rawQuery, QString());
        QVERIFY(users.query.isEmpty());
        // Filtering by method and path finds only the GET of users.
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/users"_s).size(), 1);

        // the change is real: the new ticket is listed
        const Answer list = send(m_nam, "GET", m_peer->url(u"/api/tickets?scope=all&page=1&limit=100"_s), {}, token);
        bool found = false;
        for (const QJsonValue& t : list.object().value(u"tickets"_s).toArray())
            found = found || t[u"title"_s].toString() == u"Caffè"_s;
        QVERIFY(found);
    }

    void commentStream()
    {
        const QString token = m_peer->issueToken(u"customer@acme.test"_s);
        QNetworkRequest request(m_peer->url(u"/api/comment-feed/stream"_s));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("Accept", "text/event-stream");
        std::unique_ptr<QNetworkReply> reply(m_nam.get(request));
        QByteArray received;
        // Every chunk is appended as it arrives. The reply is the connection's context, so the
        // connection ends when the reply is deleted.
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [&received, r = reply.get()] { received += r->readAll(); });
        QVERIFY(m_peer->waitForStreamOpen(1));
        // The stream begins with a "ready" event.
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("event: ready"), 5000);

        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":1}"_s);
        m_peer->streamRaw("data: x\r\n\r\n");
        // The raw bytes, with CRLF line ends, are sent after the comment on the same connection,
        // so once they are seen the comment has arrived too.
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("data: x\r\n\r\n"), 5000);
        // `streamSend` frames the event with LF line ends and a blank line after it.
        QVERIFY(received.contains("event: comment\ndata: {\"ticketId\":1}\n\n"));

        m_peer->streamEnd();
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        // Ending the stream closes the response normally, so the reply finishes without an error.
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        const QJsonObject counts = m_peer->streamConnections();
        QCOMPARE(counts.value(u"open"_s).toInt(), 0);
        QCOMPARE(counts.value(u"total"_s).toInt(), 1);
        // The one stream request of this test had no `since` parameter.
        QVERIFY(!counts.value(u"lastHadSince"_s).toBool());

        m_peer->streamRefuse(401);
        const Answer refused = send(m_nam, "GET", m_peer->url(u"/api/comment-feed/stream?since=x"_s), {}, token);
        QCOMPARE(refused.status, 401);
        // Even the refused request is counted, with its `since` value recorded.
        QCOMPARE(m_peer->streamConnections().value(u"lastSince"_s).toString(), u"x"_s);
    }

private:
    std::unique_ptr<BackendPeer> m_peer;
    QNetworkAccessManager m_nam;
};

QTEST_MAIN(TestBackendPeerSmoke)
#include "tst_backendpeer_smoke.moc"
