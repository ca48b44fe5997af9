#pragma once
// Today's work-log suggestions: per project the time tracked today and the hours to log; one
// press adds them as a work log. The panel takes no room while it loads or has nothing to show.
#include "models/worklog_suggestion.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace activity {

class WorklogSuggestions : public QWidget {
    Q_OBJECT
public:
    explicit WorklogSuggestions(QWidget *parent = nullptr);

    // The suggestions shown, in order.
    QList<WorklogSuggestion> visibleSuggestions() const;
    // The button of a project's suggestion, if shown.
    QPushButton *acceptButton(qint64 projectId) const;
    bool isAccepting(qint64 projectId) const { return m_inFlight.contains(projectId); }

    // The line under the project's name.
    static QString trackedLine(const WorklogSuggestion &s);

    void accept(const WorklogSuggestion &s);

private:
    void render();

    std::optional<QList<WorklogSuggestion>> m_list; // the last list loaded
    bool m_loading = true;
    QSet<qint64> m_accepted;
    QSet<qint64> m_inFlight; // accepts waiting for the back end
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_panel;
};

} // namespace activity
