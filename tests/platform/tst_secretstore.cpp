// The OS credential store when it answers late: a stand-in Secret Service on a private session bus
// of this test's own, answered by this process through Qt's D-Bus module, with every reply held
// back past the store's time-out (as a keyring prompt that the user answers or cancels late). The
// client's credential store reaches it through QtKeychain and libsecret, as the program does.
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/quiet.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A secret as the Secret Service hands it over: session, parameters, value, content type.
struct WireSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &out, const WireSecret &s)
{
    out.beginStructure();
    out << s.session << s.parameters << s.value << s.contentType;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, WireSecret &s)
{
    in.beginStructure();
    in >> s.session >> s.parameters >> s.value >> s.contentType;
    in.endStructure();
    return in;
}

using WireSecrets = QMap<QDBusObjectPath, WireSecret>;

} // namespace

Q_DECLARE_METATYPE(WireSecret)
Q_DECLARE_METATYPE(WireSecrets)

namespace {

const QString servicePath = u"/org/freedesktop/secrets"_s;
const QString sessionPath = u"/org/freedesktop/secrets/session/s1"_s;
const QString defaultCollection = u"/org/freedesktop/secrets/aliases/default"_s;

// The Secret Service, enough of it for what the client asks: a plain session, one collection, items
// found by their attributes. Every reply can be held back, and every call can be made to fail.
class StandInSecretService : public QDBusVirtualObject {
public:
    int replyDelayMs = 0;     // how long each reply is held back
    bool failEveryCall = false; // answer every call with an error (after the delay)
    QStringList calls;        // the members called, in order
    int answered = 0;         // replies sent

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls.append(message.member());
        const QDBusMessage reply = failEveryCall
            ? message.createErrorReply(u"org.freedesktop.DBus.Error.Failed"_s, u"The prompt was dismissed"_s)
            : answer(message);
        if (replyDelayMs <= 0) {
            connection.send(reply);
            ++answered;
            return true;
        }
        QDBusConnection bus = connection;
        QTimer::singleShot(replyDelayMs, this, [this, bus, reply]() mutable {
            bus.send(reply);
            ++answered;
        });
        return true;
    }

    // Answered items, by path.
    QHash<QString, QPair<QMap<QString, QString>, QByteArray>> items;

private:
    QDBusMessage answer(const QDBusMessage &m)
    {
        const QString member = m.member();
        const QVariantList args = m.arguments();
        if (m.interface() == u"org.freedesktop.DBus.Properties"_s) {
            if (member == u"GetAll"_s)
                return m.createReply(QVariant::fromValue(properties(m.path())));
            return m.createReply(QVariant::fromValue(QDBusVariant(properties(m.path()).value(args.value(1).toString()))));
        }
        if (member == u"OpenSession"_s) {
            if (args.value(0).toString() != u"plain"_s)
                return m.createErrorReply(u"org.freedesktop.DBus.Error.NotSupported"_s, u"Only plain sessions"_s);
            return m.createReply({QVariant::fromValue(QDBusVariant(QString())),
                                  QVariant::fromValue(QDBusObjectPath(sessionPath))});
        }
        if (member == u"SearchItems"_s) {
            const auto wanted = qdbus_cast<QMap<QString, QString>>(args.value(0));
            QList<QDBusObjectPath> found;
            for (auto it = items.cbegin(); it != items.cend(); ++it) {
                bool all = true;
                for (auto w = wanted.cbegin(); w != wanted.cend(); ++w)
                    all = all && it->first.value(w.key()) == w.value();
                if (all)
                    found.append(QDBusObjectPath(it.key()));
            }
            return m.createReply({QVariant::fromValue(found), QVariant::fromValue(QList<QDBusObjectPath>())});
        }
        if (member == u"GetSecrets"_s) {
            WireSecrets out;
            for (const QDBusObjectPath &p : qdbus_cast<QList<QDBusObjectPath>>(args.value(0)))
                if (items.contains(p.path()))
                    out.insert(p, WireSecret{QDBusObjectPath(sessionPath), {}, items.value(p.path()).second,
                                             u"text/plain"_s});
            return m.createReply(QVariant::fromValue(out));
        }
        if (member == u"CreateItem"_s) {
            const QVariantMap props = qdbus_cast<QVariantMap>(args.value(0));
            const auto attributes =
                qdbus_cast<QMap<QString, QString>>(props.value(u"org.freedesktop.Secret.Item.Attributes"_s));
            const WireSecret secret = qdbus_cast<WireSecret>(args.value(1));
            QString path;
            for (auto it = items.cbegin(); it != items.cend(); ++it)
                if (it->first == attributes)
                    path = it.key();
            if (path.isEmpty())
                path = defaultCollection + u"/i"_s + QString::number(items.size() + 1);
            items.insert(path, {attributes, secret.value});
            return m.createReply({QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(QDBusObjectPath(u"/"_s))});
        }
        if (member == u"Delete"_s) {
            items.remove(m.path());
            return m.createReply(QVariant::fromValue(QDBusObjectPath(u"/"_s)));
        }
        if (member == u"Unlock"_s)
            return m.createReply({args.value(0), QVariant::fromValue(QDBusObjectPath(u"/"_s))});
        if (member == u"ReadAlias"_s)
            return m.createReply(QVariant::fromValue(QDBusObjectPath(defaultCollection)));
        return m.createErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, member);
    }

    QVariantMap properties(const QString &path) const
    {
        QVariantMap out;
        if (path == servicePath) {
            out.insert(u"Collections"_s, QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(defaultCollection)}));
        } else if (path == defaultCollection) {
            out.insert(u"Label"_s, u"Login"_s);
            out.insert(u"Locked"_s, false);
            out.insert(u"Created"_s, QVariant::fromValue(quint64(0)));
            out.insert(u"Modified"_s, QVariant::fromValue(quint64(0)));
            QList<QDBusObjectPath> paths;
            for (auto it = items.cbegin(); it != items.cend(); ++it)
                paths.append(QDBusObjectPath(it.key()));
            out.insert(u"Items"_s, QVariant::fromValue(paths));
        } else if (items.contains(path)) {
            out.insert(u"Label"_s, u"item"_s);
            out.insert(u"Locked"_s, false);
            out.insert(u"Attributes"_s, QVariant::fromValue(items.value(path).first));
            out.insert(u"Created"_s, QVariant::fromValue(quint64(0)));
            out.insert(u"Modified"_s, QVariant::fromValue(quint64(0)));
        }
        return out;
    }
};

constexpr int storeTimeoutMs = 200;
constexpr int lateMs = 800;

} // namespace

class TestSecretStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_bus;
    std::unique_ptr<StandInSecretService> m_service;
    QString m_address;

    StandInSecretService &service() { return *m_service; }
    // Waits until every call made so far was answered, and then a little longer for the client to
    // take the answers in.
    void waitForAllAnswers()
    {
        QTRY_VERIFY_WITH_TIMEOUT(service().answered == service().calls.size() && !service().calls.isEmpty(),
                                 10000);
        // The answers travel back over the bus: once no further call follows for a while, the job
        // has finished.
        int seen = -1;
        while (seen != service().calls.size()) {
            seen = service().calls.size();
            testing::nothingMoreFor(lateMs / 2);
            QTRY_VERIFY_WITH_TIMEOUT(service().answered == service().calls.size(), 10000);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        qDBusRegisterMetaType<WireSecret>();
        qDBusRegisterMetaType<WireSecrets>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        // A bus of this test's own, without service activation: nothing but the stand-in answers.
        QFile config(m_dir.filePath(u"bus.conf"_s));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:tmpdir=" + m_dir.path().toUtf8()
                     + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                       "<allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        m_bus.start(u"dbus-daemon"_s, {u"--nofork"_s, u"--print-address=1"_s, u"--config-file="_s + config.fileName()});
        if (!m_bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // Every D-Bus client of this process (libsecret's among them) finds the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        qputenv("QTKEYCHAIN_BACKEND", "libsecret");

        QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"stand-in secret service"_s);
        QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
        m_service = std::make_unique<StandInSecretService>();
        QVERIFY(bus.registerVirtualObject(servicePath, m_service.get(), QDBusConnection::SubPath));
        QVERIFY(bus.registerService(u"org.freedesktop.secrets"_s));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(u"stand-in secret service"_s);
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    void init()
    {
        service().replyDelayMs = 0;
        service().failEveryCall = false;
        service().calls.clear();
        service().answered = 0;
    }

    // The stand-in answers in time: what is written is read back by a store of its own.
    void answersInTime()
    {
        {
            KeychainSecretStore store(u"Velgrun tests"_s, 5000);
            testing::await(store.write(u"k-in-time"_s, u"s3cr3t"_s));
            QVERIFY2(store.lastCallReachedStore(), qPrintable(service().calls.join(u' ')));
        }
        KeychainSecretStore store(u"Velgrun tests"_s, 5000);
        QCOMPARE(testing::await(store.read(u"k-in-time"_s)), std::optional<QString>(u"s3cr3t"_s));
        QVERIFY(store.lastCallReachedStore());
    }

    // A read whose answer comes after the time-out: the read gives up, the job stays alive for its
    // answer (a missing entry makes it ask again, in another form), and the late answer changes
    // nothing.
    void lateReadIsDropped_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("missing entry") << false;
        QTest::newRow("stored entry") << true;
    }
    void lateReadIsDropped()
    {
        QFETCH(bool, stored);
        const QString key = stored ? u"k-late-stored"_s : u"k-late-missing"_s;
        if (stored) {
            KeychainSecretStore writer(u"Velgrun tests"_s, 5000);
            testing::await(writer.write(key, u"late value"_s));
            QVERIFY(writer.lastCallReachedStore());
        }
        init();
        service().replyDelayMs = lateMs;
        KeychainSecretStore store(u"Velgrun tests"_s, storeTimeoutMs);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(testing::await(store.read(key)), std::nullopt);
        QVERIFY(clock.elapsed() < lateMs);
        QVERIFY(!store.lastCallReachedStore());
        waitForAllAnswers();
        if (!stored) // asked as plain text, and again in the other forms: the job lived on for them
            QVERIFY2(service().calls.count(u"SearchItems"_s) >= 2, qPrintable(service().calls.join(u' ')));
        else
            QVERIFY(service().calls.contains(u"GetSecrets"_s));
        // The late answer reached nobody: the store did not take it for an answer.
        QVERIFY(!store.lastCallReachedStore());

        // Once the store answers in time again, it is asked again.
        service().replyDelayMs = 0;
        QCOMPARE(testing::await(store.read(key)), stored ? std::optional<QString>(u"late value"_s) : std::nullopt);
        QVERIFY(store.lastCallReachedStore());
    }

    // Writes and removals that fail after the time-out (a prompt cancelled late): the value lives in
    // memory for this run, the late failure changes nothing.
    void lateFailureIsDropped_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::newRow("write") << false;
        QTest::newRow("removal") << true;
    }
    void lateFailureIsDropped()
    {
        QFETCH(bool, removal);
        service().replyDelayMs = lateMs;
        service().failEveryCall = true;
        KeychainSecretStore store(u"Velgrun tests"_s, storeTimeoutMs);
        if (removal)
            testing::await(store.remove(u"k-late-failure"_s));
        else
            testing::await(store.write(u"k-late-failure"_s, u"kept in memory"_s));
        QVERIFY(!store.lastCallReachedStore());
        waitForAllAnswers();
        QVERIFY(!store.lastCallReachedStore());
        QCOMPARE(testing::await(store.read(u"k-late-failure"_s)),
                 removal ? std::nullopt : std::optional<QString>(u"kept in memory"_s));
    }

    // The store is gone before the late answer arrives.
    void lateAnswerAfterTheStoreIsGone()
    {
        service().replyDelayMs = lateMs;
        service().failEveryCall = true;
        {
            KeychainSecretStore store(u"Velgrun tests"_s, storeTimeoutMs);
            testing::await(store.write(u"k-gone"_s, u"v"_s));
        }
        waitForAllAnswers();
        service().failEveryCall = false;
        service().replyDelayMs = 0;
        KeychainSecretStore store(u"Velgrun tests"_s, 5000);
        QCOMPARE(testing::await(store.read(u"k-gone"_s)), std::nullopt);
        QVERIFY(store.lastCallReachedStore());
    }
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
