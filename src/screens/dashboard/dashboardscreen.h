#pragma once
// The staff dashboard at /dashboard: the back end's counters, the tickets that need attention with
// their reasons and the most recent tickets; each ticket row's chevron opens the ticket.
#include "screens/dashboard/dashboarddata.h"
#include "platform/state.h"

#include <QPointer>
#include <QWidget>

class PullToRefresh;
class QVBoxLayout;

class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    // Windows wider than this show the counters four to a row.
    static constexpr int wideWidth = 700;

    explicit DashboardScreen(QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    // "loading", "error" or "data".
    QString stateName() const { return m_stateName; }
    QWidget *body() const { return m_body; }
    // The pull-to-refresh frame of the data state (null in the other states).
    PullToRefresh *pullToRefresh() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void render();
    void updateWidth();
    QWidget *buildBody(const DashboardData &data);

    state::AsyncValue<DashboardData> m_value;
    bool m_wide = true;
    QString m_stateName;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
};
