// One running copy per profile, tried with real processes: this test program started again
// with VELGRUN_SINGLE_INSTANCE_CHILD=<profile> plays the second start (exit 0 when another copy
// runs, 3 when it would run itself).
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int childRuns = 3;

int secondStart(const QString &profile)
{
    SingleInstance instance(profile);
    return instance.claim() ? childRuns : 0;
}

// A copy that runs on `profile` until it is killed; it says so by creating `marker`.
int runUntilKilled(const QString &profile, const QString &marker)
{
    SingleInstance instance(profile);
    if (!instance.claim())
        return 0;
    QFile said(marker);
    if (!said.open(QIODevice::WriteOnly))
        return 4;
    said.close();
    return QCoreApplication::exec();
}
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString profile(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Starts the second copy and, while it runs, keeps the event loop turning so the first can
    // answer it.
    int startAgain(const QString &profile, const QHash<QString, QString> &extraEnv = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELGRUN_SINGLE_INSTANCE_CHILD"), profile);
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
            env.insert(it.key(), it.value());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForStarted(5000))
            return -1;
        if (!QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 10000))
            return -2;
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -3;
    }

private Q_SLOTS:
    void secondStartRaisesTheFirstAndExits()
    {
        SingleInstance first(profile("a/preferences.json"));
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QVERIFY(first.claim());
        QCOMPARE(startAgain(profile("a/preferences.json")), 0);
        QTRY_COMPARE(raised.size(), 1);
        QCOMPARE(startAgain(profile("a/preferences.json")), 0);
        QTRY_COMPARE(raised.size(), 2);
        // Another profile runs a copy of its own.
        QCOMPARE(startAgain(profile("b/preferences.json")), childRuns);
        QCOMPARE(raised.size(), 2);
    }

    void theLockEndsWithTheCopy()
    {
        {
            SingleInstance first(profile("c/preferences.json"));
            QVERIFY(first.claim());
            QCOMPARE(startAgain(profile("c/preferences.json")), 0);
        }
        QCOMPARE(startAgain(profile("c/preferences.json")), childRuns);
        SingleInstance again(profile("c/preferences.json"));
        QVERIFY(again.claim());
    }

    // A copy killed while it runs leaves its lock file behind, and a process with its id may run
    // again by then: the next start still runs.
    void aKilledCopyDoesNotStopTheNextStart()
    {
        const QString prefs = profile("k/preferences.json");
        const QString marker = dir.filePath(QStringLiteral("k-running"));
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELGRUN_SINGLE_INSTANCE_HOLD"), prefs);
        env.insert(QStringLiteral("VELGRUN_SINGLE_INSTANCE_MARKER"), marker);
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 20000);
        QCOMPARE(startAgain(prefs), 0);
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(SingleInstance(prefs).lockPath()));
        QCOMPARE(startAgain(prefs), childRuns);
    }

    // The lock file of a dead copy names a process id that now belongs to a live process of the
    // same program (this one): that is no running copy, and the next start runs.
    void aReusedProcessIdInALeftLockIsNoRunningCopy()
    {
        SingleInstance probe(profile("r/preferences.json"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("r"))));
        {
            QFile lock(probe.lockPath());
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                       + QCoreApplication::applicationName().toUtf8() + '\n'
                       + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        QCOMPARE(startAgain(profile("r/preferences.json")), childRuns);
    }

    // A copy that died leaves its lock and socket file behind: the next start takes over.
    void leftoversOfADeadCopyAreTakenOver()
    {
        SingleInstance probe(profile("d/preferences.json"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("d"))));
        {
            QFile lock(probe.lockPath());
            QVERIFY(lock.open(QIODevice::WriteOnly));
            // A process of this host that does not exist.
            lock.write("999999999\nvelgrun\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        QVERIFY(probe.claim());
        QSignalSpy raised(&probe, &SingleInstance::raiseRequested);
        QCOMPARE(startAgain(profile("d/preferences.json")), 0);
        QTRY_COMPARE(raised.size(), 1);
    }

    // The lock lies beside the preference file: a copy started with other runtime and temporary
    // folders still finds the running one, and brings it to the front.
    void theLockFollowsTheProfileNotTheRuntimeFolder()
    {
        const QString prefs = profile("f/preferences.json");
        SingleInstance first(prefs);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QVERIFY(first.claim());
        QCOMPARE(QFileInfo(first.lockPath()).absolutePath(), QFileInfo(prefs).absolutePath());
        QVERIFY(QFileInfo::exists(first.lockPath()));

        QTemporaryDir otherRuntime;
        QFile::setPermissions(otherRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QHash<QString, QString> elsewhere{{QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path()},
                                                {QStringLiteral("TMPDIR"), otherRuntime.path()}};
        QCOMPARE(startAgain(prefs, elsewhere), 0);
        QTRY_COMPARE(raised.size(), 1);
        // The same profile reached through another spelling of its path is the same profile.
        QCOMPARE(startAgain(profile("f/../f/./preferences.json"), elsewhere), 0);
        QTRY_COMPARE(raised.size(), 2);
        // Another profile, in the same runtime folder, runs a copy of its own.
        QCOMPARE(startAgain(profile("g/preferences.json"), elsewhere), childRuns);
        QCOMPARE(raised.size(), 2);
    }

    // A profile whose path is too long for a socket address keeps its lock beside it and listens in
    // the runtime folder.
    void longProfilePathListensInTheRuntimeFolder()
    {
        const QString prefs = profile("h/") + QString(120, QLatin1Char('x')) + QStringLiteral("/preferences.json");
        SingleInstance first(prefs);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QVERIFY(first.claim());
        QCOMPARE(QFileInfo(first.lockPath()).absolutePath(), QFileInfo(prefs).absolutePath());
        QVERIFY(!first.socketName().startsWith(QFileInfo(prefs).absolutePath()));
        QCOMPARE(startAgain(prefs), 0);
        QTRY_COMPARE(raised.size(), 1);
    }

    // Anything but the short message is ignored.
    void otherMessagesAreIgnored()
    {
        SingleInstance first(profile("e/preferences.json"));
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QLocalSocket socket;
        socket.connectToServer(first.socketName());
        QVERIFY(socket.waitForConnected(2000));
        QCOMPARE(socket.write(QByteArray(4096, 'x')), 4096);
        // The copy reads in this thread: the event loop turns while the bytes go (a pipe of
        // Windows takes them only as the other end reads).
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(raised.size(), 0);
    }
};

int main(int argc, char **argv)
{
    const QString holder = qEnvironmentVariable("VELGRUN_SINGLE_INSTANCE_HOLD");
    if (!holder.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runUntilKilled(holder, qEnvironmentVariable("VELGRUN_SINGLE_INSTANCE_MARKER"));
    }
    const QString child = qEnvironmentVariable("VELGRUN_SINGLE_INSTANCE_CHILD");
    if (!child.isEmpty()) {
        QCoreApplication app(argc, argv);
        return secondStart(child);
    }
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
