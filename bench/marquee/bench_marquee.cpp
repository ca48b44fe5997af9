// The clients strip of the home page running while visible, beside a bare widget that moves one
// cached picture of the same row at the same speed.
//
//   bench_marquee client   [--seconds S]
//   bench_marquee baseline [--seconds S]
//
// Both modes show a 1280-pixel card with the client's gradient and the strip of 12 clients (24
// tiles) in it, let it run for a second, then count the process's CPU time over S seconds (5 by
// default) of the event loop. Prints one line of JSON: mode, seconds, cpuMs, cpu share of one core
// and the paints of the strip.
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "models/blogpost.h"
#include "screens/marketing/homescreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int marqueeBenchWidth = 1280;

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The clients card: rounded, a vertical gradient from surface to surfaceAlt, an outline.
class Card : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, AppColors::surface);
        g.setColorAt(1, AppColors::surfaceAlt);
        p.setPen(QPen(AppColors::border, 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }
};

// Counts a widget's paints.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The baseline: one picture of a pass of the row, drawn twice at the animation's offset.
class BareStrip : public QWidget {
public:
    BareStrip(int clients, QWidget *parent) : QWidget(parent), m_pass(clients * 134)
    {
        setFixedHeight(64);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_anim = new QVariantAnimation(this);
        m_anim->setStartValue(0.0);
        m_anim->setEndValue(1.0);
        m_anim->setLoopCount(-1);
        m_anim->setDuration(marketing::LogoMarquee::periodFor(clients));
        QObject::connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            const int shift = int(std::lround(v.toReal() * m_pass));
            if (shift != m_shift) {
                m_shift = shift;
                update();
            }
        });
        m_anim->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull()) {
            // Made once: the band of the card with the tiles on it.
            m_picture = QPixmap(m_pass, height());
            QPainter pp(&m_picture);
            pp.fillRect(m_picture.rect(), AppColors::surface);
            pp.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < m_pass / 134; ++i) {
                pp.setPen(QPen(AppColors::borderSubtle, 1));
                pp.setBrush(AppColors::withOpacity(AppColors::background, 0.55));
                pp.drawRoundedRect(QRectF(i * 134, 0, 122, 64).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
                pp.setPen(AppColors::white(0.54));
                pp.drawText(QRect(i * 134, 0, 122, 64), Qt::AlignCenter, QString(QChar(u'A' + i)));
            }
        }
        QPainter p(this);
        p.drawPixmap(-m_shift, 0, m_picture);
        p.drawPixmap(m_pass - m_shift, 0, m_picture);
    }

private:
    int m_pass;
    int m_shift = -1;
    QPixmap m_picture;
    QVariantAnimation *m_anim;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    double seconds = 5;
    for (qsizetype i = 2; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--seconds"))
            seconds = args[++i].toDouble();
    AppFonts::registerAll();
    AppTheme::apply(app, QStringLiteral("space_grotesk"));

    constexpr int clients = 12;
    Card card;
    card.resize(marqueeBenchWidth, 200);
    auto *column = new QVBoxLayout(&card);
    column->setContentsMargins(0, 68, 0, 68);
    QWidget *strip = nullptr;
    if (mode == QLatin1String("client")) {
        auto *marquee = new marketing::LogoMarquee(&card);
        column->addWidget(marquee);
        MarketingCustomerList list;
        for (int i = 0; i < 15; ++i)
            list.append(MarketingCustomer{QString::number(i), QStringLiteral("Cliente %1").arg(i), std::nullopt});
        marquee->setClients(list);
        strip = marquee;
    } else if (mode == QLatin1String("baseline")) {
        strip = new BareStrip(clients, &card);
        column->addWidget(strip);
    } else {
        std::fprintf(stderr, "usage: bench_marquee client|baseline [--seconds S]\n");
        return 2;
    }
    if (const QByteArray shot = qgetenv("BENCH_SHOT"); !shot.isEmpty()) {
        card.show();
        runFor(1500);
        card.grab().save(QString::fromLocal8Bit(shot));
        return 0;
    }
    PaintCount count;
    strip->installEventFilter(&count);
    card.show();
    runFor(1000);
    count.paints = 0;
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    runFor(int(seconds * 1000));
    const double cpu = cpuMs() - cpu0;
    const double wallMs = double(wall.elapsed());
    std::printf("{\"mode\": \"%s\", \"seconds\": %.1f, \"cpuMs\": %.1f, \"core\": %.4f, \"paints\": %d}\n",
                qPrintable(mode), wallMs / 1000.0, cpu, cpu / wallMs, count.paints);
    return 0;
}
