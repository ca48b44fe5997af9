#include "platform/startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace startupprobe {
namespace {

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
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-show %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

void installFromEnvironment()
{
    if (qEnvironmentVariableIsEmpty("VELGRUN_STARTUP_PROBE") || !qApp)
        return;
    qApp->installEventFilter(new FirstExposeFilter(qApp));
}

} // namespace startupprobe
