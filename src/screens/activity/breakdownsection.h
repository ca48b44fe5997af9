#pragma once
// "App e finestre": the application breakdown of the period with "Ricalcola". The section takes
// no room while it loads or has nothing to show; after a failed reload it shows the list of the
// earlier load, if there was one.
#include "models/app_breakdown.h"
#include "screens/activity/activityviews.h"
#include "screens/activity/breakdownview.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace activity {

class BreakdownSection : public QWidget {
    Q_OBJECT
public:
    explicit BreakdownSection(QWidget *parent = nullptr);

    BreakdownView *view() const { return m_view; }
    PillButton *recalculateButton() const { return m_recalculate; }

    void recalculate();

private:
    void render(bool loading);

    std::optional<AppBreakdownList> m_last;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_panel;
    QPointer<BreakdownView> m_view;
    QPointer<PillButton> m_recalculate;
};

} // namespace activity
