#pragma once
// What the activity screen's test programs share: a staff session beside the back-end peer on
// /activity with tracking paused, the screen opened at a width, and its transient message.
#include "core/controls/messagebar.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "platform/preferences.h"
#include "screens/activity/activityscreen.h"
#include "support/screenfixture.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace testing {

class ActivityScreenFixture : protected ScreenFixture {
protected:
    std::unique_ptr<ActivityScreen> screen;

    // The fonts and the theme the application sets at start.
    static void applyLook()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, QStringLiteral("space_grotesk"));
    }
    // Fresh services signed in as staff on /activity, with the peer's log empty. Tracking is
    // paused: a pull or a card action must not reach out to a real ActivityWatch here.
    void startActivity()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{QStringLiteral("/activity"), [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), QStringLiteral("/activity"));
        signIn(QStringLiteral("admin@velgrun.test"));
        services->preferences().setBool(QStringLiteral("activity_paused"), true);
        peer.clearRequests();
    }
    void endActivity()
    {
        screen.reset();
        clear();
    }

    ActivityScreen *open(int width = 1280)
    {
        screen = std::make_unique<ActivityScreen>();
        screen->resize(width, 800);
        screen->show();
        return screen.get();
    }
    bool summarySettled()
    {
        return QTest::qWaitFor([this] { return screen->summaryState() != QLatin1String("loading"); });
    }
    QString message() const
    {
        MessageBar *bar = MessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    QColor messageColor() const
    {
        MessageBar *bar = MessageBar::current(screen.get());
        return bar ? bar->background() : QColor();
    }
};

// A scripted reply given to every matching request, not only the next one.
inline ScriptedReply always(const QString &method, const QString &path, const QByteArray &body, int status = 200)
{
    ScriptedReply r = scripted(method, path, body, status);
    r.times = 0;
    return r;
}

} // namespace testing
