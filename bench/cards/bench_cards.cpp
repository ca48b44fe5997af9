// The painted card lists beside a bare QListView of the same texts, 5,000 rows by default.
//
//   bench_cards customers          [--rows N] [--frames N]
//   bench_cards customers-baseline [--rows N] [--frames N]
//   bench_cards workreports          [--rows N] [--frames N]
//   bench_cards workreports-baseline [--rows N] [--frames N]
//
// Each mode opens a 1280 x 800 window on the page background, times the opening (from giving the
// list its rows to the end of the first painted frame), then sends wheel notches one after the
// other and times each frame (the notch, the events it leaves, a repaint of the window). Prints one
// line of JSON: mode, rows, frames, open time, median and 95th-percentile frame times.
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "models/workreport.h"
#include "platform/jsonnotes.h"
#include "screens/workreports/workreportsscreen.h"
#include "widgets/recordcardlist.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr QSize cardsWindow(1280, 800);

// The page behind the list, as the screens paint it.
class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::background);
    }
};

QString nameOf(int i)
{
    static const QStringList first{QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QStringLiteral("Ferrari"),
                                   QStringLiteral("Esposito"), QStringLiteral("Romano"), QStringLiteral("Colombo")};
    return QStringLiteral("%1 %2 S.r.l.").arg(first[i % first.size()]).arg(i);
}

QList<RecordCardData> customerCards(int rows)
{
    QList<RecordCardData> out;
    out.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        RecordCardData c{i + 1, nameOf(i), {}};
        c.lines.append(QStringLiteral("info%1@cliente-esempio.it").arg(i));
        if (i % 3 != 0)
            c.lines.append(QStringLiteral("Via Roma %1, Milano").arg(i % 200));
        out.append(c);
    }
    return out;
}

WorkReportList workReports(int rows)
{
    WorkReportList out;
    out.reserve(rows);
    const qint64 day = 86400LL * 1000000LL;
    for (int i = 0; i < rows; ++i) {
        WorkReport r;
        r.id = i + 1;
        r.title = QStringLiteral("Intervento di manutenzione n. %1").arg(i);
        if (i % 4 != 0) {
            r.clientName = nameOf(i);
            r.clientLocation = QStringLiteral("Milano");
        }
        r.totalHours = 0.25 * (i % 40);
        r.reportDate = iso8601::Instant{1767225600LL * 1000000LL + (i % 365) * day, true};
        out.append(r);
    }
    return out;
}

// The same reports as the back end sends them, kept as the screen keeps them: each report's text,
// read when its card is shown. The reply is read here before the timing, as the screen reads it
// off the window's thread.
WorkReportRows keptWorkReports(const WorkReportList &reports)
{
    Json list = Json::array();
    for (const WorkReport &r : reports) {
        Json o = Json::object();
        o["id"] = r.id;
        o["title"] = r.title.toStdString();
        o["clientName"] = r.clientName ? Json(r.clientName->toStdString()) : Json();
        o["clientLocation"] = r.clientLocation ? Json(r.clientLocation->toStdString()) : Json();
        if (r.totalHours)
            o["totalHours"] = *r.totalHours;
        if (r.reportDate)
            o["reportDate"] = r.reportDate->toDateTime().toString(Qt::ISODate).toStdString();
        list.push_back(std::move(o));
    }
    Json reply = Json::object();
    reply["workReports"] = std::move(list);
    const QByteArray text = QByteArray::fromStdString(reply.dump());
    auto taker = json::keepNotedRecords<WorkReport, bool>("workReports", &WorkReport::fromJson, &workreport::hasClientLine);
    json::parseTaking(text, json::ListTakers{taker});
    return taker->records();
}

struct Figures {
    double openMs = 0;
    std::vector<double> frames;
};

void scroll(QWidget *window, QAbstractScrollArea *area, int frames, Figures &f)
{
    QWidget *target = area->viewport();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    for (int i = 0; i < frames && area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum(); ++i) {
        QElapsedTimer frame;
        frame.start();
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        QCoreApplication::processEvents();
        window->repaint();
        f.frames.push_back(frame.nsecsElapsed() / 1e6);
    }
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void report(const QString &mode, int rows, const Figures &f)
{
    std::printf("{\"mode\": \"%s\", \"rows\": %d, \"frames\": %d, \"openMs\": %.3f, \"medianMs\": %.4f, "
                "\"p95Ms\": %.4f}\n",
                qPrintable(mode), rows, int(f.frames.size()), f.openMs, percentile(f.frames, 0.5),
                percentile(f.frames, 0.95));
    std::fflush(stdout);
}

// Opens `list` in the window: its rows are given by `fill`, the first frame painted.
double open(QWidget &window, const std::function<void()> &fill)
{
    QElapsedTimer t;
    t.start();
    fill();
    QCoreApplication::processEvents();
    window.repaint();
    return t.nsecsElapsed() / 1e6;
}

// The bare work reports: the reports as they came, each row's text made on demand.
class BareReportModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setReports(WorkReportList reports)
    {
        beginResetModel();
        m_reports = std::move(reports);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_reports.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const WorkReport &r = m_reports.at(index.row());
        return QStringList{r.title, workreport::clientLine(r),
                           workreport::cardDateText(r.reportDate) + QStringLiteral("   ")
                               + workreport::hoursText(r.totalHours)}
            .join(QLatin1Char('\n'));
    }

private:
    WorkReportList m_reports;
};

// The bare list: the default delegate drawing each row's texts, one line each.
QListView *bareList(QWidget *parent)
{
    auto *view = new QListView(parent);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalScrollBar()->setSingleStep(24);
    return view;
}

int run(const QString &mode, int rows, int frames)
{
    Page window;
    window.resize(cardsWindow);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    Figures f;
    QAbstractScrollArea *area = nullptr;
    if (mode == QLatin1String("customers")) {
        auto *list = new RecordCardList([] { return AppColors::withOpacity(AppColors::primary, 0.12); });
        column->addWidget(list);
        window.show();
        QCoreApplication::processEvents();
        const QList<RecordCardData> cards = customerCards(rows);
        f.openMs = open(window, [&] { list->setCards(cards); });
        area = list;
    } else if (mode == QLatin1String("customers-baseline")) {
        QListView *view = bareList(&window);
        column->addWidget(view);
        auto *model = new QStringListModel(view);
        view->setModel(model);
        window.show();
        QCoreApplication::processEvents();
        QStringList texts;
        for (const RecordCardData &c : customerCards(rows))
            texts.append(QStringList{c.name, c.lines.join(QLatin1Char('\n'))}.join(QLatin1Char('\n')));
        f.openMs = open(window, [&] { model->setStringList(texts); });
        area = view;
    } else if (mode == QLatin1String("workreports")) {
        // The list as the work reports screen dresses it.
        auto *model = new WorkReportModel(&window);
        auto *view = new QListView;
        view->setFrameShape(QFrame::NoFrame);
        view->setMouseTracking(true);
        view->viewport()->setAttribute(Qt::WA_Hover);
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 12px 16px 4px 16px; }"));
        view->setItemDelegate(new WorkReportDelegate(model, view));
        view->verticalScrollBar()->setSingleStep(24);
        column->addWidget(view);
        window.show();
        QCoreApplication::processEvents();
        const WorkReportRows reports = keptWorkReports(workReports(rows));
        f.openMs = open(window, [&] {
            model->setReports(reports);
            view->setModel(model);
        });
        area = view;
    } else if (mode == QLatin1String("workreports-baseline")) {
        // What a plain Qt list would do with the same reports: each row's text made when the row
        // is shown, and every row three lines high, so that the view measures one row, not 5,000.
        QListView *view = bareList(&window);
        view->setUniformItemSizes(true);
        column->addWidget(view);
        auto *model = new BareReportModel(view);
        window.show();
        QCoreApplication::processEvents();
        const WorkReportList reports = workReports(rows);
        f.openMs = open(window, [&] {
            model->setReports(reports);
            view->setModel(model);
        });
        area = view;
    } else {
        std::fprintf(stderr, "unknown mode\n");
        return 2;
    }
    if (const QByteArray shot = qgetenv("BENCH_SHOT"); !shot.isEmpty())
        window.grab().save(QString::fromLocal8Bit(shot));
    scroll(&window, area, frames, f);
    report(mode, rows, f);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int rows = 5000;
    int frames = 300;
    for (qsizetype i = 2; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[++i].toInt();
        else if (args[i] == QLatin1String("--frames"))
            frames = args[++i].toInt();
    }
    // The client's lists in the client's look; the bare lists in plain Qt, as in the media bench.
    const QString mode = args.value(1);
    if (!mode.endsWith(QLatin1String("-baseline"))) {
        AppFonts::registerAll();
        AppTheme::apply(app, QStringLiteral("space_grotesk"));
    }
    return run(mode, rows, frames);
}
