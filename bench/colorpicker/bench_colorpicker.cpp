// Dragging in the colour picker: synthetic pointer moves across the saturation-and-value area and
// along the hue slider, each timed from the move to the end of its repaint, beside a bare widget
// in the same run that repaints a cached 300x300 image and a ring per move.
//
//   bench_colorpicker [moves] [rounds]
//
// Prints one line of JSON per round: median and 95th percentile in microseconds for the bare
// widget, the area drag and the hue drag.
#include "core/theme/appcolors.h"
#include "widgets/colorpicker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The baseline: a cached picture and a ring that follows the pointer.
class BareArea : public QWidget {
public:
    BareArea()
    {
        setFixedSize(300, 300);
        m_picture = QImage(300, 300, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&m_picture);
        QLinearGradient g(0, 0, 300, 300);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, Qt::blue);
        p.fillRect(m_picture.rect(), g);
    }

protected:
    void mouseMoveEvent(QMouseEvent *e) override
    {
        m_at = e->position();
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(m_at, 7, 7);
    }

private:
    QImage m_picture;
    QPointF m_at;
};

// Sends `moves` drag moves along a path and returns the time of each, from the move to its paint.
std::vector<qint64> drag(QWidget *target, int moves, bool horizontal)
{
    PaintCounter counter;
    target->installEventFilter(&counter);
    std::vector<qint64> times;
    times.reserve(size_t(moves));
    const QPointF start(2, horizontal ? target->height() / 2.0 : 2);
    QMouseEvent press(QEvent::MouseButtonPress, start, target->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::processEvents();
    QElapsedTimer timer;
    for (int i = 0; i < moves; ++i) {
        const double f = double(i + 1) / moves;
        const QPointF at = horizontal ? QPointF(f * (target->width() - 4) + 2, target->height() / 2.0)
                                      : QPointF(f * (target->width() - 4) + 2, (1 - f) * (target->height() - 4) + 2);
        const int before = counter.paints;
        timer.start();
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        while (counter.paints == before)
            QApplication::processEvents(QEventLoop::AllEvents);
        times.push_back(timer.nsecsElapsed());
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, target->mapToGlobal(start), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    target->removeEventFilter(&counter);
    return times;
}

double percentile(std::vector<qint64> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))] / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QWidget host;
    host.resize(900, 700);
    host.show();
    BareArea bare;
    bare.show();
    ColorPickerDialog::pick(&host, QColor::fromRgba(0xFF6366F1u), [](const QColor &) {});
    ColorPickerDialog *picker = ColorPickerDialog::current(&host);
    if (!picker)
        return 1;
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    for (int r = 0; r < rounds; ++r) {
        const std::vector<qint64> b = drag(&bare, moves, false);
        const int builds = picker->area()->pictureBuilds();
        const std::vector<qint64> a = drag(picker->area(), moves, false);
        const int areaBuilds = picker->area()->pictureBuilds() - builds;
        const std::vector<qint64> h = drag(picker->hueSlider(), moves, true);
        const double bm = percentile(b, 0.5), am = percentile(a, 0.5), hm = percentile(h, 0.5);
        std::printf("{\"round\": %d, \"moves\": %d, \"bareMedianUs\": %.1f, \"bareP95Us\": %.1f, \"areaMedianUs\": %.1f,"
                    " \"areaP95Us\": %.1f, \"hueMedianUs\": %.1f, \"hueP95Us\": %.1f, \"areaPictureBuilds\": %d,"
                    " \"areaRatio\": %.2f, \"hueRatio\": %.2f}\n",
                    r, moves, bm, percentile(b, 0.95), am, percentile(a, 0.95), hm, percentile(h, 0.95), areaBuilds,
                    am / std::max(0.001, bm), hm / std::max(0.001, bm));
    }
    return 0;
}
