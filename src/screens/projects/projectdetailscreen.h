#pragma once
// One project at /projects/:id: its overview and its work logs in two tabs, with refresh, edit and
// delete in the title bar.
#include "models/project.h"
#include "platform/state.h"

#include <QWidget>

class ProjectOverviewTab;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class RecordListBody;
class WorkLogsTab;

class ProjectDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProjectDetailScreen(qint64 id, QWidget *parent = nullptr);
    ~ProjectDetailScreen() override;

    qint64 id() const { return m_id; }
    QString title() const;
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    QTabBar *tabBar() const { return m_tabBar; }
    RecordListBody *body() const { return m_body; }
    ProjectOverviewTab *overview() const { return m_overview; }
    WorkLogsTab *workLogs() const { return m_workLogs; }
    const std::optional<Project> &shownProject() const { return m_project; }

    void refresh();
    void showEditDialog();
    void confirmDelete();
    void setTab(int index);
    // The back control shows while the router has a page below this one.
    bool hasBackControl() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render(const state::AsyncValue<Project> &value);
    void updateBack();

    qint64 m_id;
    std::optional<Project> m_project;
    QLabel *m_title;
    QString m_fullTitle; // the title as given; the label shows it cut to its width with "…"
    void setTitleText(const QString &text);
    QToolButton *m_back;
    QToolButton *m_refresh;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QTabBar *m_tabBar;
    RecordListBody *m_body;
    QStackedWidget *m_pages = nullptr;
    ProjectOverviewTab *m_overview = nullptr;
    WorkLogsTab *m_workLogs = nullptr;
    int m_swipe = 0;
    state::Subscription m_sub;
};
