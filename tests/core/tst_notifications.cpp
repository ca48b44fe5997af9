// The notification service and its backends: ids, one initialisation, the click hook; the
// freedesktop backend against a notification service on a private D-Bus session bus; the tray
// backend's message click.
#include "core/notifications/dbusnotificationbackend.h"
#include "core/notifications/memorynotificationbackend.h"
#include "core/notifications/notificationservice.h"
#include "core/notifications/traynotificationbackend.h"
#include "support/quiet.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A freedesktop notification service, served on its own connection to the private bus.
class FakeNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify as received, plus the id it was answered with, so tests can check each argument
    // and send signals for that id.
    struct Call {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        uint id = 0;
    };
    // Starts without body-markup; freedesktopNotifyAndClick appends it to make the backend escape
    // bodies.
    QStringList capabilities{u"body"_s, u"actions"_s};
    QList<Call> calls;
    // Counts every GetCapabilities, refused or answered, so tests can check how often the backend
    // asks.
    int capabilityCalls = 0;
    // Ids handed out start at 41 and grow by one; freedesktopNotifyAndClick uses 7 as an id that
    // is not one of these.
    uint nextId = 41;
    // refuse makes Notify answer with an error; refuseCapabilities does the same for
    // GetCapabilities.
    bool refuse = false;
    bool refuseCapabilities = false;

public Q_SLOTS:
    QStringList GetCapabilities()
    {
        ++capabilityCalls;
        if (refuseCapabilities) {
            // With the QDBusContext error reply sent, the caller receives the error and the
            // returned empty list is not delivered.
            sendErrorReply(QDBusError::Failed, u"not now"_s);
            return {};
        }
        return capabilities;
    }
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        if (refuse) {
            sendErrorReply(QDBusError::Failed, u"too many notifications"_s);
            return 0;
        }
        // Only accepted notifications are recorded, each with the id returned for it.
        calls.append(Call{app, replaces, icon, summary, body, actions, hints, timeout, nextId});
        return nextId++;
    }
    // Accepts and ignores closes, so the exported interface offers the call without keeping any
    // state.
    void CloseNotification(uint) {}
    // QtDBus exports non-const reference parameters as extra output arguments, so this answers
    // with four strings.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = u"test"_s;
        version = u"1"_s;
        specVersion = u"1.2"_s;
        return u"fake"_s;
    }
};

// Awaits show and turns an AppError into its text, empty on success, so tests treat any non-empty
// result as a failure.
QCoro::Task<QString> showError(NotificationService &service, QString title, QString body,
                               std::optional<QString> payload)
{
    try {
        co_await service.show(title, body, payload);
    } catch (const AppError &e) {
        co_return e.text();
    }
    co_return QString();
}

} // namespace

class TestNotifications : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A private session bus for the freedesktop backend, when the machine has a bus daemon.
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        // Without a bus daemon m_address stays empty, privateBus returns nothing and the
        // freedesktop tests skip instead of failing.
        if (daemon.isEmpty())
            return;
        m_daemon = std::make_unique<QProcess>();
        // --nofork keeps the daemon a child that cleanupTestCase can kill; --print-address=1
        // writes its address to standard output for the read below.
        m_daemon->start(daemon, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
        if (!m_daemon->waitForStarted(5000))
            return;
        // Waits up to 50 times 100 ms for the address line before reading whatever has arrived.
        for (int i = 0; i < 50 && !m_daemon->canReadLine(); ++i)
            m_daemon->waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
    }
    void cleanupTestCase()
    {
        // The named connections are shared by every bus test and are dropped here, before the
        // daemon they point at is killed.
        QDBusConnection::disconnectFromBus(u"client"_s);
        QDBusConnection::disconnectFromBus(u"server"_s);
        if (m_daemon) {
            m_daemon->kill();
            m_daemon->waitForFinished(3000);
        }
    }
    // The hook is static and the tests' lambdas capture locals, so it is cleared after each test
    // to keep later clicks away from dead variables.
    void cleanup() { NotificationService::onOpenTicket = nullptr; }

    // ---- the service over the memory backend ------------------------------------------------

    void idsStartAt1000AndOnlyGrow()
    {
        // The service owns the backend through the unique_ptr; the raw pointer is kept only to
        // inspect what was shown.
        auto *memory = new MemoryNotificationBackend;
        NotificationService service{std::unique_ptr<NotificationBackend>(memory)};
        QCOMPARE(&NotificationService::instance(), &service);
        QCOMPARE(service.nextId(), 1000);
        QCoro::waitFor(service.show(u"A"_s, u"a"_s, u"5"_s));
        QCoro::waitFor(service.show(u"B"_s, u"b"_s));
        // Makes the next show fail once; the failure must still use up an id.
        memory->failNext = 1;
        QVERIFY(!QCoro::waitFor(showError(service, u"C"_s, u"c"_s, std::nullopt)).isEmpty());
        QCoro::waitFor(service.show(u"D"_s, u"d"_s));
        QCOMPARE(memory->shown.size(), 3);
        QCOMPARE(memory->shown[0].id, 1000);
        QCOMPARE(memory->shown[0].title, u"A"_s);
        QCOMPARE(memory->shown[0].body, u"a"_s);
        QCOMPARE(memory->shown[0].payload, std::optional<QString>(u"5"_s));
        QCOMPARE(memory->shown[1].id, 1001);
        QCOMPARE(memory->shown[1].payload, std::nullopt);
        // Traced: A gets 1000, B 1001, the failed C 1002, so D gets 1003; an id is never handed
        // out twice.
        QCOMPARE(memory->shown[2].id, 1003); // the failed one used 1002
    }

    void initRunsOnceEvenAfterAFailure_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("succeeds") << false;
        QTest::newRow("fails") << true;
    }
    void initRunsOnceEvenAfterAFailure()
    {
        QFETCH(bool, fails);
        auto *memory = new MemoryNotificationBackend;
        memory->failInit = fails;
        NotificationService service{std::unique_ptr<NotificationBackend>(memory)};
        QVERIFY(!service.isInitialized());
        // init is called twice, yet the backend's init runs once, and the service counts as
        // initialised even when that one run failed.
        QCoro::waitFor(service.init());
        QCoro::waitFor(service.init());
        QVERIFY(service.isInitialized());
        QCOMPARE(memory->initCalls, 1);
        QVERIFY(memory->identity);
        // The backend receives the program's identity at init; only the display name is pinned,
        // the two ids need only be non-empty.
        QCOMPARE(memory->identity->displayName, u"Velgrun"_s);
        QVERIFY(!memory->identity->appUserModelId.isEmpty());
        QVERIFY(!memory->identity->activatorId.isEmpty());
    }

    void clickCallsTheHookWithTheTicketId_data()
    {
        QTest::addColumn<std::optional<QString>>("payload");
        QTest::addColumn<bool>("hookSet");
        QTest::addColumn<QList<qint64>>("opened");
        // The hook gets the payload as a ticket id only when it is wholly an integer; no payload,
        // no hook, or "42/../x" opens nothing, though the last starts with 42.
        QTest::newRow("ticket id") << std::optional<QString>(u"42"_s) << true << QList<qint64>{42};
        QTest::newRow("no payload") << std::optional<QString>() << true << QList<qint64>{};
        QTest::newRow("hook unset") << std::optional<QString>(u"42"_s) << false << QList<qint64>{};
        QTest::newRow("not an integer") << std::optional<QString>(u"42/../x"_s) << true << QList<qint64>{};
    }
    void clickCallsTheHookWithTheTicketId()
    {
        QFETCH(std::optional<QString>, payload);
        QFETCH(bool, hookSet);
        QFETCH(QList<qint64>, opened);
        auto *memory = new MemoryNotificationBackend;
        NotificationService service{std::unique_ptr<NotificationBackend>(memory)};
        QList<qint64> seen;
        if (hookSet)
            NotificationService::onOpenTicket = [&seen](qint64 id) { seen.append(id); };
        QCoro::waitFor(service.show(u"T"_s, u"B"_s, payload));
        // A click on the last shown notification, as a user would make it.
        memory->click(memory->shown.constLast().id);
        QCOMPARE(seen, opened);
    }

    void instanceFollowsTheServiceThatLives()
    {
        NotificationService outer{std::make_unique<MemoryNotificationBackend>()};
        {
            // While inner lives, instance() is inner; once it is destroyed, instance() is the
            // outer one again.
            NotificationService inner{std::make_unique<MemoryNotificationBackend>()};
            QCOMPARE(&NotificationService::instance(), &inner);
        }
        QCOMPARE(&NotificationService::instance(), &outer);
    }

    // ---- the freedesktop backend on a private bus -------------------------------------------

    void freedesktopNotifyAndClick_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("expectedBody");
        // A service that reads markup gets &, < and > escaped so the body text shows literally; a
        // plain service gets the raw text.
        QTest::newRow("service reads markup") << true << u"Anna: a &lt; b &amp;&amp; &lt;b&gt;c&lt;/b&gt;"_s;
        QTest::newRow("plain service") << false << u"Anna: a < b && <b>c</b>"_s;
    }
    void freedesktopNotifyAndClick()
    {
        QFETCH(bool, markup);
        QFETCH(QString, expectedBody);
        // Each call hands back the same two named connections on the private bus, or nothing when
        // no daemon is running.
        auto buses = privateBus();
        if (!buses)
            QSKIP("no dbus-daemon to run a private session bus");
        FakeNotifications fake;
        if (markup)
            fake.capabilities << u"body-markup"_s;
        // The fake is exported at the backend's path and name on the server connection, so the
        // backend on the client connection reaches it over the bus.
        QVERIFY(buses->server.registerObject(DBusNotificationBackend::path, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(buses->server.registerService(DBusNotificationBackend::service));

        auto *backend = new DBusNotificationBackend(buses->client);
        NotificationService service{std::unique_ptr<NotificationBackend>(backend)};
        QList<qint64> opened;
        NotificationService::onOpenTicket = [&opened](qint64 id) { opened.append(id); };
        QCoro::waitFor(service.init());

        // The title keeps its markup unescaped, as the summary check below shows; only the body is
        // escaped.
        QCoro::waitFor(service.show(u"Nuovo commento · <i>Stampante</i>"_s, u"Anna: a < b && <b>c</b>"_s, u"42"_s));
        QCoro::waitFor(service.show(u"Nuovo commento · Ticket"_s, u"Qualcuno"_s, std::nullopt));
        // Two shows cost one capabilities call: the answer is kept after it is first asked.
        QCOMPARE(fake.capabilityCalls, 1);
        QCOMPARE(fake.calls.size(), 2);
        const FakeNotifications::Call &first = fake.calls[0];
        QCOMPARE(first.app, u"Velgrun"_s);
        QCOMPARE(first.replaces, 0u); // never replaces another program's notification
        QCOMPARE(first.summary, u"Nuovo commento · <i>Stampante</i>"_s);
        QCOMPARE(first.body, expectedBody);
        // Only a notification with a payload offers the default action; the second has none.
        QCOMPARE(first.actions.value(0), u"default"_s);
        QCOMPARE(first.hints.value(u"desktop-entry"_s).toString(), u"velgrun"_s);
        QCOMPARE(fake.calls[1].actions, QStringList()); // nothing to open
        // Only the first notification has something to open, so one click waits.
        QCOMPARE(backend->pendingClicks(), 1);

        // Another program's notification, another action, then ours.
        emitSignal(buses->server, u"ActionInvoked"_s, {QVariant::fromValue(7u), u"default"_s});
        // Our notification with another action is ignored, as are the unknown id 7 before it and
        // our notification without a payload after it.
        emitSignal(buses->server, u"ActionInvoked"_s, {QVariant::fromValue(first.id), u"reply"_s});
        emitSignal(buses->server, u"ActionInvoked"_s, {QVariant::fromValue(fake.calls[1].id), u"default"_s});
        emitSignal(buses->server, u"ActionInvoked"_s, {QVariant::fromValue(first.id), u"default"_s});
        // Only the default action on the first notification opens its ticket, 42.
        QTRY_COMPARE(opened, QList<qint64>{42});
        QCOMPARE(backend->pendingClicks(), 0);
        // Waits 50 ms more to catch a late second opening of the same ticket.
        testing::nothingMoreFor(50);
        QCOMPARE(opened, QList<qint64>{42});

        // Frees the shared server connection's name and path for the next bus test.
        buses->server.unregisterService(DBusNotificationBackend::service);
        buses->server.unregisterObject(DBusNotificationBackend::path);
    }

    // Until the service tells its capabilities, bodies go out escaped. A service that answers
    // nothing costs one call a notification, not two: its capabilities are asked again only once
    // a notification went through.
    void freedesktopUnknownCapabilitiesEscape()
    {
        auto buses = privateBus();
        if (!buses)
            QSKIP("no dbus-daemon to run a private session bus");
        FakeNotifications fake;
        fake.refuseCapabilities = true;
        // Both calls refused: capabilities stay unknown and every notification fails.
        fake.refuse = true;
        QVERIFY(buses->server.registerObject(DBusNotificationBackend::path, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(buses->server.registerService(DBusNotificationBackend::service));
        auto *backend = new DBusNotificationBackend(buses->client);
        NotificationService service{std::unique_ptr<NotificationBackend>(backend)};
        QCoro::waitFor(service.init());
        for (int i = 0; i < 20; ++i)
            QVERIFY(!QCoro::waitFor(showError(service, u"T"_s, u"<b>"_s, std::nullopt)).isEmpty());
        // Twenty failed notifications, and capabilities were still asked only once, at init.
        QCOMPARE(fake.capabilityCalls, 1);
        fake.refuse = false;
        QCoro::waitFor(service.show(u"T"_s, u"<a href=\"x\">a</a> & b"_s, u"1"_s));
        // The first notification to go through went out escaped and did not ask again; the next
        // one will.
        QCOMPARE(fake.capabilityCalls, 1);
        fake.refuseCapabilities = false; // a plain service after all
        QCoro::waitFor(service.show(u"T"_s, u"<a href=\"x\">a</a> & b"_s, u"2"_s));
        QCoro::waitFor(service.show(u"T"_s, u"<i>c</i>"_s, u"3"_s));
        QCOMPARE(fake.calls.size(), 3);
        // Escaping covers the quote as well: " becomes &quot;.
        QCOMPARE(fake.calls[0].body, u"&lt;a href=&quot;x&quot;&gt;a&lt;/a&gt; &amp; b"_s);
        // Once asked, the service answers without body-markup, so the same body now goes out raw.
        QCOMPARE(fake.calls[1].body, u"<a href=\"x\">a</a> & b"_s);
        QCOMPARE(fake.calls[2].body, u"<i>c</i>"_s);
        // At init, and again once the first notification had gone through.
        QCOMPARE(fake.capabilityCalls, 2);
        buses->server.unregisterService(DBusNotificationBackend::service);
        buses->server.unregisterObject(DBusNotificationBackend::path);
    }

    void freedesktopClosedNotificationOpensNothing()
    {
        auto buses = privateBus();
        if (!buses)
            QSKIP("no dbus-daemon to run a private session bus");
        FakeNotifications fake;
        QVERIFY(buses->server.registerObject(DBusNotificationBackend::path, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(buses->server.registerService(DBusNotificationBackend::service));
        auto *backend = new DBusNotificationBackend(buses->client);
        NotificationService service{std::unique_ptr<NotificationBackend>(backend)};
        QList<qint64> opened;
        NotificationService::onOpenTicket = [&opened](qint64 id) { opened.append(id); };

        QCoro::waitFor(service.show(u"T"_s, u"B"_s, u"9"_s));
        QCOMPARE(backend->pendingClicks(), 1);
        // Closing our notification drops its waiting click.
        emitSignal(buses->server, u"NotificationClosed"_s, {QVariant::fromValue(fake.calls[0].id), QVariant::fromValue(2u)});
        QTRY_COMPARE(backend->pendingClicks(), 0);
        // A click on the closed notification, which must open nothing.
        emitSignal(buses->server, u"ActionInvoked"_s, {QVariant::fromValue(fake.calls[0].id), u"default"_s});
        // A click on a notification still open, after it: the bus hands signals over in order,
        // so once this one opens its ticket the click on the closed one has been read.
        QCoro::waitFor(service.show(u"T"_s, u"B"_s, u"10"_s));
        emitSignal(buses->server, u"ActionInvoked"_s, {QVariant::fromValue(fake.calls[1].id), u"default"_s});
        // Only ticket 10 opens; 9, closed before its click arrived, does not.
        QTRY_COMPARE(opened, QList<qint64>{10});

        // A service that refuses, then none at all: the show fails.
        fake.refuse = true;
        // A refusing service makes show fail, carrying the service's own error text.
        QVERIFY(QCoro::waitFor(showError(service, u"T"_s, u"B"_s, u"9"_s)).contains(u"too many notifications"_s));
        buses->server.unregisterService(DBusNotificationBackend::service);
        buses->server.unregisterObject(DBusNotificationBackend::path);
        // With no service on the bus at all, show fails with a NotificationError.
        QVERIFY(QCoro::waitFor(showError(service, u"T"_s, u"B"_s, u"9"_s)).startsWith(u"NotificationError: "_s));
    }

    // ---- the tray backend ---------------------------------------------------------------------

    void trayMessageClickGivesTheLastPayload()
    {
        QSystemTrayIcon icon;
        // The tray icon is set through a static, cleared at the end so no later backend sees this
        // destroyed local icon.
        TrayNotificationBackend::useTrayIcon(&icon);
        // The lambda answers whether a system tray is available; here it always says yes.
        auto *tray = new TrayNotificationBackend([] { return true; });
        NotificationService service{std::unique_ptr<NotificationBackend>(tray)};
        QList<qint64> opened;
        NotificationService::onOpenTicket = [&opened](qint64 id) { opened.append(id); };
        QCoro::waitFor(service.init());
        QCoro::waitFor(service.show(u"T"_s, u"one"_s, u"1"_s));
        QCoro::waitFor(service.show(u"T"_s, u"two"_s, u"2"_s));
        QCOMPARE(tray->icon(), &icon);
        Q_EMIT icon.messageClicked();
        // A message click opens the payload of the last message shown, 2, not 1.
        QCOMPARE(opened, QList<qint64>{2});
        // The click used that message up, so a second click opens nothing.
        Q_EMIT icon.messageClicked(); // the message is gone
        QCoro::waitFor(service.show(u"T"_s, u"none"_s, std::nullopt));
        // A message with no payload replaced it, and clicking it opens nothing either.
        Q_EMIT icon.messageClicked();
        QCOMPARE(opened, QList<qint64>{2});
        TrayNotificationBackend::useTrayIcon(nullptr);
    }

    void trayWithoutSystemTrayFails()
    {
        // With no system tray available, show fails with a NotificationError.
        NotificationService service{std::make_unique<TrayNotificationBackend>([] { return false; })};
        QVERIFY(QCoro::waitFor(showError(service, u"T"_s, u"B"_s, u"1"_s)).startsWith(u"NotificationError: "_s));
    }

private:
    struct Buses {
        QDBusConnection client;
        QDBusConnection server;
    };
    // Connects the named client and server connections to the private bus, or gives nothing when
    // the daemon has no address or either connection failed.
    std::optional<Buses> privateBus()
    {
        if (m_address.isEmpty())
            return std::nullopt;
        QDBusConnection client = QDBusConnection::connectToBus(m_address, u"client"_s);
        QDBusConnection server = QDBusConnection::connectToBus(m_address, u"server"_s);
        if (!client.isConnected() || !server.isConnected())
            return std::nullopt;
        return Buses{client, server};
    }
    // Sends a signal as the notification service would, from its path and interface; the QVERIFY
    // fails the test but returns only from this helper.
    static void emitSignal(QDBusConnection &bus, const QString &name, const QVariantList &args)
    {
        QDBusMessage signal = QDBusMessage::createSignal(DBusNotificationBackend::path,
                                                         DBusNotificationBackend::interface, name);
        signal.setArguments(args);
        QVERIFY(bus.send(signal));
    }

    std::unique_ptr<QProcess> m_daemon;
    // Address printed by the private daemon; empty when it could not be started.
    QString m_address;
};

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
