/*
 * Shows the period's application breakdown in a framed panel and offers a full reattribution of
 * the time. The constructor watches breakdownProvider, and on every change render() throws away
 * the old panel and builds a new one with a fresh BreakdownView filled from m_last. A link press
 * in the view starts assignKeyword, and "Ricalcola" runs recalculate(), which has the summary,
 * breakdown and suggestions providers reload.
 */
#include "screens/activity/breakdownsection.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "screens/activity/activityentries.h"
#include "screens/activity/activityviews.h"
#include "screens/activity/assigndialog.h"
#include "screens/activity/breakdownview.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace activity {

BreakdownSection::BreakdownSection(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("breakdownSection"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // m_last changes only on a settled value that has data; any other value keeps the earlier
    // list.
    Services::instance().container().watch(breakdownProvider, this, [this](const state::AsyncValue<BreakdownValue> &v) {
        const bool loading = v.isLoading() || v.isRefreshing();
        if (!loading && v.hasData())
            m_last = v.value().apps;
        render(loading);
    });
}

void BreakdownSection::render(bool loading)
{
    // The old panel is hidden at once so it stops painting before deleteLater removes it; m_view
    // and m_recalculate live inside it and become null with it unless a new panel replaces them.
    if (m_panel) {
        m_layout->removeWidget(m_panel);
        m_panel->hide();
        m_panel->deleteLater();
    }
    // Hidden, the section takes no room; a loaded but empty list also counts as nothing to show.
    const bool show = !loading && m_last && !m_last->isEmpty();
    setVisible(show);
    if (!show)
        return;
    QWidget *panel = activityPanel(QStringLiteral("breakdownPanel"), this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(6);
    auto *head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(new IconView(QStringLiteral("apps"), AppColors::primary, 18, panel));
    head->addWidget(activityLabel(QStringLiteral("App e finestre"), Qt::white, 14, QFont::Bold, panel), 1);
    m_recalculate = new PillButton(QStringLiteral("Ricalcola"), false, [this] { recalculate(); }, panel);
    m_recalculate->setObjectName(QStringLiteral("recalculate"));
    head->addWidget(m_recalculate);
    column->addLayout(head);
    column->addWidget(activityLabel(QStringLiteral("Tocca un'app per vedere siti, schede e file"), AppColors::white(0.54),
                                    12, QFont::Normal, panel));
    column->addSpacing(6);
    m_view = new BreakdownView(panel);
    m_view->setApps(*m_last);
    connect(m_view, &BreakdownView::linkRequested, this, [this](const QString &text) {
        // The section may be gone by the time the spawned task runs, hence the check before
        // calling assignKeyword.
        QPointer<BreakdownSection> self = this;
        async::spawn([self, text]() -> QCoro::Task<> {
            if (self)
                co_await assignKeyword(self, text);
        });
    });
    column->addWidget(m_view);
    m_layout->addWidget(panel);
    m_panel = panel;
}

void BreakdownSection::recalculate()
{
    QPointer<BreakdownSection> self = this;
    QPointer<state::Container> container = &Services::instance().container();
    async::spawn([self, container]() -> QCoro::Task<> {
        // The error is kept as text so the message can be chosen after the providers are
        // invalidated.
        std::optional<QString> error;
        try {
            co_await ApiClient::instance().recategorizeActivity();
        } catch (...) {
            error = errors::errorText(std::current_exception());
        }
        // The figures reload either way: part of the work may have been done.
        if (container) {
            container->invalidate(summaryProvider);
            container->invalidate(breakdownProvider);
            container->invalidate(suggestionsProvider);
        }
        // The messages need the section as their anchor; if it was destroyed meanwhile, the reload
        // still happens but nothing is shown.
        if (!self)
            co_return;
        if (error)
            MessageBar::show(self, QStringLiteral("Errore: ") + *error, 4000, activityRed());
        else
            MessageBar::show(self, QStringLiteral("Attribuzioni ricalcolate"));
    });
}

} // namespace activity
