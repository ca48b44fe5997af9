#include "platform/startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace startupprobe {
namespace {

void printAndQuit()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first-show %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    // Ends here and now: the peak memory read at the end is the one up to this moment, not what
    // the next turns of the event loop (work that waited for the first frame) add to it.
    std::_Exit(0);
}

// A "report:" probe: where it writes, whether the window was exposed, what is reported.
struct Report {
    QString path;
    bool exposed = false;
    std::function<QStringList()> lines;
};
Report &report()
{
    static Report r;
    return r;
}

void writeReportWhenReady()
{
    Report &r = report();
    if (r.path.isEmpty() || !r.exposed || !r.lines)
        return;
    QStringList lines = r.lines();
    lines.prepend(QStringLiteral("platform ") + QGuiApplication::platformName());
    lines.prepend(QStringLiteral("window-exposed"));
    QFile out(r.path);
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text) == text.size()
        && out.flush();
    out.close();
    std::_Exit(written ? 0 : 3);
}

class FirstExposeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_done = true;
                if (report().path.isEmpty()) {
                    printAndQuit();
                } else {
                    report().exposed = true;
                    // After the expose has been handled: the report may read the window.
                    QTimer::singleShot(0, qApp, [] { writeReportWhenReady(); });
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

bool probeSeenInFull(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->graphicsEffect())
            return false;
    return true;
}

class NamedPaintFilter : public QObject {
public:
    NamedPaintFilter(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() && watched->objectName() == m_name
            && probeSeenInFull(static_cast<QWidget *>(watched))) {
            m_done = true;
            // The paint runs, and the frame is flushed, before the next turn of the event loop.
            QTimer::singleShot(0, qApp, [] { printAndQuit(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_name;
    bool m_done = false;
};

} // namespace

void installFromEnvironment()
{
    if (qEnvironmentVariableIsEmpty("VELGRUN_STARTUP_PROBE") || !qApp)
        return;
    const QString probe = qEnvironmentVariable("VELGRUN_STARTUP_PROBE");
    if (probe.startsWith(QLatin1String("paint:"))) {
        qApp->installEventFilter(new NamedPaintFilter(probe.mid(6), qApp));
        return;
    }
    if (probe.startsWith(QLatin1String("report:")))
        report().path = probe.mid(7);
    qApp->installEventFilter(new FirstExposeFilter(qApp));
}

void provideReport(std::function<QStringList()> lines)
{
    report().lines = std::move(lines);
    // The window may have been exposed before the part that reports was loaded.
    if (report().exposed)
        QTimer::singleShot(0, qApp, [] { writeReportWhenReady(); });
}

} // namespace startupprobe
