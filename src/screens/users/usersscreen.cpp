/*
 * Shows the users page: a header with a search field and a refresh button, a floating "New user"
 * button, and a body that switches between loading, error, empty and list views. Each change of
 * the search text is trimmed and re-subscribes to the cached provider for that text, and every
 * value it emits is stored in m_value and rebuilt into the body by render(). UsersList paints each
 * row itself: parts() places the buttons and badge from the right and fits the avatar and texts
 * into what is left, and paintRow, zones and the tooltip all reuse that one layout. Create, edit
 * and delete run as coroutines that hold the screen through QPointer, and a finished form or
 * deletion invalidates the current text's providers.
 */
#include "screens/users/usersscreen.h"

#include "core/theme/blend.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/users/userformdialog.h"
#include "widgets/adminparts.h"
#include "widgets/confirmdialog.h"
#include "widgets/liststateviews.h"
#include "widgets/recordcardlist.h"
#include "widgets/rowlayout.h"
#include "widgets/styledlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Row insets and fixed sizes in pixels used by parts(); the badge never takes more than
// usersBadgeMax and never more than a third of the inner row width.
constexpr int usersRowPadLeft = 14;
constexpr int usersRowPadRight = 8;
constexpr int usersAvatar = 36;
constexpr int usersButton = 32;
constexpr int usersBadgeMax = 160;

// Builds a flat 18-pixel icon button; the tooltip is HTML-escaped because Qt may show tooltips as
// rich text, while the accessible name keeps the plain text.
QToolButton *usersIconButton(const QString &icon, const QColor &color, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(Icons::icon(icon, color, 18));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tip.toHtmlEscaped());
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

} // namespace

UsersList::UsersList(QWidget *parent) : PaintedRowList(parent)
{
    setObjectName(u"usersList"_s);
    // Inset by 20 on every side, 6 between rows; the space below clears the floating button.
    setRowSpacing(20, 20, 90, 6);
}

// Replaces the rows and empties the cache of read rows, which is indexed by row and would
// otherwise hand back users of the old list; the count is set last so it matches the new data.
void UsersList::setUsers(UserRows users)
{
    m_users = std::move(users);
    m_read.clear();
    setCount(int(m_users.size()));
}

// Reads the row through m_read, which keeps the rows read most recently, and returns the cut form;
// paintRow, zones and rowToolTip use the reference at once rather than keeping it.
const User &UsersList::shownUser(int row) const { return m_read.get(m_users, row).cut(); }

// A linear scan that returns the first matching row; rows for which tryShown yields nothing are
// skipped, and an empty list gives -1.
int UsersList::rowOf(qint64 userId) const
{
    // The shown form carries the id: a long record is not read whole for it.
    for (int i = 0; i < m_users.size(); ++i)
        if (const auto shown = m_users.tryShown(i); shown && (*shown)->id == userId)
            return i;
    return -1;
}

QString UsersList::letter(const User &user)
{
    const QString text = RecordCardList::avatarText(user.displayName());
    // An empty avatar text, as for a blank display name, becomes "?" so the circle is never drawn
    // empty.
    return text.isEmpty() ? u"?"_s : text;
}

UsersList::Parts UsersList::parts(const QRect &box, const User &user) const
{
    Parts out;
    // Inner area: 14 in from the left, 8 from the right and 10 from top and bottom, so a 56-high
    // row leaves 36, exactly the avatar's height.
    const QRect inner = box.adjusted(usersRowPadLeft, 10, -usersRowPadRight, -10);
    const QFont badgeFont = AppFonts::pixelFont(11, QFont::Bold);
    // A third of the inner width, capped at 160: at inner width 578 the room is 160, at 300 it is
    // 100; 16 of it is the badge's padding, so the role text may take 144 or 84.
    const int badgeRoom = std::min(usersBadgeMax, std::max(0, inner.width() / 3));
    out.badgeText = rowlayout::elideLine(user.role, badgeFont, std::max(0, badgeRoom - 16));
    // An empty role, or one elided to nothing, takes no width, so the badge slot collapses and
    // paintRow skips the badge.
    const int badgeWidth = out.badgeText.isEmpty() ? 0 : rowlayout::textWidth(out.badgeText, badgeFont) + 16;
    QRect rest;
    // Placed from the right edge in this order with 4 between them: delete, edit, badge; `rest`
    // receives the space to their left, where the avatar and texts go.
    const QList<QRect> fixed = rowlayout::placeRightToLeft(
        inner, {QSize(usersButton, usersButton), QSize(usersButton, usersButton), QSize(badgeWidth, 20)}, 4, &rest);
    out.remove = fixed[0];
    out.edit = fixed[1];
    out.badge = fixed[2];
    // The avatar starts at the inner left edge, vertically centred and one pixel lower.
    out.avatar = QRect(inner.left(), inner.center().y() - usersAvatar / 2 + 1, usersAvatar, usersAvatar);
    const int textLeft = out.avatar.right() + 1 + 12;
    // The texts run from 12 past the avatar to 8 before the badge; on a very narrow row the width
    // clamps to 0 rather than going negative.
    const int textWidth = std::max(0, rest.right() + 1 - 8 - textLeft);
    const QFont nameFont = AppFonts::pixelFont(14, QFont::DemiBold);
    const QFont emailFont = AppFonts::pixelFont(12);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int emailHeight = QFontMetrics(emailFont).height();
    // The name line, a 2-pixel gap and the e-mail line are centred as one block in the inner
    // height.
    const int top = inner.top() + (inner.height() - nameHeight - 2 - emailHeight) / 2;
    out.name = QRect(textLeft, top, textWidth, nameHeight);
    out.email = QRect(textLeft, top + nameHeight + 2, textWidth, emailHeight);
    out.nameText = rowlayout::elideLine(user.displayName(), nameFont, textWidth);
    out.emailText = rowlayout::elideLine(user.email, emailFont, textWidth);
    return out;
}

// Every row has the same height whatever its content or the list width.
int UsersList::rowHeight(int, int) const { return rowBoxHeight; }

void UsersList::paintRow(QPainter &p, const QRect &box, int row, bool hovered) const
{
    const User &user = shownUser(row);
    const QColor surface = hovered ? AppColors::surfaceHover : AppColors::surface;
    p.fillRect(box, surface);
    // The border colour is blended over the page background so the outline is drawn in an opaque
    // colour.
    p.setPen(QPen(blend::over(AppColors::borderSubtle, AppColors::background), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel pen on whole pixels inside the box instead of
    // straddling its edge.
    p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    const Parts at = parts(box, user);

    const bool admin = user.isAdmin();
    // Antialiasing is on only for the round avatar and is switched off again so the text and
    // rectangles drawn after it stay crisp.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Admins get a circle tinted with the primary colour and others a neutral one, each blended
    // over the row's current surface so hovering changes it too.
    p.setBrush(blend::over(admin ? AppColors::withOpacity(AppColors::primary, 0.2) : AppColors::argb(0x1FFFFFFFu),
                                 surface));
    p.drawEllipse(QRectF(at.avatar));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(AppFonts::pixelFont(14, QFont::Bold));
    p.setPen(admin ? AppColors::primary : AppColors::argb(0x9EFFFFFFu));
    p.drawText(at.avatar, Qt::AlignCenter, letter(user));

    p.setFont(AppFonts::pixelFont(14, QFont::DemiBold));
    p.setPen(Qt::white);
    p.drawText(at.name, Qt::AlignLeft | Qt::AlignVCenter, at.nameText);
    p.setFont(AppFonts::pixelFont(12));
    p.setPen(AppColors::white(0.54));
    p.drawText(at.email, Qt::AlignLeft | Qt::AlignVCenter, at.emailText);

    // No badge is drawn when parts() left no room for the role text or the role is empty.
    if (!at.badgeText.isEmpty()) {
        p.fillRect(at.badge, blend::over(admin ? AppColors::withOpacity(AppColors::primary, 0.15)
                                                     : AppColors::argb(0x1FFFFFFFu),
                                               surface));
        p.setFont(AppFonts::pixelFont(11, QFont::Bold));
        p.setPen(admin ? AppColors::primary : AppColors::argb(0x9EFFFFFFu));
        p.drawText(at.badge, Qt::AlignCenter, at.badgeText);
    }
    // An 18-pixel square centred on a 32-pixel button rectangle.
    const auto icon = [](const QRect &b) { return QRectF(b.center().x() - 8.5, b.center().y() - 8.5, 18, 18); };
    Icons::paint(p, icon(at.edit), u"edit"_s, AppColors::white(0.62));
    Icons::paint(p, icon(at.remove), u"delete"_s, AppColors::redAccent());
}

QList<PaintedRowList::Zone> UsersList::zones(const QRect &box, int row) const
{
    // Uses the same parts() as paintRow so the pressable areas are exactly where the icons are
    // painted; the Delete zone also carries Qt::Key_Delete.
    const Parts at = parts(box, shownUser(row));
    return {{Edit, at.edit, u"Edit"_s}, {Delete, at.remove, u"Delete"_s, Qt::Key_Delete}};
}

QString UsersList::rowToolTip(int row) const
{
    const User &user = shownUser(row);
    // Three lines of name, e-mail and role, each cut so a very long value cannot produce a huge
    // tooltip.
    return rowlayout::cut(user.displayName(), 300) + u"\n"_s + rowlayout::cut(user.email, 300) + u"\n"_s +
           rowlayout::cut(user.role, 100);
}

UsersScreen::UsersScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"usersScreen"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    const adminparts::SearchField search = adminparts::searchField({u"userSearch"_s, u"Search…"_s, 13, true});
    m_search = search.edit;
    InputFrame *searchFrame = search.frame;
    m_searchFrame = searchFrame;
    searchFrame->setFixedWidth(260);
    // Every keystroke goes to setQuery, which skips texts that trim to the current query.
    connect(m_search, &QLineEdit::textChanged, this, &UsersScreen::setQuery);

    auto *spacer = new QWidget();
    spacer->setFixedWidth(8);
    auto *refreshButton = usersIconButton(u"refresh"_s, AppColors::white(0.8), u"Refresh"_s, nullptr);
    refreshButton->setObjectName(u"refreshButton"_s);
    connect(refreshButton, &QToolButton::clicked, this, &UsersScreen::refresh);
    auto *end = new QWidget();
    end->setFixedWidth(4);
    m_layout->addWidget(new PageHeader(u"Users"_s, {searchFrame, spacer, refreshButton, end}, this));

    m_newUser = new QPushButton(u"New user"_s, this);
    m_newUser->setObjectName(u"newUserButton"_s);
    m_newUser->setIcon(Icons::icon(u"group_add"_s, AppColors::background, 18));
    m_newUser->setIconSize(QSize(18, 18));
    m_newUser->setCursor(Qt::PointingHandCursor);
    m_newUser->setStyleSheet(u"QPushButton { background-color: %1; color: %2; font-weight: bold; font-size: 14px;"
                             u" border: none; border-radius: 16px; padding: 12px 20px; }"_s.arg(
                                 AppColors::css(AppColors::primary), AppColors::css(AppColors::background)));
    connect(m_newUser, &QPushButton::clicked, this, &UsersScreen::openCreate);

    // Starts the first subscription: m_query is already empty, but no subscription is active yet,
    // so setQuery does not return early.
    setQuery(QString());
}

void UsersScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

void UsersScreen::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The search field and the floating button both depend on the screen size, so both are redone
    // on each resize.
    fitSearch();
    placeButton();
}

void UsersScreen::fitSearch()
{
    // What the header needs beside the field: its margins, the title and a gap before the field,
    // the refresh button and the gaps around it.
    constexpr int besides = 22 + 60 + 16 + 8 + 36 + 4 + 22;
    // The other header parts add up to 168: at width 400 the field gets 232, at 500 it is capped
    // at 260, and at 200 it is held at 120.
    m_searchFrame->setFixedWidth(std::clamp(width() - besides, 120, 260));
}

void UsersScreen::placeButton()
{
    // adjustSize first so width() and height() reflect the label and icon before the button is set
    // 20 from the bottom-right corner.
    m_newUser->adjustSize();
    m_newUser->move(width() - m_newUser->width() - 20, height() - m_newUser->height() - 20);
    // Raised so a body inserted later does not cover the floating button.
    m_newUser->raise();
}

void UsersScreen::setQuery(const QString &text)
{
    const QString query = text.trimmed();
    // Adding or removing only surrounding spaces does not reload, as long as the current
    // subscription is live.
    if (query == m_query && m_subscription.isActive())
        return;
    m_query = query;
    // The old subscription is cancelled before the new watch so values of the previous text no
    // longer reach render().
    m_subscription.cancel();
    m_subscription = Services::instance().container().watch(userRowsProvider(m_query), this,
                                                            [this](const state::AsyncValue<UserRows> &v) {
                                                                m_value = v;
                                                                render();
                                                            });
}

void UsersScreen::refresh()
{
    // The pickers' list of the same text holds the same users.
    state::Container &c = Services::instance().container();
    c.invalidate(userRowsProvider(m_query));
    c.invalidate(usersProvider(m_query));
}

// Rebuilds the whole body for each value; m_list is cleared first so it is non-null only while the
// data view is shown.
void UsersScreen::render()
{
    QWidget *view = nullptr;
    m_list = nullptr;
    if (m_value.isLoading()) {
        m_stateName = u"loading"_s;
        view = new ListLoadingView();
    } else if (m_value.hasError() && errors::endsSession(m_value.error())) {
        m_stateName = u"error"_s;
        view = new ListErrorView(m_value.error());
    } else if (m_value.hasError()) {
        m_stateName = u"error"_s;
        view = new QWidget();
        auto *l = new QVBoxLayout(view);
        l->setContentsMargins(20, 20, 20, 20);
        // Across the view, wrapped only where the text runs out of room; a document-sized
        // text is cut.
        QLabel *text = styledlabel::styledLabel(rowlayout::cut(m_value.errorText(), 2000), AppColors::redAccent(), 14, std::nullopt,
                                   view);
        text->setObjectName(u"usersError"_s);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        l->addStretch(1);
        l->addWidget(text);
        l->addStretch(1);
    } else if (m_value.value().isEmpty()) {
        m_stateName = u"empty"_s;
        view = adminparts::emptyNote(u"No users found"_s, u"noUsers"_s);
    } else {
        m_stateName = u"data"_s;
        auto *list = new UsersList();
        list->setUsers(m_value.value());
        // A pressed zone re-reads the full record of its row; if the row can no longer be read,
        // nothing happens.
        connect(list, &PaintedRowList::zonePressed, this, [this, list](int row, int zone) {
            const std::optional<User> read = list->users().tryRead(row);
            if (!read)
                return;
            const User &user = *read;
            if (zone == UsersList::Edit)
                openEdit(user);
            else if (zone == UsersList::Delete)
                confirmDelete(user);
        });
        m_list = list;
        view = list;
    }
    // Swaps the previous body out for the new view.
    adminparts::replaceBody(m_layout, m_body, view);
    // The button is placed again so it stays above the newly inserted body.
    placeButton();
}

int UsersScreen::rowOf(qint64 userId) const { return m_list ? m_list->rowOf(userId) : -1; }

void UsersScreen::openCreate()
{
    // The screen may be destroyed while the dialog is open, so the coroutine holds it by QPointer
    // and refreshes only if it still exists and the form reported a save.
    QPointer<UsersScreen> self(this);
    async::spawn([self]() -> QCoro::Task<> {
        const std::optional<bool> answer = co_await UserFormDialog::ask(self, std::nullopt);
        if (self && answer == true)
            self->refresh();
    });
}

void UsersScreen::openEdit(const User &user)
{
    QPointer<UsersScreen> self(this);
    async::spawn([self, user]() -> QCoro::Task<> {
        // The user is wrapped as the optional the form takes, which puts it in edit mode; the
        // create path passes std::nullopt.
        const std::optional<User> given = user;
        const std::optional<bool> answer = co_await UserFormDialog::ask(self, given);
        if (self && answer == true)
            self->refresh();
    });
}

void UsersScreen::confirmDelete(const User &user)
{
    QPointer<UsersScreen> self(this);
    // The row stays on screen while the list that showed it is shown and still holds the user.
    QPointer<UsersList> shownIn = m_list;
    // Checked after the question and again after a failure: the list must still exist, still be
    // the one shown, and still contain the user's id.
    const auto rowShown = [self, shownIn, id = user.id] {
        return self && shownIn && self->m_list == shownIn && shownIn->rowOf(id) >= 0;
    };
    async::spawn([self, rowShown, user]() -> QCoro::Task<> {
        ConfirmDialog::Options options;
        options.title = u"Delete user"_s;
        options.text = u"Delete "_s + rowlayout::cut(user.email, 300) + u"? This cannot be undone."_s;
        options.cancelLabel = u"Cancel"_s;
        options.cancelColor = AppColors::white(0.54);
        options.confirmLabel = u"Delete"_s;
        options.destructive = true;
        options.confirmColor = AppColors::redAccent();
        options.boxColor = AppColors::inputFill;
        const std::optional<bool> answer = co_await ConfirmDialog::ask(self, options);
        // Nothing is deleted if the answer is not a plain yes or the row vanished while the
        // question was open.
        if (!rowShown() || answer != true)
            co_return;
        try {
            // The repository is read from the container only once deletion is confirmed.
            auto repo = Services::instance().container().read(userRepositoryProvider);
            co_await repo->deleteUser(user.id);
            if (self)
                self->refresh();
        } catch (...) {
            const QString text = errors::errorText(std::current_exception());
            if (rowShown())
                MessageBar::showError(self, text);
        }
    });
}
