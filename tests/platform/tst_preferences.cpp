#include "platform/ownerfile.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/wine.h"

#include <QtTest>

using testing::runsUnderWine;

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

    // Two stores on one file (two running copies): each write takes in the other's changes first,
    // so no key is lost and a removal or a clear made by one stays made.
    void twoStoresOnOneFileKeepEachOthersWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        PreferenceStore a(path), b(path);
        a.setString(QStringLiteral("a"), QStringLiteral("1"));
        QVERIFY(!b.contains(QStringLiteral("zz"))); // b has read the file now
        b.setString(QStringLiteral("b"), QStringLiteral("2"));
        a.setInt(QStringLiteral("c"), 3);
        QCOMPARE(PreferenceStore(path).keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        b.remove(QStringLiteral("a"));
        a.setBool(QStringLiteral("d"), true);
        QCOMPARE(PreferenceStore(path).keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
        // A sign-out in one copy is not undone by the other's next write.
        a.setString(QStringLiteral("token"), QStringLiteral("t"));
        b.clear();
        a.setString(QStringLiteral("theme"), QStringLiteral("dark"));
        QCOMPARE(PreferenceStore(path).keys(), QStringList{QStringLiteral("theme")});
    }

    // Half-written files a killed copy left beside the store are removed at its first use, unless
    // a write may still be under way; the store's own file is for its user only.
    void leftoversAndPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const auto make = [&](const QString &name, int ageSeconds) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"half\":");
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        };
        make(QStringLiteral("preferences.json.Ab3xQ9"), 3600);
        make(QStringLiteral("preferences.json.k2Lm0P"), 2);
        make(QStringLiteral("preferences.json.bak"), 3600);
        make(QStringLiteral("other.json.Ab3xQ9"), 3600);
        make(QStringLiteral("preferences.json.Ab3xQ"), 3600);
        make(QStringLiteral("preferences.json.Ab3xQ9z"), 3600);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"kept\": true}");
            f.close();
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                     | QFileDevice::ReadOther));
        }
        PreferenceStore p(path);
        QCOMPARE(p.getBool(QStringLiteral("kept")), std::optional<bool>(true));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("other.json.Ab3xQ9"), QStringLiteral("preferences.json"),
                                    QStringLiteral("preferences.json.Ab3xQ"), QStringLiteral("preferences.json.Ab3xQ9z"),
                                    QStringLiteral("preferences.json.bak"), QStringLiteral("preferences.json.k2Lm0P")}));
        p.setString(QStringLiteral("user"), QStringLiteral("{}"));
        // POSIX: no permission for group or others; Windows: an access list for the user alone.
        if (runsUnderWine())
            QEXPECT_FAIL("", "Wine keeps no access list of a file: it answers with a default one", Continue);
        QVERIFY(ownerfile::isOwnerOnly(path));
        const QString fresh = dir.filePath(QStringLiteral("new/preferences.json"));
        PreferenceStore(fresh).setBool(QStringLiteral("x"), true);
        if (runsUnderWine())
            QEXPECT_FAIL("", "Wine keeps no access list of a file: it answers with a default one", Continue);
        QVERIFY(ownerfile::isOwnerOnly(fresh));
        // The check itself tells a shared file apart.
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("other.json.Ab3xQ9")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(!ownerfile::isOwnerOnly(dir.filePath(QStringLiteral("other.json.Ab3xQ9"))));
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
            QSKIP("no credential store session (run through scripts/test or scripts/windows)");
        const QString key = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
        // Beyond ASCII and beyond the basic plane: the store keeps UTF-8 or UTF-16, not bytes.
        const QString secret = QStringLiteral("s3cr3t-\u00e0\u00e8-\u20ac-\U0001F511");
        {
            KeychainSecretStore store(QStringLiteral("Velgrun tests"));
            testing::await(store.write(key, secret));
            QVERIFY2(store.lastCallReachedStore(), "the Secret Service did not answer");
        }
        {
            // A new store instance has no memory of its own: the value comes from the service.
            KeychainSecretStore store(QStringLiteral("Velgrun tests"));
            QCOMPARE(testing::await(store.read(key)), std::optional<QString>(secret));
            testing::await(store.remove(key));
        }
        KeychainSecretStore store(QStringLiteral("Velgrun tests"));
        QCOMPARE(testing::await(store.read(key)), std::optional<QString>());
    }

    // On Windows the store lies in the user's own application data, which roams with no one else.
    void defaultFileLiesInTheUsersApplicationData()
    {
#ifdef Q_OS_WIN
        const QString path = QDir::fromNativeSeparators(PreferenceStore::defaultFilePath());
        const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
        QVERIFY(!appData.isEmpty());
        QVERIFY2(path.startsWith(appData + QLatin1Char('/'), Qt::CaseInsensitive), qPrintable(path));
        QVERIFY(path.endsWith(QStringLiteral("/preferences.json")));
#else
        QSKIP("the application data folder is a Windows one");
#endif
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
