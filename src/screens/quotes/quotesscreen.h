#pragma once
// The staff screen of quotes at /quotes: a search field and "New" over a row of status chips, and
// the quotes of the current key as cards. A card opens the quote editor pushed over the list; its
// status chip changes the status, its bin deletes the quote after asking.
#include "models/quote.h"
#include "platform/state.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QuoteStatusChip;
class PullToRefresh;

// One quote of the list: title, status chip and bin; the tags; the client line; the validity line.
class QuoteCard : public QWidget {
    Q_OBJECT
public:
    explicit QuoteCard(const Quote &quote, QWidget *parent = nullptr);
    const Quote &quote() const { return m_quote; }
    QuoteStatusChip *statusChip() const { return m_chip; }
    QPushButton *deleteButton() const { return m_delete; }
    // The shown texts in order: title, chip, tags..., client line, validity line (those shown).
    QStringList texts() const;

Q_SIGNALS:
    void opened();
    void statusPressed();
    void deletePressed();

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    Quote m_quote;
    QuoteStatusChip *m_chip;
    QPushButton *m_delete;
    QStringList m_texts;
    bool m_pressed = false;
};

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
    QList<QuoteCard *> cards() const;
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
