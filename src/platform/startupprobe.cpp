#include "platform/startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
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
                printAndQuit();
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
    if (probe.startsWith(QLatin1String("paint:")))
        qApp->installEventFilter(new NamedPaintFilter(probe.mid(6), qApp));
    else
        qApp->installEventFilter(new FirstExposeFilter(qApp));
}

} // namespace startupprobe
