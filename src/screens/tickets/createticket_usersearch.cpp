/*
 * The modal user picker: one UserRow per user under a search field. The rows are built once in the
 * constructor, and after that setQuery only shows or hides them. The dialog is the key filter of
 * the search field and of every row. Down from the field, and Up or Down on a row, move keyboard
 * focus through the shown rows; Up from the first row returns to the field. One shown row at a
 * time has StrongFocus and is the Tab stop, and the others take focus only by click. A tap on a
 * row, or Return when the search leaves one row, stores the id and accepts; pick runs the dialog
 * and reads that answer.
 */
#include "screens/tickets/createticket_usersearch.h"

#include "core/controls/clickable.h"
#include "core/controls/focusring.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/theme/appcolors.h"
#include "screens/tickets/createticket_logic.h"
#include "screens/tickets/ticketsscreen_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tickets {

// One user of the picker: the title, the e-mail below it and, for the chosen user, a check mark.
// A button (Clickable): a click, Return or Space picks the user.
class UserRow : public Clickable {
    Q_OBJECT
public:
    // The row keeps its own copy of the user, which the filter and shownUsers read long after
    // construction.
    UserRow(const User &user, bool selected, QWidget *parent) : Clickable(parent), m_user(user)
    {
        setObjectName(u"userRow"_s);
        setProperty("userId", QVariant::fromValue(user.id));
        setAttribute(Qt::WA_Hover);
        // One row at a time is the list's Tab stop (see makeTabStop); the arrows move it.
        setFocusPolicy(Qt::ClickFocus);
        // A click is passed on as tapped with this row's user id, which the dialog connects to
        // choose.
        connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT tapped(m_user.id); });
        setAccessibleName(rowTitle(user) + u", "_s + user.email);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Names and addresses longer than the dialog end with "…".
        auto *title = new tickets::ElidedLabel(rowTitle(user), this);
        title->setObjectName(u"userRowTitle"_s);
        title->setTextFormat(Qt::PlainText);
        QFont tf;
        tf.setPixelSize(14);
        tf.setWeight(QFont::Medium);
        title->setFont(tf);
        title->setStyleSheet(u"color: #ffffff; background: transparent;"_s);
        auto *email = new tickets::ElidedLabel(user.email, this);
        email->setObjectName(u"userRowEmail"_s);
        email->setTextFormat(Qt::PlainText);
        QFont ef;
        ef.setPixelSize(12);
        email->setFont(ef);
        email->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(AppColors::white(0.5))));
        texts->addWidget(title);
        texts->addWidget(email);
        row->addLayout(texts, 1);
        // Only the row of the user preselected when the dialog opened gets the check mark; rows
        // are never rebuilt, so it does not move.
        if (selected) {
            auto *check = new IconView(u"check"_s, AppColors::primary, 20, this);
            check->setObjectName(u"userRowCheck"_s);
            row->addWidget(check, 0, Qt::AlignVCenter);
        }
    }

    const User &user() const { return m_user; }

Q_SIGNALS:
    void tapped(qint64 userId);

protected:
    void paintEvent(QPaintEvent *) override
    {
        // WA_Hover makes the row repaint on mouse enter and leave, so the hover fill follows the
        // pointer; the labels paint over it.
        if (underMouse()) {
            QPainter p(this);
            p.fillRect(rect(), AppColors::surfaceHover);
        }
    }
private:
    User m_user;
};

UserSearchDialog::UserSearchDialog(const QString &title, UserList users, std::optional<qint64> selectedId,
                                   QWidget *parent)
    : SizedDialog(440, 0.7, parent), m_users(std::move(users)), m_selectedId(selectedId)
{
    setObjectName(u"userSearchDialog"_s);
    setWindowTitle(title);
    setHeading(title);

    m_search = new QLineEdit;
    m_search->setObjectName(u"userSearchField"_s);
    QFont f;
    f.setPixelSize(14);
    m_search->setFont(f);
    m_search->setStyleSheet(u"color: #ffffff;"_s);
    auto *frame = new InputFrame(
        m_search, inputdecoration::appInputDecoration(u"Search by name or email"_s, new IconView(u"search"_s, AppColors::white(0.5), 20)));
    addFixed(frame);
    connect(m_search, &QLineEdit::textChanged, this, &UserSearchDialog::setQuery);
    // The filter sees Down and Return before the line edit does.
    m_search->installEventFilter(this);

    // std::as_const keeps the shared list from detaching in the loop.
    for (const User &user : std::as_const(m_users)) {
        auto *row = new UserRow(user, m_selectedId && *m_selectedId == user.id, this);
        connect(row, &UserRow::tapped, this, &UserSearchDialog::choose);
        row->installEventFilter(this);
        content()->addWidget(row);
        m_rows.append(row);
    }
    auto *empty = new QLabel(u"No users found"_s, this);
    empty->setObjectName(u"noUsersFound"_s);
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(64);
    empty->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(AppColors::white(0.5))));
    // This label is shown only when the search hides every row.
    m_empty = empty;
    content()->addWidget(empty);
    content()->addStretch(1);
    // An empty query shows every row, hides the empty label unless there are no users, and picks
    // the first Tab stop; the dialog is not yet visible, so no refit happens.
    setQuery(QString());
}

QCoro::Task<std::optional<qint64>> UserSearchDialog::pick(QWidget *parent, QString title, UserList users,
                                                          std::optional<qint64> selectedId)
{
    // A QPointer, because the dialog can be destroyed while the run is awaited, for instance
    // together with its parent; a null pointer then yields no answer.
    QPointer<UserSearchDialog> dialog = new UserSearchDialog(title, std::move(users), selectedId, parent);
    QDialog *shown = dialog.data();
    co_await DialogFrame::run(shown);
    std::optional<qint64> answer;
    if (dialog) {
        answer = dialog->answer();
        // The answer is copied before the dialog is scheduled for deletion.
        dialog->deleteLater();
    }
    co_return answer;
}

UserList UserSearchDialog::shownUsers() const
{
    UserList out;
    for (const UserRow *row : m_rows) {
        if (!row->isHidden())
            out.append(row->user());
    }
    return out;
}

void UserSearchDialog::choose(qint64 userId)
{
    // The id is stored before accept so that it is already set when the awaited run returns.
    m_answer = userId;
    accept();
}

void UserSearchDialog::showEvent(QShowEvent *e)
{
    SizedDialog::showEvent(e);
    // Each showing puts the focus in the search field, so typing filters at once.
    m_search->setFocus(Qt::OtherFocusReason);
}

QList<UserRow *> UserSearchDialog::shownRows() const
{
    QList<UserRow *> out;
    for (UserRow *row : m_rows)
        if (!row->isHidden())
            out.append(row);
    return out;
}

void UserSearchDialog::makeTabStop(UserRow *row)
{
    // Moving the stop from row A to row B puts A back to click focus and gives B StrongFocus, so
    // Tab reaches B as the only row; a null row leaves no row as a stop.
    if (m_tabStop && m_tabStop != row)
        m_tabStop->setFocusPolicy(Qt::ClickFocus);
    m_tabStop = row;
    if (row)
        row->setFocusPolicy(Qt::StrongFocus);
}

void UserSearchDialog::step(UserRow *from, int by)
{
    const QList<UserRow *> rows = shownRows();
    // The search field counts as index -1. From the field by +1, the focus reaches index 0, the
    // first shown row. From the first row by -1, it reaches -1 and goes back to the field.
    const qsizetype at = from ? rows.indexOf(from) : -1;
    const qsizetype to = at + by;
    if (to < 0) {
        FocusRing::focusByKeyboard(m_search);
        return;
    }
    // Down past the last shown row, or with no row shown, leaves the focus where it is.
    if (rows.isEmpty() || to >= rows.size())
        return;
    makeTabStop(rows[to]);
    FocusRing::focusByKeyboard(rows[to]);
}

bool UserSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return SizedDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool down = key->key() == Qt::Key_Down;
    const bool up = key->key() == Qt::Key_Up;
    if (watched == m_search) {
        if (down) {
            step(nullptr, 1);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A search that leaves one user picks it; with more, Return goes to the first.
            const QList<UserRow *> rows = shownRows();
            // Return with no row shown is still consumed and does nothing.
            if (rows.size() == 1)
                choose(rows.first()->user().id);
            else if (!rows.isEmpty())
                step(nullptr, 1);
            return true;
        }
        return SizedDialog::eventFilter(watched, event);
    }
    // Only Up and Down are taken from a row; Return and Space go on to the row as a button.
    if (auto *row = qobject_cast<UserRow *>(watched); row && (down || up)) {
        step(row, down ? 1 : -1);
        return true;
    }
    return SizedDialog::eventFilter(watched, event);
}

void UserSearchDialog::setQuery(const QString &query)
{
    m_query = query;
    bool any = false;
    for (UserRow *row : std::as_const(m_rows)) {
        const bool shown = matchesQuery(row->user(), m_query);
        row->setVisible(shown);
        any = any || shown;
    }
    m_empty->setVisible(!any);
    // The stop is chosen again only when there is none or it was hidden; a stop that is still
    // shown keeps its place even if the preselected row reappears.
    if (!m_tabStop || m_tabStop->isHidden()) {
        // The chosen user's row, else the first shown, is the list's Tab stop.
        UserRow *stop = nullptr;
        for (UserRow *row : shownRows())
            if (!stop || (m_selectedId && row->user().id == *m_selectedId))
                stop = row;
        makeTabStop(stop);
    }
    // The dialog refits to the rows only while it is on screen.
    if (isVisible())
        fitToContent();
}

} // namespace tickets

#include "createticket_usersearch.moc"
