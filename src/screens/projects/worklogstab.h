#pragma once
// The work-logs tab of a project: the count and total, "Log Hours", and one painted row per work
// log with its paid toggle and delete button. Every change goes to the back end and then runs the
// change action, which reloads the project.
#include "models/project.h"
#include "screens/projects/addworklogdialog.h"
#include "widgets/recordrows.h"

#include <QSet>
#include <functional>

class QLabel;
class QPushButton;
class ProgressRingClock;

class WorkLogModel : public RecordRowModel<ProjectWorkLog> {
public:
    using RecordRowModel::RecordRowModel;
    void setLogs(QList<ProjectWorkLog> logs) { setRecords(std::move(logs)); }
    const QList<ProjectWorkLog> &logs() const { return records(); }
    const ProjectWorkLog *logAt(int row) const { return recordAt(row); }
    QVariant data(const QModelIndex &index, int role) const override;
};

// The action square is the paid toggle.
class WorkLogDelegate : public RecordRowDelegate {
    Q_OBJECT
public:
    WorkLogDelegate(const WorkLogModel *model, const QSet<qint64> *inFlight, ProgressRingClock *clock, QObject *parent);

    // The row's parts, in the row's own rectangle.
    static QRect toggleRect(const QRect &row);
    static QRect deleteRect(const QRect &row);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    QRect actionSquare(const QRect &row) const override { return toggleRect(row); }
    QRect deleteSquare(const QRect &row) const override { return deleteRect(row); }
    std::optional<QString> toolTipAt(int row, const QRect &rowRect, const QPoint &pos) const override;
    qint64 rowId(int row) const override;
    QString actionName(int row) const override;

private:
    const WorkLogModel *m_model;
    const QSet<qint64> *m_inFlight;
    ProgressRingClock *m_clock;
};

class WorkLogsTab : public QWidget {
    Q_OBJECT
public:
    WorkLogsTab(std::function<void()> onChanged, QWidget *parent = nullptr);
    void setProject(const Project &project);

    QString summary() const;
    QPushButton *logHoursButton() const { return m_logHours; }
    QListView *list() const { return m_list; }
    WorkLogModel *model() const { return m_model; }
    bool isEmptyShown() const;
    bool isInFlight(qint64 logId) const { return m_inFlight.contains(logId); }

    // The three changes.
    void togglePaid(const ProjectWorkLog &log);
    void confirmDeleteLog(const ProjectWorkLog &log);
    void showAddDialog();

    static QString paidToolTip(bool paid);
    static QString deleteQuestion(const ProjectWorkLog &log);

private:
    QCoro::Task<> runAdd(WorklogDraft draft);

    std::function<void()> m_onChanged;
    std::optional<Project> m_project;
    QSet<qint64> m_inFlight;
    QLabel *m_summary;
    QPushButton *m_logHours;
    WorkLogModel *m_model;
    QListView *m_list;
    QWidget *m_empty;
    ProgressRingClock *m_clock;
};
