#pragma once
// Today's work-log suggestions: per project the time tracked today and the hours to log; one
// press adds them as a work log. The panel takes no room while it loads or has nothing to show.
#include "models/worklog_suggestion.h"
#include "screens/activity/activityentries.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace activity {

// The suggestion rows, painted: the project's name, the tracked line, a sample title and the
// "+ hours" button. Only the rows in view are painted, each from its suggestion read for as long
// as it is among the last rows painted, and a long text is measured only as far as it is shown;
// the heights come from the notes kept beside the records. The one widget per row is the ring of
// an accept that is running.
class SuggestionRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowGap = 12;

    explicit SuggestionRows(QWidget *parent = nullptr);

    // The suggestions of `list` at the indices `shown`, in that order. `busy`: the projects whose
    // accept is running (their button shows a ring instead of text).
    void setSuggestions(SuggestionList list, QList<qsizetype> shown, const QSet<qint64> &busy);
    int rowCount() const { return int(m_shown.size()); }
    // The suggestion of a row, whole (none out of range).
    std::optional<WorklogSuggestion> suggestion(int row) const;

    // The text of a row's button ("+ 2.0h"; empty while its accept runs) and where it lies, in
    // this widget's coordinates.
    QString acceptText(int row) const;
    QRect acceptRect(int row) const;
    QRect rowRect(int row) const;
    int rowOf(qint64 projectId) const;
    // The texts a row shows in a row of the current width.
    QStringList shownTexts(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, m_total}; }

Q_SIGNALS:
    void acceptPressed(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Texts {
        QRect name, tracked, sample;
    };
    Texts textRects(int row) const;
    int rowAt(int y) const;
    void placeRings();
    // The suggestion of a row as it shows (long texts cut); the row must exist.
    const WorklogSuggestion &shownAt(int row) const;
    bool busyRow(int row) const;

    SuggestionList m_list;
    QList<qsizetype> m_shown; // indices into m_list
    json::RecentlyShown<WorklogSuggestion> m_read;
    QSet<qint64> m_busy;
    std::vector<int> m_tops;
    int m_total = 0;
    int m_pressed = -1;
};

class WorklogSuggestions : public QWidget {
    Q_OBJECT
public:
    explicit WorklogSuggestions(QWidget *parent = nullptr);

    // How many suggestions are shown, and the suggestions themselves, in order (each read whole:
    // for a short list).
    qsizetype visibleCount() const;
    QList<WorklogSuggestion> visibleSuggestions() const;
    // The rows; null while nothing is shown.
    SuggestionRows *rows() const { return m_rows; }
    // The text of a project's button and where it lies in the rows (empty when not shown).
    QString acceptText(qint64 projectId) const;
    QRect acceptRect(qint64 projectId) const;
    bool isAccepting(qint64 projectId) const { return m_inFlight.contains(projectId); }

    // The line under the project's name.
    static QString trackedLine(const WorklogSuggestion &s);

    void accept(const WorklogSuggestion &s);

private:
    void render();
    // The indices of the visible suggestions in the last list loaded.
    QList<qsizetype> visibleRows() const;

    std::optional<SuggestionList> m_list; // the last list loaded
    bool m_loading = true;
    QSet<qint64> m_accepted;
    QSet<qint64> m_inFlight; // accepts waiting for the back end
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_panel;
    QPointer<SuggestionRows> m_rows;
};

} // namespace activity
