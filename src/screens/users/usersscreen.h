#pragma once
// The staff screen of the back end's users: a searched list, the user form for creating and
// editing, and deletion after a question. Each trimmed search text is its own cached list; a
// change reloads only the list of the current text.
#include "core/providers/userrows.h"
#include "platform/state.h"
#include "widgets/paintedrowlist.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The painted rows of the users: avatar, name above e-mail, the role badge, and the edit and
// delete buttons; the buttons and the badge are placed first, the texts are cut to what is left.
class UsersList : public PaintedRowList {
    Q_OBJECT
public:
    enum Zone { Edit = 1, Delete = 2 };
    static constexpr int rowBoxHeight = 56;

    explicit UsersList(QWidget *parent = nullptr);
    void setUsers(UserRows users);
    // The users listed; each read whole when asked for (an action gets the whole record).
    const UserRows &users() const { return m_users; }
    // The user of `row` as the row shows it (long texts cut), read once while it is among the
    // rows read last.
    const User &shownUser(int row) const;
    // The row of a user id, or -1.
    int rowOf(qint64 userId) const;
    // The avatar's letter: the first character of the display name upper-cased, "?" for none.
    static QString letter(const User &user);
    // Where a row's parts lie and what it shows (texts as painted, cut with "…").
    struct Parts {
        QRect avatar, name, email, badge, edit, remove;
        QString nameText, emailText, badgeText;
    };
    Parts parts(const QRect &box, const User &user) const;

    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &p, const QRect &box, int row, bool hovered) const override;
    QList<PaintedRowList::Zone> zones(const QRect &box, int row) const override;
    QString rowToolTip(int row) const override;
    qint64 rowId(int row) const override { return shownUser(row).id; }

private:
    UserRows m_users;
    json::RecentlyShown<User> m_read;
};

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
    // The list while data is shown, else null.
    UsersList *list() const { return m_list; }
    // The row of a user id in the list shown, or -1.
    int rowOf(qint64 userId) const;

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
    void placeButton();

    QString m_query;
    state::Subscription m_subscription;
    state::AsyncValue<UserRows> m_value;
    QString m_stateName;
    QLineEdit *m_search;
    QWidget *m_searchFrame = nullptr;
    // The search field is 260 wide when the header has room, narrower (not under 120) when not.
    void fitSearch();
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    QPointer<UsersList> m_list;
    QPushButton *m_newUser;
};
