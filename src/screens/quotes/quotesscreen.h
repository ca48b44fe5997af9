#pragma once
// The staff screen of quotes at /quotes: a search field and "New" over a row of status chips, and
// the quotes of the current key as painted cards. A card opens the quote editor pushed over the list; its
// status chip changes the status, its bin deletes the quote after asking.
#include "models/quote.h"
#include "platform/state.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QuoteCardList;
class PullToRefresh;

class QuotesScreen : public QWidget {
    Q_OBJECT
public:
    explicit QuotesScreen(QWidget *parent = nullptr);

    // The key of the list shown: status filter, "|", query.
    QString filterKey() const;
    QString statusFilter() const { return m_status; }
    // "loading", "error", "empty" or "data".
    QString stateName() const { return m_stateName; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *newButton() const { return m_new; }
    QList<QPushButton *> chips() const { return m_chips; }
    // The painted cards of the data state (null in the other states).
    QuoteCardList *cardList() const;
    QWidget *body() const { return m_body; }
    PullToRefresh *pullToRefresh() const;

    // What the card actions do.
    void changeStatus(const Quote &quote);
    void confirmDelete(const Quote &quote);
    void openDetail(qint64 id);
    void showCreate();

private:
    void watchCurrent();
    void render();
    void invalidateCurrent();
    QWidget *buildList(const QuoteList &list);
    void styleChips();

    QString m_status;
    QString m_query;
    QLineEdit *m_search;
    QPushButton *m_new;
    QList<QPushButton *> m_chips;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    QString m_stateName;
    QString m_renderedKey;
    state::AsyncValue<QuoteList> m_value;
    state::Subscription m_sub;
};
