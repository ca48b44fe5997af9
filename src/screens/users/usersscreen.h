#pragma once
// The staff screen of the back end's users: a searched list, the user form for creating and
// editing, and deletion after a question. Each trimmed search text is its own cached list; a
// change reloads only the list of the current text.
#include "models/user.h"
#include "platform/state.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

class UsersScreen : public QWidget {
    Q_OBJECT
public:
    explicit UsersScreen(QWidget *parent = nullptr);

    QString query() const { return m_query; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *newUserButton() const { return m_newUser; }
    // "loading", "error", "empty" or "data".
    QString stateName() const { return m_stateName; }
    QWidget *body() const { return m_body; }
    // The row of a user id, or null.
    QWidget *row(qint64 userId) const;

    // Reloads the list of the current search text only.
    void refresh();
    void openCreate();
    void openEdit(const User &user);
    void confirmDelete(const User &user);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void setQuery(const QString &text);
    void render();
    QWidget *buildRow(const User &user, QWidget *parent);
    void placeButton();

    QString m_query;
    state::Subscription m_subscription;
    state::AsyncValue<UserList> m_value;
    QString m_stateName;
    QLineEdit *m_search;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    QPushButton *m_newUser;
};
