#include "screens/activity/activityscreen.h"

#include "core/controls/progressring.h"
#include "core/providers/activity_sync_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "screens/activity/activityviews.h"
#include "screens/activity/breakdownsection.h"
#include "screens/activity/suggestions.h"
#include "screens/activity/synccard.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace activity;

ActivityScreen::ActivityScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("activityScreen"));
    state::Container &c = Services::instance().container();
    m_days = c.read(rangeProvider);
    // The figures are asked for before anything is built: the screen is laid out while they
    // travel. The views below watch the same entries (one request each).
    c.read(summaryProvider);
    c.read(breakdownProvider);
    c.read(suggestionsProvider);

    // The scroll area and its frame come first and the page is built inside them: a filled page
    // set into a scroll area afterwards would be measured and styled again as it moves.
    QPointer<state::Container> container = &c;
    m_scroll = new QScrollArea();
    m_scroll->setObjectName(QStringLiteral("activityScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_pull = new PullToRefresh(m_scroll, this);
    m_pull->setColor(AppColors::primary);
    m_pull->setBackgroundColor(AppColors::surface);
    m_pull->setOnRefresh([container]() -> QCoro::Task<> {
        if (!container)
            co_return;
        co_await container->notifier(activitySyncProvider).syncNow();
        if (container)
            refreshData(*container);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pull);

    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("activityContent"));
    content->setAutoFillBackground(false);
    m_scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 32);
    column->setSpacing(16);

    auto *header = new QHBoxLayout();
    QLabel *title = activityLabel(QStringLiteral("Attività"), Qt::white, 22, QFont::Bold, content);
    title->setObjectName(QStringLiteral("activityTitle"));
    header->addWidget(title);
    header->addStretch(1);
    m_chips = new RangeChips(m_days, [container](int days) {
        if (container)
            container->set(rangeProvider, days);
    }, content);
    header->addWidget(m_chips);
    column->addLayout(header);

    m_card = new SyncCard(content);
    column->addWidget(m_card);
    m_suggestions = new WorklogSuggestions(content);
    column->addWidget(m_suggestions);
    m_summarySlot = new QVBoxLayout();
    m_summarySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_summarySlot);
    m_breakdown = new BreakdownSection(content);
    column->addWidget(m_breakdown);
    column->addStretch(1);

    c.watch(rangeProvider, this, [this, container](const int &days) {
        m_chips->setSelected(days);
        if (days != m_days) {
            m_days = days;
            m_periodChanged = true;
            // The summary may have begun its reload for the new period before this change was
            // seen here: it shows the ring now.
            if (container)
                renderSummary(container->read(summaryProvider));
        }
    });
    c.watch(summaryProvider, this, [this](const state::AsyncValue<SummaryValue> &v) { renderSummary(v); });
}

void ActivityScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

void ActivityScreen::renderSummary(const state::AsyncValue<SummaryValue> &v)
{
    const bool reloading = v.isRefreshing();
    if (!v.isLoading() && !reloading)
        m_periodChanged = v.hasData() && v.value().days != m_days;
    // The first load and a change of period show the ring; a reload of the same period keeps
    // what is shown until the new result lands.
    if (v.isLoading() || (reloading && (m_periodChanged || !m_summaryView))) {
        if (m_summaryState == u"loading" && m_summaryView)
            return;
        auto *box = new QWidget(m_summarySlot->parentWidget());
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 60, 0, 0);
        auto *ring = new ProgressRing(36, 4.0, AppColors::primary, box);
        ring->setObjectName(QStringLiteral("summaryLoading"));
        l->addWidget(ring, 0, Qt::AlignHCenter);
        setSummaryView(box, QStringLiteral("loading"));
        return;
    }
    if (reloading)
        return;
    if (v.hasError() && errors::endsSession(v.error())) {
        setSummaryView(new ListErrorView(v.error(), m_summarySlot->parentWidget()), QStringLiteral("error"));
        return;
    }
    if (v.hasError()) {
        QPointer<state::Container> container = &Services::instance().container();
        setSummaryView(errorBox(v.errorText(), [container] {
                           if (container)
                               container->invalidate(summaryProvider);
                       }, m_summarySlot->parentWidget()),
                       QStringLiteral("error"));
        return;
    }
    if (m_periodChanged)
        return; // a late value of the old period: the new one is on its way
    // Built in its place on the page (hidden until shown): a view built apart would be styled
    // again when moved in.
    setSummaryView(summaryBody(v.value().summary, m_summarySlot->parentWidget()), QStringLiteral("data"));
}

void ActivityScreen::setSummaryView(QWidget *view, const QString &stateName)
{
    if (m_summaryView) {
        m_summarySlot->removeWidget(m_summaryView);
        m_summaryView->hide();
        m_summaryView->deleteLater();
    }
    m_summaryView = view;
    m_summaryState = stateName;
    m_summarySlot->addWidget(view);
    view->show();
}
