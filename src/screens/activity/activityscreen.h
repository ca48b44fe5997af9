#pragma once
// The activity screen at /activity: for the last 7, 30 or 90 days the tracked, active and idle
// time, time per day, tenant, ticket, project and category; above them the synchronisation card
// and today's work-log suggestions, below them the breakdown per application and window title.
#include "screens/activity/activityentries.h"

#include <QPointer>
#include <QWidget>

class PullToRefresh;
class QScrollArea;
class QVBoxLayout;

namespace activity {
class BreakdownSection;
class RangeChips;
class SyncCard;
class WorklogSuggestions;
}

class ActivityScreen : public QWidget {
    Q_OBJECT
public:
    explicit ActivityScreen(QWidget *parent = nullptr);

    // "loading", "error" or "data": what the summary's place shows.
    QString summaryState() const { return m_summaryState; }
    QWidget *summaryView() const { return m_summaryView; }
    activity::RangeChips *rangeChips() const { return m_chips; }
    activity::SyncCard *syncCard() const { return m_card; }
    activity::WorklogSuggestions *suggestions() const { return m_suggestions; }
    activity::BreakdownSection *breakdown() const { return m_breakdown; }
    PullToRefresh *pullToRefresh() const { return m_pull; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void renderSummary(const state::AsyncValue<activity::SummaryValue> &value);
    void setSummaryView(QWidget *view, const QString &stateName);

    activity::RangeChips *m_chips;
    activity::SyncCard *m_card;
    activity::WorklogSuggestions *m_suggestions;
    activity::BreakdownSection *m_breakdown;
    QVBoxLayout *m_summarySlot;
    QPointer<QWidget> m_summaryView;
    QString m_summaryState;
    PullToRefresh *m_pull;
    QScrollArea *m_scroll;
    int m_days = 7;              // the period chosen
    bool m_periodChanged = false; // the summary shown belongs to another period
};
