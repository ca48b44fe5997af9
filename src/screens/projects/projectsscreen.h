#pragma once
// The staff list of projects: a search field that selects a cached list per text as typed, a
// card per project that opens its detail, and "New" for the project form.
#include "models/project.h"
#include "platform/state.h"
#include "screens/projects/recordviews.h"

#include <QWidget>

class AppTextField;
class PullToRefresh;
class QPushButton;
class RecordListBody;

// One project: a folder square, the name, the counts and budget, the manager, a chevron.
class ProjectCard : public QWidget {
    Q_OBJECT
public:
    explicit ProjectCard(Project project, QWidget *parent = nullptr);
    const Project &project() const { return m_project; }
    // The line of figures: "3 members", "4 logs" and, with a budget, "Budget: 13h".
    QStringList figures() const;
    // "Manager: " and the manager's name, or empty.
    QString managerLine() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void pressed(qint64 id);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    Project m_project;
    bool m_hover = false;
};

class ProjectsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProjectsScreen(QWidget *parent = nullptr);

    QString query() const { return m_query; }
    AppTextField *searchField() const { return m_search; }
    QPushButton *newButton() const { return m_new; }
    RecordListBody *body() const { return m_body; }
    // The pull-to-refresh of the list; null unless the list state is shown.
    PullToRefresh *pull() const;
    QList<ProjectCard *> cards() const;

    // Runs the form; on a save reloads the list of the current text.
    void openForm();
    // What a pull does: reloads the list of the current text.
    void refresh();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setQuery(const QString &text);
    void render(const state::AsyncValue<ProjectList> &value);

    QString m_query;
    AppTextField *m_search;
    QPushButton *m_new;
    RecordListBody *m_body;
    KeyedListWatch<QString, ProjectList> m_watch;
};
