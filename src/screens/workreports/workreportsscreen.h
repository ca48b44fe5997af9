#pragma once
// The staff list of work reports: a search text and a tenant select a cached list; reports are
// added, edited and deleted from here.
#include "core/providers/project_providers.h"
#include "models/workreport.h"
#include "screens/projects/recordviews.h"

#include "widgets/recordrows.h"

#include <QAbstractListModel>
#include <optional>

#include <QWidget>

class AppTextField;
class PullToRefresh;
class QPushButton;
class QToolButton;
class RecordListBody;
class TenantFilter;

// The reports of the list, a row each. A row's report is read from the text it came in when its
// card is shown, and kept while among the cards read last.
class WorkReportModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setReports(WorkReportRows reports);
    const json::KeptRecords<WorkReport> &reports() const { return m_rows.records(); }
    // The report at `row` as its card shows it (a very long text cut), null outside the list;
    // valid until another row is asked for.
    const WorkReport *shownAt(int row) const;
    // The whole report at `row`, as the form and the delete question take it.
    std::optional<WorkReport> reportAt(int row) const;
    // Whether the card of `row` has a client line.
    bool hasClientLine(int row) const { return m_rows.note(row); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    WorkReportRows m_rows;
    json::RecentlyShown<WorkReport> m_shown;
};

// The action square is edit.
class WorkReportDelegate : public RecordRowDelegate {
    Q_OBJECT
public:
    WorkReportDelegate(const WorkReportModel *model, QObject *parent);
    static QRect editRect(const QRect &row);
    static QRect deleteRect(const QRect &row);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    QRect actionSquare(const QRect &row) const override { return editRect(row); }
    QRect deleteSquare(const QRect &row) const override { return deleteRect(row); }
    std::optional<QString> toolTipAt(int row, const QRect &rowRect, const QPoint &pos) const override;
    qint64 rowId(int row) const override;
    QString actionName(int) const override { return QStringLiteral("Edit"); }

private:
    const WorkReportModel *m_model;
};

class WorkReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit WorkReportsScreen(QWidget *parent = nullptr);

    WorkReportsKey key() const { return {m_query, m_tenantId}; }
    AppTextField *searchField() const { return m_search; }
    TenantFilter *tenantFilter() const { return m_tenantFilter; }
    QPushButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }
    RecordListBody *body() const { return m_body; }
    PullToRefresh *pull() const;
    QListView *list() const;
    WorkReportModel *model() const { return m_model; }

    void setTenant(std::optional<qint64> tenantId);
    void refresh();
    void showForm(std::optional<WorkReport> report);
    void confirmDelete(const WorkReport &report);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void watchKey();
    void render(const state::AsyncValue<WorkReportRows> &value);

    QString m_query;
    std::optional<qint64> m_tenantId;
    AppTextField *m_search;
    TenantFilter *m_tenantFilter;
    QPushButton *m_add;
    QToolButton *m_refresh;
    RecordListBody *m_body;
    WorkReportModel *m_model;
    KeyedListWatch<WorkReportsKey, WorkReportRows> m_watch;
};
