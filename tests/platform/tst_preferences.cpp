#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"

#include <QtTest>

class TestPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typesSurviveARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cfg/prefs.json"));
        {
            PreferenceStore p(path);
            p.setString(QStringLiteral("s"), QStringLiteral("text"));
            p.setInt(QStringLiteral("i"), 4294967296LL);
            p.setBool(QStringLiteral("b"), false);
            p.setString(QStringLiteral("gone"), QStringLiteral("x"));
            p.remove(QStringLiteral("gone"));
        }
        PreferenceStore p(path);
        QCOMPARE(p.getString(QStringLiteral("s")), std::optional<QString>(QStringLiteral("text")));
        QCOMPARE(p.getInt(QStringLiteral("i")), std::optional<qint64>(4294967296LL));
        QCOMPARE(p.getBool(QStringLiteral("b")), std::optional<bool>(false));
        QVERIFY(!p.contains(QStringLiteral("gone")));
        // A value of another kind reads as absent from the typed getters but is still there.
        QVERIFY(!p.getInt(QStringLiteral("s")));
        QCOMPARE(p.kind(QStringLiteral("s")), std::optional(PreferenceStore::Kind::Text));
        QCOMPARE(p.keys(), (QStringList{QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("b")}));
        p.clear();
        QVERIFY(PreferenceStore(path).keys().isEmpty());
    }

    void damagedFileStartsEmptyAndUnwritableFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
        f.close();
        PreferenceStore p(path);
        QVERIFY(p.keys().isEmpty());
        p.setString(QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(PreferenceStore(path).getString(QStringLiteral("k")), std::optional<QString>(QStringLiteral("v")));

        // A path below a regular file can never be written: the write fails and nothing changes.
        PreferenceStore bad(path + QStringLiteral("/inside.json"));
        QVERIFY_THROWS_EXCEPTION(PreferenceError, bad.setString(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!bad.contains(QStringLiteral("k")));
    }

    void realSecretService()
    {
        if (qEnvironmentVariableIsEmpty("VELGRUN_SECRET_SERVICE"))
            QSKIP("no Secret Service session (run through scripts/test)");
        const QString key = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
        {
            KeychainSecretStore store(QStringLiteral("Velgrun tests"));
            testing::await(store.write(key, QStringLiteral("s3cr3t")));
            QVERIFY2(store.lastCallReachedStore(), "the Secret Service did not answer");
        }
        {
            // A new store instance has no memory of its own: the value comes from the service.
            KeychainSecretStore store(QStringLiteral("Velgrun tests"));
            QCOMPARE(testing::await(store.read(key)), std::optional<QString>(QStringLiteral("s3cr3t")));
            testing::await(store.remove(key));
        }
        KeychainSecretStore store(QStringLiteral("Velgrun tests"));
        QCOMPARE(testing::await(store.read(key)), std::optional<QString>());
    }

    void noCredentialStoreKeepsTheSecretInMemoryOnly()
    {
        // Point D-Bus at nothing: the store cannot answer, the value lives for this object only.
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velgrun-bus");
        {
            KeychainSecretStore store(QStringLiteral("Velgrun tests"), 2000);
            testing::await(store.write(QStringLiteral("k"), QStringLiteral("v")));
            QCOMPARE(testing::await(store.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("v")));
        }
        QDir home(QDir::homePath());
        QVERIFY(!QFileInfo::exists(QDir::homePath() + QStringLiteral("/.config/Velgrun tests.ini")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
