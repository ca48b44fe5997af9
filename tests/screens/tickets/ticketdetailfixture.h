#pragma once
// The set-up shared by the ticket-detail tests: the local back-end peer, fresh services per test,
// sign-in as one of the peer's users, and the screen opened on a ticket.
#include "core/appconfig.h"
#include "core/controls/messagebar.h"
#include "core/providers/auth_provider.h"
#include "core/services.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "screens/tickets/ticketdetail/ticketdetailscreen.h"
#include "support/await.h"
#include "support/backendpeer.h"
#include "support/finishedreplies.h"
#include "widgets/networkimage.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace fixture {

using namespace Qt::StringLiterals;

// The peer's sample users.
inline const QString staff = u"admin@velgrun.test"_s;        // id 1, staff
inline const QString giulia = u"giulia@velgrun.test"_s;      // id 3, staff
inline const QString carla = u"customer@acme.test"_s;        // id 4, tenant 1
inline const QString bob = u"bob@acme.test"_s;               // id 5, tenant 1
inline const QString anna = u"anna@bellavista.test"_s;       // id 6, tenant 2

class DetailFixture {
public:
    void start()
    {
        peer = std::make_unique<BackendPeer>();
        QVERIFY(peer->isRunning());
        QVERIFY(dir.isValid());
    }
    void fresh()
    {
        screen.reset();
        services.reset();
        peer->reset();
        NetworkImage::clearCache();
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = peer->baseUrl();
        cfg.reviewUrl = u"https://reviews.example.test/velgrun"_s;
        services = std::make_unique<Services>(
            cfg, std::make_unique<PreferenceStore>(dir.filePath(u"p%1.json"_s.arg(++m_run))),
            std::make_unique<MemorySecretStore>());
        finished = std::make_unique<testing::FinishedReplies>(services->network());
    }
    // Waits until the peer sent the first `count` replies of method and path and the client took
    // them in (a late reply has done all it was going to do).
    bool waitForReplies(const QString &method, const QString &path, int count = 1)
    {
        return finished->waitFor(*peer, method, path, count);
    }
    void stop()
    {
        screen.reset();
        services.reset();
        peer.reset();
    }

    void signIn(const QString &email)
    {
        const QJsonObject reply = peer->hook("POST", u"token"_s, {{u"email"_s, email}}).object();
        const QByteArray user = QJsonDocument(reply.value(u"user"_s).toObject()).toJson(QJsonDocument::Compact);
        testing::await(services->container().notifier(authProvider).login(reply.value(u"token"_s).toString(),
                                                                           Json::parse(user.toStdString())));
    }

    // Opens the screen on a ticket and waits until its layout stands.
    TicketDetailScreen *open(qint64 id, int width = 1280, int height = 800)
    {
        screen = std::make_unique<TicketDetailScreen>(id);
        screen->resize(width, height);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return layout() != nullptr && layout()->isVisible(); }))
            return nullptr;
        return screen.get();
    }

    QWidget *layout() const
    {
        if (!screen)
            return nullptr;
        // The one in place (a replaced layout is hidden until its deletion).
        for (const QString &name : {u"desktopLayout"_s, u"mobileLayout"_s})
            for (QWidget *w : screen->findChildren<QWidget *>(name))
                if (!w->isHidden())
                    return w;
        return nullptr;
    }

    // Whether the current layout shows a widget of that name.
    bool shows(const QString &name) const
    {
        QWidget *w = inLayout(name);
        return w && w->isVisible();
    }

    template<class T = QWidget>
    T *find(const QString &name) const
    {
        return screen ? screen->findChild<T *>(name) : nullptr;
    }
    template<class T = QWidget>
    QList<T *> findAll(const QString &name) const
    {
        return screen ? screen->findChildren<T *>(name) : QList<T *>();
    }
    // A child of the current layout only (the old one may still wait for its deletion).
    template<class T = QWidget>
    T *inLayout(const QString &name = {}) const
    {
        QWidget *l = layout();
        return l ? l->findChild<T *>(name) : nullptr;
    }

    QString title() const
    {
        const auto headers = findAll<QWidget>(u"detailHeader"_s);
        for (QWidget *h : headers)
            if (!h->isHidden())
                if (auto *t = h->findChild<ticketdetail::ElidedLabel *>(u"detailTitle"_s))
                    return t->text();
        return {};
    }

    QString message() const
    {
        MessageBar *bar = screen ? MessageBar::current(screen.get()) : nullptr;
        return bar ? bar->text() : QString();
    }
    bool messageIsError() const
    {
        MessageBar *bar = screen ? MessageBar::current(screen.get()) : nullptr;
        return bar && bar->property("error").toBool();
    }

    // The visible dialog of that name, if one is open.
    QWidget *dialog(const QString &name) const
    {
        for (QWidget *w : findAll<QWidget>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    bool press(const QString &dialogName, const QString &button) const
    {
        QWidget *d = dialog(dialogName);
        auto *b = d ? d->findChild<QPushButton *>(button) : nullptr;
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }

    // Chooses an entry of a header or comment menu.
    static bool choose(QWidget *menuOwner, const QString &menuName, const QString &value)
    {
        auto *menu = menuOwner ? menuOwner->findChild<QMenu *>(menuName) : nullptr;
        auto *action = menu ? menu->findChild<QAction *>(value) : nullptr;
        if (!action)
            return false;
        action->trigger();
        return true;
    }

    std::unique_ptr<BackendPeer> peer;
    QTemporaryDir dir;
    std::unique_ptr<Services> services;
    std::unique_ptr<testing::FinishedReplies> finished; // on the services' network
    std::unique_ptr<TicketDetailScreen> screen;

private:
    int m_run = 0;
};

inline ScriptedReply reply(const QString &method, const QString &path, const QByteArray &body, int status = 200)
{
    ScriptedReply r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.status = status;
    return r;
}

// The same reply to every matching request until the peer is reset (reloads included).
inline ScriptedReply always(const QString &method, const QString &path, const QByteArray &body, int status = 200)
{
    ScriptedReply r = reply(method, path, body, status);
    r.times = 0;
    return r;
}

} // namespace fixture
