#pragma once
// The staff screen of security audits at /security-audits: a header with the search input and the
// tenant filter, and the audits of the current search and tenant as painted cards. A card opens
// the audit's detail page pushed over the list; its bin deletes the audit after asking.
#include "models/security_audit.h"
#include "widgets/recordlistcycle.h"
#include "widgets/rowfacts.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>

class ListErrorView;
class ListLoadingView;
class PullToRefresh;
class QLabel;
class QLineEdit;
class QStackedLayout;
class TenantFilter;

namespace securityaudits {

// The date text of the audits: the local day, the month's abbreviation and the year ("5 Mar 2025");
// "" for none.
QString fmtDate(const std::optional<QDateTime> &dateTime);

} // namespace securityaudits

class AuditCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setAudits(SecurityAuditList audits);
    const SecurityAuditList &audits() const { return m_audits; }
    // The audit at `row` as its card shows it (see KeptRecords::shown), read once for as long as
    // its card is among the last ones asked for.
    const SecurityAudit &shownAt(int row) const { return m_read.get(m_audits, row).cut(); }
    // How many lines the card at `row` has under its title (what its height depends on), kept
    // for every row once read.
    int lineCountAt(int row) const;
    // The row after the last card is the room under the list.
    bool isFooter(int row) const { return row == m_audits.size(); }
    // The lines under a card's title: the client when not empty, then the audit date when set.
    static QStringList subtitleLines(const SecurityAudit &audit);

private:
    SecurityAuditList m_audits;
    json::RecentlyShown<SecurityAudit> m_read;
    RowFacts m_lineCounts;
};

// The cards, painted: only those in view cost anything, and a long list is laid out a slice at a
// time.
class AuditCardList : public QListView {
    Q_OBJECT
public:
    explicit AuditCardList(QWidget *parent = nullptr);
    void setAudits(SecurityAuditList audits);
    const SecurityAuditList &audits() const { return m_model->audits(); }
    int count() const { return int(m_model->audits().size()); }
    // Where a card and its delete button lie, in viewport coordinates.
    QRect cardRect(int row) const;
    QRect deleteButtonRect(int row) const;

Q_SIGNALS:
    void openRequested(int row);
    void deleteRequested(int row);

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    bool viewportEvent(QEvent *event) override;

private:
    AuditCardModel *m_model;
    int m_pressRow = -1;
    bool m_pressDelete = false;
};

class AuditCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int sideMargin = 16;
    static constexpr int topPadding = 8;
    static constexpr int footerHeight = 100;
    static constexpr int cardGap = 5;
    static QRect cardIn(const QRect &item, bool first);
    static QRect deleteIn(const QRect &card);
};

class SecurityAuditsScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Error, Empty, Cards };

    explicit SecurityAuditsScreen(QWidget *parent = nullptr);

    QString query() const { return m_key.query; }
    std::optional<qint64> tenantId() const { return m_key.tenantId; }
    QLineEdit *searchField() const { return m_search; }
    TenantFilter *tenantFilter() const { return m_filter; }
    AuditCardList *cardList() const { return m_cards; }
    PullToRefresh *pull() const { return m_pull; }
    State state() const { return m_state; }
    QString errorText() const;
    QLabel *emptyLabel() const { return m_empty; }
    // The audits shown now, in order.
    const SecurityAuditList &audits() const { return m_cards->audits(); }

    void setQuery(const QString &query);
    void setTenantFilter(std::optional<qint64> tenantId);
    // The card actions.
    void openDetail(int row);
    void confirmDelete(int row);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void watchCurrent();
    void showLoading();
    void showError(const std::exception_ptr &error);
    void showAudits(const SecurityAuditList &audits);

    RecordListCycle<SecurityAudit, SecurityAuditList> m_list;
    recordlist::SearchKey m_key;
    State m_state = State::Loading;
    QLineEdit *m_search;
    TenantFilter *m_filter;
    QStackedLayout *m_stack;
    ListLoadingView *m_loading;
    ListErrorView *m_error = nullptr;
    QLabel *m_empty;
    AuditCardList *m_cards;
    PullToRefresh *m_pull;
};
