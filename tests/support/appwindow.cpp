#include "support/appwindow.h"

#include "app/mainwindow.h"
#include "core/controls/skeletonbox.h"
#include "core/providers/router_provider.h"
#include "widgets/dialogframe.h"
#include "widgets/liststateviews.h"
#include "widgets/thinprogressbar.h"

#include <QAbstractButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testing {

AppWindow::AppWindow() : m_backend(std::make_unique<BackendPeer>()) {}

AppWindow::~AppWindow() { stop(); }

MainWindow *AppWindow::window() const { return m_run ? m_run->window() : nullptr; }

void AppWindow::start(const QString &email, const QString &company, const QSize &size)
{
    m_run = std::make_unique<AppRun>(*m_backend, email, size, QString(), company);
    QVERIFY(m_run->waitForRouter());
}

void AppWindow::stop() { m_run.reset(); }

void AppWindow::go(const QString &path)
{
    router::appRouter().go(Location(path));
    settle();
}

void AppWindow::settle()
{
    const auto loading = [this] {
        for (QWidget *w : window()->findChildren<QWidget *>())
            if ((qobject_cast<SkeletonBox *>(w) || qobject_cast<ListLoadingView *>(w) ||
                 qobject_cast<ThinProgressBar *>(w)) &&
                w->isVisibleTo(window()))
                return true;
        return false;
    };
    QTest::qWait(120);
    (void)QTest::qWaitFor([&] { return !loading(); }, 3000);
    QTest::qWait(60);
}

DialogFrame *AppWindow::openDialog() const
{
    const QList<DialogFrame *> shown = DialogFrame::shown(window());
    return shown.isEmpty() ? nullptr : shown.last();
}

QAbstractButton *AppWindow::buttonNamed(const QString &text) const
{
    for (QAbstractButton *b : window()->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window()) && (b->text() == text || b->accessibleName() == text))
            return b;
    return nullptr;
}

} // namespace testing
