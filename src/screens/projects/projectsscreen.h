#pragma once
// The staff list of projects: a search field that selects a cached list per text as typed, a
// painted card per project that opens its detail, and "New" for the project form.
#include "models/project.h"
#include "platform/state.h"
#include "screens/projects/recordviews.h"
#include "widgets/paintedrowlist.h"

#include <QPointer>
#include <QWidget>

class AppTextField;
class PullToRefresh;
class QPushButton;
class RecordListBody;

// The projects as cards: a folder square, the name, the counts and budget, the manager, a
// chevron. Only the cards in view are painted, each reading its project from the text it came in
// (kept while among the cards read last), and a long name is measured only as far as shown.
class ProjectCardList : public PaintedRowList {
    Q_OBJECT
public:
    static constexpr int cardHeight = 70;
    static constexpr int managedCardHeight = 84;

    explicit ProjectCardList(QWidget *parent = nullptr);
    void setProjects(ProjectRows projects);
    const json::KeptRecords<Project> &projects() const { return m_projects.records(); }
    // The project at `row` as its card shows it (a very long text cut; a default project outside
    // the list), valid until another row is asked for.
    const Project &shownAt(int row) const;

    // The line of figures: "3 members", "4 logs" and, with a budget, "Budget: 13h".
    static QStringList figures(const Project &project);
    // "Manager: " and the manager's name, or empty.
    static QString managerLine(const Project &project);
    // The name as the card shows it in a card of `width`.
    QString shownName(int row, int width) const;

    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &p, const QRect &box, int row, bool hovered) const override;
    QList<Zone> zones(const QRect &box, int row) const override;
    QString rowToolTip(int row) const override;
    qint64 rowId(int row) const override { return shownAt(row).id; }

Q_SIGNALS:
    void projectPressed(qint64 id);

private:
    ProjectRows m_projects;
    json::RecentlyShown<Project> m_read;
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
    // The cards; null unless the list state is shown.
    ProjectCardList *cardList() const { return m_cards; }
    // The projects shown now, in order (none unless the list state is shown).
    json::KeptRecords<Project> projects() const;

    // Runs the form; on a save reloads the list of the current text.
    void openForm();
    // What a pull does: reloads the list of the current text.
    void refresh();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setQuery(const QString &text);
    void render(const state::AsyncValue<ProjectRows> &value);

    QString m_query;
    AppTextField *m_search;
    QPushButton *m_new;
    RecordListBody *m_body;
    QPointer<ProjectCardList> m_cards;
    KeyedListWatch<QString, ProjectRows> m_watch;
};
