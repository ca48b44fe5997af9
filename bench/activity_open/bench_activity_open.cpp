// Opening the activity screen on a period of 7 or 90 days, beside a bare widget that sends the same
// three requests (summary, breakdown, today's suggestions), reads the same replies and paints the
// same bars and texts.
//
//   bench_activity_open screen   --backend URL [--days N]
//   bench_activity_open baseline --backend URL [--days N]
//
// The time runs from the start of building the view to the end of the first paint that shows all
// three replies. Fonts are registered and the theme applied before it (the application does that
// at start-up, before any screen). Each run prints one line of JSON: mode, days, open time, the
// time to build and show the view (the baseline: to send its requests), and the bars painted. Run each mode in a
// process of its own: the open of a screen the process has never shown is what is measured.
#include "core/appconfig.h"
#include "core/services.h"
#include "core/storage.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "models/activity_summary.h"
#include "platform/iso8601.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "screens/activity/activityentries.h"
#include "screens/activity/activityscreen.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <cstdio>

namespace {

// Both modes lay out and paint into the same 1280 x 800 area, so their open times compare like for
// like.
constexpr QSize openWindow(1280, 800);

struct OpenArgs {
    QString mode;
    QString backend;
    int days = 7;
};

// Flags are read from the third argument on, after the program name and the mode. Unknown flags
// are skipped. A flag given last with no value reads an empty string, so `--backend` at the end
// leaves the back end empty and `--days` at the end gives 0.
OpenArgs parseOpenArgs(const QStringList &argv)
{
    OpenArgs a;
    a.mode = argv.value(1);
    for (qsizetype i = 2; i < argv.size(); ++i) {
        const QString k = argv[i];
        if (k == QLatin1String("--backend"))
            a.backend = argv.value(++i);
        else if (k == QLatin1String("--days"))
            a.days = argv.value(++i).toInt();
    }
    return a;
}

// The status code is not checked: the body comes back whatever the reply was, and the caller
// parses it as it stands.
QByteArray blockingRequest(QNetworkAccessManager &nam, const QByteArray &method, const QString &url,
                           const QByteArray &body = {})
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray out = reply->readAll();
    reply->deleteLater();
    return out;
}

// Asks the back-end peer's test hook for a session of the staff account and returns the "token"
// field of its JSON reply.
QString staffToken(const QString &backend)
{
    QNetworkAccessManager nam;
    const Json reply = json::parse(blockingRequest(nam, "POST", backend + QStringLiteral("/__test/token"),
                                                   R"({"email": "admin@velgrun.test"})"));
    return QString::fromStdString(reply.at("token").get<std::string>());
}

// Spins the event loop, waiting for events rather than polling, until `done` holds.
template<class F>
bool waitUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    // The deadline is checked only when the loop wakes up after handling events, and false is
    // returned once more than `ms` have passed.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Only the URL path is matched, so the from/to query items do not matter; these are the three
// requests an open sends.
bool isActivityReply(const QNetworkReply *r)
{
    const QString path = r->url().path();
    return path == QLatin1String("/api/activity/summary") || path == QLatin1String("/api/activity/breakdown")
        || path == QLatin1String("/api/activity/worklog-suggestions");
}

// Times are printed in milliseconds with three decimals; `bars` is 0 for the screen, whose bars
// are not counted.
void printRun(const OpenArgs &a, double openMs, double buildMs, int bars)
{
    std::printf("{\"mode\": \"%s\", \"days\": %d, \"openMs\": %.3f, \"buildMs\": %.3f, \"bars\": %d}\n",
                qPrintable(a.mode), a.days, openMs, buildMs, bars);
    std::fflush(stdout);
}

int runScreen(const OpenArgs &a)
{
    const QString token = staffToken(a.backend);
    QTemporaryDir dir;
    AppConfig cfg = AppConfig::fromBuild();
    cfg.apiBaseUrl = a.backend;
    cfg.activityWatchUrl = QStringLiteral("http://127.0.0.1:9"); // no ActivityWatch: the card says so
    Services services(cfg, std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json"))),
                      std::make_unique<MemorySecretStore>());
    // The token is stored before the screen exists, so that the screen's first requests carry it.
    QCoro::waitFor(services.storage().saveToken(token));
    AppFonts::registerAll();
    AppTheme::apply(*qApp, QStringLiteral("space_grotesk"));
    // The period goes into the container before the screen is built, so the first requests already
    // ask for `days` days.
    services.container().set(activity::rangeProvider, a.days);

    QElapsedTimer clock;
    int finished = 0;
    // Counts finished activity replies on the manager the services use. The manager itself is the
    // context object, so the connection lasts as long as it does.
    QObject::connect(&services.network(), &QNetworkAccessManager::finished, &services.network(),
                     [&finished](QNetworkReply *r) {
                         if (isActivityReply(r))
                             ++finished;
                     });
    // The clock starts before the screen is constructed, so buildMs covers construction, sizing
    // and show().
    clock.start();
    QWidget window;
    window.resize(openWindow);
    auto *screen = new ActivityScreen(&window);
    screen->resize(openWindow);
    window.show();
    const double buildMs = clock.nsecsElapsed() / 1e6;
    // Both the three replies and the summary's "data" state are needed: a reply can finish before
    // the screen has taken it in. After 60 s the run gives up with exit code 1 and prints nothing.
    if (!waitUntil([&] { return finished >= 3 && screen->summaryState() == QLatin1String("data"); }, 60000))
        return 1;
    // What the replies brought is laid out and painted.
    QCoreApplication::processEvents();
    // repaint() paints at once, so openMs ends after the frame that shows the replies.
    window.repaint();
    const double openMs = clock.nsecsElapsed() / 1e6;
    printRun(a, openMs, buildMs, 0);
    return 0;
}

// ---- the baseline: the same requests, read by hand, painted by one widget ----

struct BareBar {
    // One row of a bar list, or one day column; seconds stays 0 when the reply has no number for
    // it.
    QString label;
    qint64 seconds = 0;
};

struct BareSection {
    QString title;
    QList<BareBar> bars;
    QColor color;
};

class BareActivity : public QWidget {
public:
    // Filled by runBaseline before show(). The totals are kept in the order tracked, active, idle,
    // which matches the box names painted.
    QList<BareBar> days;
    QList<BareSection> sections;
    qint64 totals[3] = {0, 0, 0};

    int barCount() const
    {
        // Counts every day column and every section row, including rows that paintEvent leaves out
        // once they fall below the widget.
        int n = int(days.size());
        for (const BareSection &s : sections)
            n += int(s.bars.size());
        return n;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x05, 0x07, 0x0A));
        QFont title = font();
        title.setPixelSize(22);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(QRect(24, 20, 400, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Attività"));
        QFont body = font();
        body.setPixelSize(13);
        p.setFont(body);
        static const char *const names[3] = {"Tracciato", "Attivo", "Inattivo"};
        // Three boxes share the width less two 24 px margins and two 12 px gaps: at 1280 wide,
        // (1280 - 48 - 24) / 3 = 402 px each.
        const int w = (width() - 48 - 24) / 3;
        for (int i = 0; i < 3; ++i) {
            const QRect box(24 + i * (w + 12), 64, w, 64);
            p.fillRect(box, QColor(0x0B, 0x0F, 0x14));
            p.drawText(box.adjusted(12, 8, -12, -32), Qt::AlignLeft, QString::fromLatin1(names[i]));
            p.drawText(box.adjusted(12, 28, -12, -8), Qt::AlignLeft, activitysummary::formatDuration(totals[i]));
        }
        // Time per day: a column per day.
        qint64 most = 1;
        // `most` starts at 1, so the division below never divides by zero even when every day is
        // 0.
        for (const BareBar &d : days)
            most = std::max(most, d.seconds);
        const QRect chart(24, 144, width() - 48, 120);
        p.fillRect(chart, QColor(0x0B, 0x0F, 0x14));
        // Each day gets an equal slice of the chart less 24 px. For 7 days at 1280 that is 1208 /
        // 7 ≈ 172.6 px, and the column fills 70% of the slice with 15% on either side.
        const double step = days.isEmpty() ? 0 : double(chart.width() - 24) / days.size();
        for (int i = 0; i < days.size(); ++i) {
            // Heights are scaled to the busiest day, which reaches chart.height() - 30 = 90 px.
            const int h = int(double(days[i].seconds) / most * (chart.height() - 30));
            p.fillRect(QRectF(chart.left() + 12 + i * step + step * 0.15, chart.bottom() - 20 - h, step * 0.7, h),
                       QColor(0x63, 0x66, 0xF1));
        }
        // Bar lists: label, bar and duration per row.
        int y = chart.bottom() + 16;
        for (const BareSection &s : sections) {
            p.drawText(QRect(24, y, 400, 20), Qt::AlignLeft | Qt::AlignVCenter, s.title);
            y += 24;
            // Each section scales to its own longest row; starting at 1 keeps the division
            // defined.
            qint64 top = 1;
            for (const BareBar &b : s.bars)
                top = std::max(top, b.seconds);
            for (const BareBar &b : s.bars) {
                // Rows below the bottom edge are skipped, but later section titles are still
                // drawn.
                if (y > height())
                    break;
                p.drawText(QRect(24, y, 260, 20), Qt::AlignLeft | Qt::AlignVCenter, b.label);
                // Bar width scales to the section's top row: at 1280 wide the longest bar is 1280
                // - 440 = 840 px.
                p.fillRect(QRectF(300, y + 6, double(b.seconds) / top * (width() - 440), 8), s.color);
                p.drawText(QRect(width() - 124, y, 100, 20), Qt::AlignRight | Qt::AlignVCenter, activitysummary::formatDuration(b.seconds));
                y += 24;
            }
            y += 8;
        }
    }
};

// Each array element yields one bar. Its label comes from `labelKey`, else from "label", else it
// stays empty. Anything that is not an array yields no bars.
QList<BareBar> bareBars(const Json &list, const char *labelKey)
{
    QList<BareBar> out;
    if (!list.is_array())
        return out;
    for (const Json &row : list) {
        BareBar b;
        if (row.contains(labelKey) && row.at(labelKey).is_string())
            b.label = QString::fromStdString(row.at(labelKey).get<std::string>());
        else if (row.contains("label") && row.at("label").is_string())
            b.label = QString::fromStdString(row.at("label").get<std::string>());
        if (row.contains("seconds") && row.at("seconds").is_number())
            b.seconds = row.at("seconds").get<qint64>();
        out.append(b);
    }
    return out;
}

int runBaseline(const OpenArgs &a)
{
    const QString token = staffToken(a.backend);
    AppFonts::registerAll();
    AppTheme::apply(*qApp, QStringLiteral("space_grotesk"));

    QElapsedTimer clock;
    clock.start();
    QNetworkAccessManager nam;
    // Summary and breakdown cover the chosen period; suggestions always cover today.
    const activity::Period period = activity::lastDays(a.days);
    const activity::Period day = activity::today();
    // Returns the reply at once without waiting, so all three requests are in flight together, as
    // the screen sends them.
    const auto get = [&](const QString &path, const activity::Period &p) {
        QUrl url(a.backend + path);
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("from"), iso8601::toUtcString(p.from));
        q.addQueryItem(QStringLiteral("to"), iso8601::toUtcString(p.to));
        url.setQuery(q);
        QNetworkRequest req(url);
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return nam.get(req);
    };
    QNetworkReply *summary = get(QStringLiteral("/api/activity/summary"), period);
    QNetworkReply *breakdown = get(QStringLiteral("/api/activity/breakdown"), period);
    QNetworkReply *suggestions = get(QStringLiteral("/api/activity/worklog-suggestions"), day);
    // For the baseline, buildMs is only the time to send the three requests.
    const double buildMs = clock.nsecsElapsed() / 1e6;
    // The replies are read only once all three have finished; after 60 s the run exits with 1.
    if (!waitUntil([&] { return summary->isFinished() && breakdown->isFinished() && suggestions->isFinished(); }, 60000))
        return 1;

    // The widget is built after the replies arrive, so openMs includes parsing, filling, layout
    // and the first paint.
    BareActivity view;
    const Json s = json::parse(summary->readAll());
    const Json &totals = s.at("totals");
    view.totals[0] = totals.at("trackedSec").get<qint64>();
    view.totals[1] = totals.at("activeSec").get<qint64>();
    view.totals[2] = totals.at("idleSec").get<qint64>();
    view.days = bareBars(s.at("byDay"), "day");
    // Section order and colours follow the screen's lists: tenant, ticket, project, category, then
    // apps and suggestions.
    view.sections.append({QStringLiteral("Per tenant"), bareBars(s.at("byTenant"), "tenant"), QColor(0x63, 0x66, 0xF1)});
    view.sections.append({QStringLiteral("Per ticket"), bareBars(s.at("byTicket"), "ticket"), QColor(0x22, 0xC5, 0x5E)});
    view.sections.append({QStringLiteral("Per progetto"), bareBars(s.at("byProject"), "project"), QColor(0x81, 0x8C, 0xF8)});
    view.sections.append({QStringLiteral("Per categoria"), bareBars(s.at("byCategory"), "category"), QColor(0x3B, 0x82, 0xF6)});
    const Json b = json::parse(breakdown->readAll());
    view.sections.append({QStringLiteral("App e finestre"), bareBars(b.at("apps"), "app"), QColor(0x63, 0x66, 0xF1)});
    const Json w = json::parse(suggestions->readAll());
    view.sections.append({QStringLiteral("Suggerimenti"), bareBars(w.at("suggestions"), "projectName"),
                          QColor(0x22, 0xC5, 0x5E)});
    view.resize(openWindow);
    view.show();
    QCoreApplication::processEvents();
    view.repaint();
    const double openMs = clock.nsecsElapsed() / 1e6;
    // The baseline reports how many bars it holds, so its work can be set against the screen's.
    printRun(a, openMs, buildMs, view.barCount());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A QApplication rather than a core one, since both modes show widgets.
    QApplication app(argc, argv);
    const OpenArgs a = parseOpenArgs(app.arguments());
    // Both modes need the back end; a missing one, like an unknown mode, ends with exit code 2.
    if (a.backend.isEmpty()) {
        std::fprintf(stderr, "usage: bench_activity_open screen|baseline --backend URL [--days N]\n");
        return 2;
    }
    if (a.mode == QLatin1String("screen"))
        return runScreen(a);
    if (a.mode == QLatin1String("baseline"))
        return runBaseline(a);
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
