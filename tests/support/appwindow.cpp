#include "support/appwindow.h"

#include "app/mainwindow.h"
#include "core/controls/progressring.h"
#include "core/controls/skeletonbox.h"
#include "core/providers/router_provider.h"
#include "screens/shell/pagehost.h"
#include "widgets/dialogframe.h"
#include "widgets/liststateviews.h"
#include "widgets/thinprogressbar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

namespace testing {

using namespace Qt::StringLiterals;

AppWindow::AppWindow() : m_backend(std::make_unique<BackendPeer>()) {}

AppWindow::~AppWindow() { stop(); }

bool AppWindow::start(const Options &options)
{
    // Without a peer, no client is started and start() fails at once.
    if (!m_backend->isRunning())
        return false;
    AppRun::Setup setup;
    setup.email = u"admin@velgrun.test"_s;
    setup.size = QSize(options.width, options.height);
    setup.activityWatchUrl = options.activityWatchUrl;
    setup.companyName = options.companyName;
    // The height is kept so that resizeTo() can change only the width.
    m_height = options.height;
    m_run = std::make_unique<AppRun>(*m_backend, setup);
    return m_run->waitForRouter();
}

void AppWindow::stop() { m_run.reset(); }

// Null before start() and after stop(). The helpers below call window() without checking, so they
// need a started client.
MainWindow *AppWindow::window() const { return m_run ? m_run->window() : nullptr; }

void AppWindow::go(const QString &location) { router::appRouter().go(Location(location)); }

void AppWindow::resizeTo(int width)
{
    window()->resize(width, m_height);
    QCoreApplication::processEvents();
}

// A single visible skeleton box, list loading view, thin progress bar or progress ring anywhere
// counts as loading.
bool AppWindow::isLoading() const
{
    for (QWidget *w : window()->findChildren<QWidget *>())
        if ((qobject_cast<SkeletonBox *>(w) || qobject_cast<ListLoadingView *>(w) || qobject_cast<ThinProgressBar *>(w) ||
             qobject_cast<ProgressRing *>(w)) &&
            w->isVisibleTo(window()))
            return true;
    return false;
}

// Without first running the posted events, a loading view that has just been added is still
// hidden, and the window would look loaded too early.
bool AppWindow::waitLoaded(int timeoutMs)
{
    // A view added to a shown page shows once the events posted to it have run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return QTest::qWaitFor([this] { return !isLoading(); }, timeoutMs);
}

void AppWindow::settle() { QVERIFY2(waitLoaded(8000), "the window is still loading"); }

// Takes the last of the dialogs DialogFrame reports as shown, which is the one laid over last.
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

// Returns the page of the first visible page host that has one, in the order findChildren yields
// the hosts.
QWidget *AppWindow::page() const
{
    for (auto *host : window()->findChildren<shell::PageHost *>())
        if (host->isVisibleTo(window()) && host->page())
            return host->page();
    return nullptr;
}

} // namespace testing
