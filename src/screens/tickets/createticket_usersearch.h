#pragma once
// The modal user picker of the ticket creation dialog: a search field over a list of users; a tap
// on a row closes it with that user's id.
#include "models/user.h"
#include "screens/tickets/createticket_widgets.h"

#include <QCoroTask>
#include <optional>

class QLineEdit;

namespace tickets {

class UserRow;

class UserSearchDialog : public SizedDialog {
    Q_OBJECT
public:
    UserSearchDialog(const QString &title, UserList users, std::optional<qint64> selectedId,
                     QWidget *parent = nullptr);

    // Shows the picker over `parent` and waits: the id of the tapped row, or none when the picker
    // was closed in any other way.
    static QCoro::Task<std::optional<qint64>> pick(QWidget *parent, QString title, UserList users,
                                                   std::optional<qint64> selectedId);

    std::optional<qint64> answer() const { return m_answer; }
    QString query() const { return m_query; }
    QLineEdit *searchField() const { return m_search; }
    // The users of the rows shown, in order.
    UserList shownUsers() const;
    // What a tap on the row of that user does.
    void choose(qint64 userId);

protected:
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setQuery(const QString &query);
    // The rows shown now, in order.
    QList<UserRow *> shownRows() const;
    // One row at a time is the list's Tab stop: the one the keys moved to last, else the first.
    void makeTabStop(UserRow *row);
    // Moves the focus from `from` (a row, or the search field when null) by `step` rows.
    void step(UserRow *from, int step);

    UserList m_users;
    std::optional<qint64> m_selectedId;
    QString m_query;
    std::optional<qint64> m_answer;
    QLineEdit *m_search;
    QList<UserRow *> m_rows;
    UserRow *m_tabStop = nullptr;
    QWidget *m_empty;
};

} // namespace tickets
