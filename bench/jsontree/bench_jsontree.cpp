// The findings tree on a large document, beside a bare Qt list showing the same rows as plain
// lines. One mode per process (so the peak memory is that mode's alone), one JSON line out:
//   bench_jsontree tree|baseline [hosts]
// Both modes parse the same generated document (about 250 bytes per host) and open it in a
// 1280x800 window; the figures are the time from the parsed document to the first painted frame,
// the 95th-percentile time of a frame of wheel scrolling (200 notches down), and the peak memory.
#include "platform/json.h"
#include "widgets/jsontreeview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

std::string benchDocument(int hosts)
{
    std::string text = "{\"hosts\":[";
    for (int i = 0; i < hosts; ++i) {
        if (i)
            text += ',';
        text += "{\"ipAddress\":\"10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256)
                + "\",\"openPorts\":[22,80,443],\"notes\":\"" + std::string(160, 'x') + "\",\"patched\":false}";
    }
    return text + "]}";
}

// The rows the tree shows, as plain lines, for the baseline.
void benchLines(const Json &value, const QString &indent, QStringList &out)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString key = JsonTreeModel::humanKey(QString::fromStdString(it.key()));
            if (it->is_object() || it->is_array()) {
                out << indent + key;
                benchLines(*it, indent + QStringLiteral("    "), out);
            } else {
                out << indent + key + QStringLiteral("  ") + JsonTreeModel::scalarText(*it);
            }
        }
    } else if (value.is_array()) {
        int n = 0;
        for (const Json &e : value) {
            ++n;
            if (e.is_object() || e.is_array())
                benchLines(e, indent + QStringLiteral("[%1] ").arg(n), out);
            else
                out << indent + QStringLiteral("[%1] ").arg(n) + JsonTreeModel::scalarText(e);
        }
    } else {
        out << JsonTreeModel::scalarText(value);
    }
}

long benchPeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("tree");
    const int hosts = argc > 2 ? std::atoi(argv[2]) : 40000;
    const std::string text = benchDocument(hosts);
    auto doc = std::make_shared<const Json>(json::parse(QByteArray::fromStdString(text)));

    QElapsedTimer open;
    open.start();
    QAbstractScrollArea *area = nullptr;
    int rows = 0;
    if (mode == QLatin1String("tree")) {
        auto *view = new JsonTreeView;
        view->treeModel()->clear();
        view->treeModel()->addJson(doc, view->badgeFont());
        view->treeModel()->publish();
        rows = view->treeModel()->rowCount();
        area = view;
    } else {
        auto *view = new QListView;
        QStringList lines;
        benchLines(*doc, QString(), lines);
        rows = int(lines.size());
        view->setUniformItemSizes(true);
        view->setModel(new QStringListModel(lines, view));
        area = view;
    }
    area->resize(1280, 800);
    area->show();
    area->viewport()->repaint();
    const qint64 openMs = open.elapsed();

    std::vector<double> frames;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer frame;
        frame.start();
        const QPoint at(400, 400);
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        area->viewport()->repaint();
        QApplication::processEvents();
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    const double p95 = frames[size_t(double(frames.size() - 1) * 0.95)];
    std::printf("{\"mode\":\"%s\",\"rows\":%d,\"openMs\":%lld,\"p95FrameMs\":%.3f,\"peakRssKb\":%ld}\n",
                qPrintable(mode), rows, static_cast<long long>(openMs), p95, benchPeakKb());
    delete area;
    return 0;
}
