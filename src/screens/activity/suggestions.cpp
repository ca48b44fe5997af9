#include "screens/activity/suggestions.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/controls/progressring.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "models/activity_summary.h"
#include "platform/async.h"
#include "platform/iso8601.h"
#include "screens/activity/activityentries.h"
#include "screens/activity/activityviews.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace activity {

WorklogSuggestions::WorklogSuggestions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("worklogSuggestions"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    state::Container &c = Services::instance().container();
    c.watch(suggestionsProvider, this, [this](const state::AsyncValue<QList<WorklogSuggestion>> &v) {
        m_loading = v.isLoading() || v.isRefreshing();
        if (v.hasData() && !v.isRefreshing())
            m_list = v.value();
        render();
    });
    c.watch(acceptedProvider, this, [this](const QSet<qint64> &accepted) {
        m_accepted = accepted;
        render();
    });
}

QList<WorklogSuggestion> WorklogSuggestions::visibleSuggestions() const
{
    QList<WorklogSuggestion> out;
    if (m_loading || !m_list)
        return out;
    for (const WorklogSuggestion &s : *m_list)
        if (!m_accepted.contains(s.projectId))
            out.append(s);
    return out;
}

QPushButton *WorklogSuggestions::acceptButton(qint64 projectId) const
{
    if (!m_panel)
        return nullptr;
    for (QPushButton *b : m_panel->findChildren<QPushButton *>(QStringLiteral("acceptSuggestion")))
        if (b->property("projectId").toLongLong() == projectId)
            return b;
    return nullptr;
}

QString WorklogSuggestions::trackedLine(const WorklogSuggestion &s)
{
    if (s.alreadyLoggedHours > 0)
        return formatDuration(s.seconds) + QStringLiteral(" tracciate · ") + hoursText(s.alreadyLoggedHours)
            + QStringLiteral("h già loggate");
    return formatDuration(s.seconds) + QStringLiteral(" tracciate");
}

void WorklogSuggestions::render()
{
    if (m_panel) {
        m_layout->removeWidget(m_panel);
        m_panel->hide();
        m_panel->deleteLater();
    }
    const QList<WorklogSuggestion> shown = visibleSuggestions();
    setVisible(!shown.isEmpty());
    if (shown.isEmpty())
        return;
    const QColor accent = AppColors::primary;
    QWidget *panel = activityPanel(QStringLiteral("suggestionsPanel"), this, AppColors::withOpacity(accent, 0.35));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    auto *head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(new IconView(QStringLiteral("auto_awesome"), accent, 18, panel));
    head->addWidget(activityLabel(QStringLiteral("Suggerimenti worklog · oggi"), Qt::white, 14, QFont::Bold, panel), 1);
    column->addLayout(head);
    for (const WorklogSuggestion &s : shown) {
        auto *row = new QWidget(panel);
        row->setObjectName(QStringLiteral("suggestionRow"));
        row->setProperty("projectId", s.projectId);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto *name = new ElidedLabel(s.projectName, Qt::white, 14, QFont::DemiBold, row);
        name->setObjectName(QStringLiteral("suggestionName"));
        texts->addWidget(name);
        QLabel *tracked = activityLabel(trackedLine(s), AppColors::white(0.62), 12, QFont::Normal, row);
        tracked->setObjectName(QStringLiteral("suggestionTracked"));
        texts->addWidget(tracked);
        if (!s.sampleTitles.isEmpty()) {
            auto *sample = new ElidedLabel(s.sampleTitles.front(), AppColors::white(0.38), 11, QFont::Normal, row);
            sample->setObjectName(QStringLiteral("suggestionSample"));
            texts->addWidget(sample);
        }
        line->addLayout(texts, 1);
        const bool busy = m_inFlight.contains(s.projectId);
        auto *button = new QPushButton(busy ? QString() : QStringLiteral("+ ") + hoursText(s.hours) + u'h', row);
        button->setObjectName(QStringLiteral("acceptSuggestion"));
        button->setProperty("projectId", s.projectId);
        button->setProperty("busy", busy);
        button->setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
        button->setMinimumWidth(72);
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 7px 12px;"
                                             " font-weight: bold; }")
                                  .arg(AppColors::css(AppColors::withOpacity(accent, 0.12)), AppColors::css(accent)));
        if (busy) {
            auto *ring = new ProgressRing(14, 2.0, accent, button);
            ring->setObjectName(QStringLiteral("acceptRing"));
            auto *inner = new QHBoxLayout(button);
            inner->setContentsMargins(0, 0, 0, 0);
            inner->addWidget(ring, 0, Qt::AlignCenter);
        }
        const WorklogSuggestion copy = s;
        connect(button, &QPushButton::clicked, this, [this, copy] { accept(copy); });
        line->addWidget(button, 0, Qt::AlignVCenter);
        column->addWidget(row);
    }
    m_layout->addWidget(panel);
    m_panel = panel;
}

void WorklogSuggestions::accept(const WorklogSuggestion &s)
{
    // One work log per press: while the first request runs, further presses are ignored.
    if (m_inFlight.contains(s.projectId))
        return;
    m_inFlight.insert(s.projectId);
    render();
    QPointer<WorklogSuggestions> self = this;
    async::spawn([self, s]() -> QCoro::Task<> {
        Json fields = Json::object();
        fields["hours"] = s.hours;
        fields["note"] = "Da tracciamento attività";
        fields["workDate"] = iso8601::toLocalString(now().date()).toStdString();
        try {
            co_await ApiClient::instance().addProjectWorklog(s.projectId, fields);
            if (!self)
                co_return;
            state::Container &c = Services::instance().container();
            QSet<qint64> accepted = c.read(acceptedProvider);
            accepted.insert(s.projectId);
            self->m_inFlight.remove(s.projectId);
            c.set(acceptedProvider, accepted);
            MessageBar::show(self, QStringLiteral("Worklog aggiunto: ") + s.projectName + QStringLiteral(" · ")
                                       + hoursText(s.hours) + u'h');
        } catch (...) {
            const QString error = errorText(std::current_exception());
            if (!self)
                co_return;
            self->m_inFlight.remove(s.projectId);
            self->render();
            MessageBar::show(self, QStringLiteral("Errore: ") + error, 4000, activityRed());
        }
    });
}

} // namespace activity
