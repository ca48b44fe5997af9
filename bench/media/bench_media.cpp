// The media library over a large library of large photographs, beside a bare QListView in icon
// mode that shows the same images at card size from the same back-end peer, decoding them on a
// worker thread and keeping them in a cache of the client's size.
//
//   bench_media seed     --backend URL [--count N] [--width W] [--height H]
//   bench_media grid     --backend URL
//   bench_media baseline --backend URL
//
// Both modes open a 1280 x 800 window, wait for the first images, then scroll from top to bottom
// with wheel notches one frame (16 ms) apart and wait for the images at the end. A frame's time is
// the handling of its notch, the events that came in with it (replies, decoding), a repaint of the
// window, and however long the events that ran in the pause before it delayed it past its 16 ms. Each run prints one line of JSON: mode, items, frames, the 95th-percentile and median
// frame times, the wall time, the images fetched and the peak resident memory. Run each mode in a
// process of its own so that the peak belongs to that mode alone.
#include "core/appconfig.h"
#include "core/services.h"
#include "core/storage.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "screens/medialibrary/mediagrid.h"
#include "screens/medialibrary/medialibraryscreen.h"
#include "widgets/networkimage.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBuffer>
#include <QCache>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QImageReader>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr QSize benchWindow(1280, 800);

struct Args {
    QString mode;
    QString backend;
    int count = 2000;
    int width = 1600;
    int height = 1200;
};

Args parseArgs(const QStringList &argv)
{
    Args a;
    a.mode = argv.value(1);
    for (qsizetype i = 2; i < argv.size(); ++i) {
        const QString k = argv[i];
        if (k == QLatin1String("--backend"))
            a.backend = argv.value(++i);
        else if (k == QLatin1String("--count"))
            a.count = argv.value(++i).toInt();
        else if (k == QLatin1String("--width"))
            a.width = argv.value(++i).toInt();
        else if (k == QLatin1String("--height"))
            a.height = argv.value(++i).toInt();
    }
    return a;
}

QByteArray request(QNetworkAccessManager &nam, const QByteArray &method, const QString &url, const QByteArray &body = {},
                   const QString &token = {})
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray out = reply->readAll();
    reply->deleteLater();
    return out;
}

QString tokenOf(QNetworkAccessManager &nam, const Args &a)
{
    const Json reply = json::parse(request(nam, "POST", a.backend + QStringLiteral("/__test/token"),
                                           R"({"email": "admin@velgrun.test"})"));
    return QString::fromStdString(reply.at("token").get<std::string>());
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits until `done` holds, spinning the event loop; gives up after `ms`.
template<class F>
bool waitFor(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        waitMs(5);
    }
    return true;
}

struct Figures {
    std::vector<double> frames;
    qint64 wallMs = 0;
};

// Wheel notches one frame apart until the scroll bar stands at its end.
Figures scrollThrough(QWidget *window, QAbstractScrollArea *area)
{
    Figures f;
    QElapsedTimer wall;
    wall.start();
    QScrollBar *bar = area->verticalScrollBar();
    QWidget *target = area->viewport();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    int guard = 0;
    double overshoot = 0; // how far the pause before this frame ran past its 16 ms
    while (bar->value() < bar->maximum() && guard++ < 100000) {
        QElapsedTimer frame;
        frame.start();
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        QCoreApplication::processEvents();
        window->repaint();
        f.frames.push_back(frame.nsecsElapsed() / 1e6 + overshoot);
        const qint64 rest = std::max<qint64>(1, 16 - frame.elapsed());
        QElapsedTimer pause;
        pause.start();
        waitMs(int(rest));
        overshoot = std::max(0.0, pause.nsecsElapsed() / 1e6 - double(rest));
    }
    f.wallMs = wall.elapsed();
    return f;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void report(const QString &mode, int items, const Figures &f, int fetched)
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("{\"mode\": \"%s\", \"items\": %d, \"frames\": %d, \"p95Ms\": %.3f, \"medianMs\": %.3f, "
                "\"wallMs\": %lld, \"fetched\": %d, \"peakRssKb\": %ld}\n",
                qPrintable(mode), items, int(f.frames.size()), percentile(f.frames, 0.95), percentile(f.frames, 0.5),
                static_cast<long long>(f.wallMs), fetched, u.ru_maxrss);
    std::fflush(stdout);
}

int seed(const Args &a)
{
    QNetworkAccessManager nam;
    const QByteArray body = QStringLiteral(R"({"count": %1, "width": %2, "height": %3, "replace": true})")
                                .arg(a.count)
                                .arg(a.width)
                                .arg(a.height)
                                .toUtf8();
    std::printf("%s\n", request(nam, "POST", a.backend + QStringLiteral("/__test/media/generate"), body).constData());
    return 0;
}

int grid(const Args &a)
{
    QNetworkAccessManager nam;
    const QString token = tokenOf(nam, a);
    QTemporaryDir dir;
    AppConfig cfg = AppConfig::fromBuild();
    cfg.apiBaseUrl = a.backend;
    Services services(cfg, std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json"))),
                      std::make_unique<MemorySecretStore>());
    QCoro::waitFor(services.storage().saveToken(token));
    AppFonts::registerAll();
    AppTheme::apply(*qApp, QStringLiteral("space_grotesk"));

    int fetched = 0;
    QObject::connect(&services.network(), &QNetworkAccessManager::finished, &services.network(),
                     [&fetched](QNetworkReply *r) {
                         if (r->url().path().startsWith(QLatin1String("/media/")))
                             ++fetched;
                     });
    QWidget window;
    window.resize(benchWindow);
    auto *screen = new MediaLibraryScreen(&window);
    screen->resize(benchWindow);
    window.show();
    if (!waitFor([screen] { return screen->stateName() == QLatin1String("data"); }, 60000))
        return 1;
    MediaGrid *g = screen->grid();
    const auto shownReady = [g] {
        for (int i : g->cardIndexes())
            if (g->card(i)->image() && g->card(i)->image()->status() == NetworkImage::Status::Loading)
                return false;
        return true;
    };
    waitFor(shownReady, 60000);
    Figures f = scrollThrough(&window, g);
    waitFor(shownReady, 60000);
    report(QStringLiteral("grid"), int(g->items().size()), f, fetched);
    return 0;
}

// The baseline: a list model whose decoration is fetched on first use and decoded at card size on
// a worker thread, the window's thread only taking the finished picture. The pictures are kept in
// a cache of the client's size (64 MiB); one pushed out is fetched again when its row is shown.
class BaselineModel : public QAbstractListModel {
public:
    BaselineModel(QStringList urls, QSize cardSize, QObject *parent)
        : QAbstractListModel(parent), m_urls(std::move(urls)), m_size(cardSize), m_images(64 * 1024)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_urls.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole) {
            const int row = index.row();
            if (const QImage *image = m_images.object(row))
                return *image;
            if (!m_started.contains(row))
                const_cast<BaselineModel *>(this)->fetch(row);
            return {};
        }
        if (role == Qt::DisplayRole)
            return QString::number(index.row());
        return {};
    }
    int fetched = 0;
    int pending = 0;

private:
    void fetch(int row)
    {
        m_started.insert(row);
        ++pending;
        QNetworkReply *reply = m_nam.get(QNetworkRequest(QUrl(m_urls[row])));
        connect(reply, &QNetworkReply::finished, this, [this, reply, row] {
            reply->deleteLater();
            ++fetched;
            QPointer<BaselineModel> self(this);
            QThreadPool::globalInstance()->start([self, bytes = reply->readAll(), row, size = m_size]() mutable {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                const QSize source = reader.size();
                if (source.isValid())
                    reader.setScaledSize(source.scaled(size, Qt::KeepAspectRatioByExpanding));
                QImage image = reader.read();
                QMetaObject::invokeMethod(
                    qApp,
                    [self, row, image = std::move(image)] {
                        if (self)
                            self->decoded(row, image);
                    },
                    Qt::QueuedConnection);
            });
        });
    }
    void decoded(int row, const QImage &image)
    {
        --pending;
        m_started.remove(row);
        m_images.insert(row, new QImage(image), int(image.sizeInBytes() / 1024));
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i, {Qt::DecorationRole});
    }

    QStringList m_urls;
    QSize m_size;
    QNetworkAccessManager m_nam;
    QCache<int, QImage> m_images;
    QSet<int> m_started;
};

int baseline(const Args &a)
{
    QNetworkAccessManager nam;
    const QString token = tokenOf(nam, a);
    const Json reply = json::parse(request(nam, "GET", a.backend + QStringLiteral("/api/media-library"), {}, token));
    QStringList urls;
    for (const Json &item : reply.at("items"))
        urls.append(QString::fromStdString(item.at("url").get<std::string>()));

    // The card size of the grid at this width: six columns of the same cards.
    const int columns = MediaGrid::columnsFor(benchWindow.width() - 2 * MediaGrid::padding);
    const int cardW = (benchWindow.width() - 2 * MediaGrid::padding - (columns - 1) * MediaGrid::gap) / columns;
    const QSize icon(cardW, int(cardW / MediaGrid::ratio) - 58);

    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setMovement(QListView::Static);
    view.setUniformItemSizes(true);
    view.setIconSize(icon);
    view.setGridSize(QSize(cardW + MediaGrid::gap, int(cardW / MediaGrid::ratio) + MediaGrid::gap));
    view.verticalScrollBar()->setSingleStep(40);
    auto *model = new BaselineModel(urls, icon, &view);
    view.setModel(model);
    view.resize(benchWindow);
    view.show();
    waitFor([model] { return model->fetched > 0 && model->pending == 0; }, 60000);
    Figures f = scrollThrough(&view, &view);
    waitFor([model] { return model->pending == 0; }, 60000);
    report(QStringLiteral("baseline"), int(urls.size()), f, model->fetched);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const Args a = parseArgs(app.arguments());
    if (a.backend.isEmpty()) {
        std::fprintf(stderr, "usage: bench_media seed|grid|baseline --backend URL\n");
        return 2;
    }
    if (a.mode == QLatin1String("seed"))
        return seed(a);
    if (a.mode == QLatin1String("grid"))
        return grid(a);
    if (a.mode == QLatin1String("baseline"))
        return baseline(a);
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
