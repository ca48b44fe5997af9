#include "screens/users/usersscreen.h"

#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/users/userformdialog.h"
#include "widgets/confirmdialog.h"
#include "widgets/liststateviews.h"
#include "widgets/styledlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The round letter of a user row.
class UsersAvatar : public QWidget {
public:
    UsersAvatar(const User &user, QWidget *parent) : QWidget(parent), m_admin(user.isAdmin())
    {
        const QString name = user.displayName();
        m_letter = name.isEmpty() ? u"?"_s : name.left(1).toUpper();
        setObjectName(u"avatar"_s);
        setProperty("letter", m_letter);
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_admin ? AppColors::withOpacity(AppColors::primary, 0.2) : AppColors::argb(0x1FFFFFFFu));
        p.drawEllipse(QRectF(rect()));
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(m_admin ? AppColors::primary : AppColors::argb(0x9EFFFFFFu));
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    bool m_admin;
    QString m_letter;
};

QToolButton *usersIconButton(const QString &icon, const QColor &color, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(Icons::icon(icon, color, 18));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tip.toHtmlEscaped());
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

} // namespace

UsersScreen::UsersScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"usersScreen"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_search = new QLineEdit();
    m_search->setObjectName(u"userSearch"_s);
    QFont f = m_search->font();
    f.setPixelSize(13);
    m_search->setFont(f);
    m_search->setStyleSheet(u"color: #ffffff; background: transparent; border: none;"_s);
    auto *searchFrame =
        new InputFrame(m_search, appInputDecoration(u"Search…"_s, new IconView(u"search"_s, AppColors::white(0.54), 18)));
    searchFrame->setFixedWidth(260);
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
    placeButton();
}

void UsersScreen::placeButton()
{
    m_newUser->adjustSize();
    m_newUser->move(width() - m_newUser->width() - 20, height() - m_newUser->height() - 20);
    m_newUser->raise();
}

void UsersScreen::setQuery(const QString &text)
{
    const QString query = text.trimmed();
    if (query == m_query && m_subscription.isActive())
        return;
    m_query = query;
    m_subscription.cancel();
    m_subscription = Services::instance().container().watch(usersProvider(m_query), this,
                                                            [this](const state::AsyncValue<UserList> &v) {
                                                                m_value = v;
                                                                render();
                                                            });
}

void UsersScreen::refresh() { Services::instance().container().invalidate(usersProvider(m_query)); }

void UsersScreen::render()
{
    QWidget *view = nullptr;
    if (m_value.isLoading()) {
        m_stateName = u"loading"_s;
        view = new ListLoadingView();
    } else if (m_value.hasError()) {
        m_stateName = u"error"_s;
        view = new QWidget();
        auto *l = new QVBoxLayout(view);
        QLabel *text = styledLabel(m_value.errorText(), AppColors::redAccent(), 14, std::nullopt, view);
        text->setObjectName(u"usersError"_s);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        l->addWidget(text, 0, Qt::AlignCenter);
    } else if (m_value.value().isEmpty()) {
        m_stateName = u"empty"_s;
        view = new QWidget();
        auto *l = new QVBoxLayout(view);
        QLabel *text = styledLabel(u"No users found"_s, AppColors::white(0.54), 14, std::nullopt, view);
        text->setObjectName(u"noUsers"_s);
        l->addWidget(text, 0, Qt::AlignCenter);
    } else {
        m_stateName = u"data"_s;
        auto *scroll = new QScrollArea();
        scroll->setObjectName(u"usersList"_s);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
        auto *content = new QWidget();
        content->setObjectName(u"usersContent"_s);
        content->setStyleSheet(u"#usersContent { background: transparent; }"_s);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(20, 20, 20, 90);
        column->setSpacing(6);
        for (const User &user : m_value.value())
            column->addWidget(buildRow(user, content));
        column->addStretch(1);
        scroll->setWidget(content);
        view = scroll;
    }
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = view;
    m_layout->addWidget(view, 1);
    view->show();
    placeButton();
}

QWidget *UsersScreen::row(qint64 userId) const
{
    if (!m_body)
        return nullptr;
    for (QWidget *w : m_body->findChildren<QWidget *>(u"userRow"_s))
        if (w->property("userId").toLongLong() == userId)
            return w;
    return nullptr;
}

QWidget *UsersScreen::buildRow(const User &user, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"userRow"_s);
    box->setProperty("userId", user.id);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(u"#userRow { background-color: %1; border: 1px solid %2; }"_s.arg(
        AppColors::css(AppColors::surface), AppColors::css(AppColors::borderSubtle)));
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(14, 10, 8, 10);
    line->setSpacing(12);
    line->addWidget(new UsersAvatar(user, box), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout();
    column->setSpacing(2);
    QLabel *name = styledLabel(user.displayName(), Qt::white, 14, QFont::DemiBold, box);
    name->setObjectName(u"userName"_s);
    column->addWidget(name);
    QLabel *email = styledLabel(user.email, AppColors::white(0.54), 12, std::nullopt, box);
    email->setObjectName(u"userEmail"_s);
    column->addWidget(email);
    line->addLayout(column, 1);

    const bool admin = user.isAdmin();
    const QColor badgeText = admin ? AppColors::primary : AppColors::argb(0x9EFFFFFFu);
    const QColor badgeFill = admin ? AppColors::withOpacity(AppColors::primary, 0.15) : AppColors::argb(0x1FFFFFFFu);
    QLabel *badge = styledLabel(user.role, badgeText, 11, QFont::Bold, box);
    badge->setObjectName(u"roleBadge"_s);
    badge->setProperty("admin", admin);
    badge->setStyleSheet(u"color: %1; background-color: %2; padding: 3px 8px;"_s.arg(AppColors::css(badgeText),
                                                                                     AppColors::css(badgeFill)));
    line->addWidget(badge, 0, Qt::AlignVCenter);

    QPointer<UsersScreen> self(this);
    auto *edit = usersIconButton(u"edit"_s, AppColors::white(0.62), u"Edit"_s, box);
    edit->setObjectName(u"editUser"_s);
    connect(edit, &QToolButton::clicked, this, [this, user] { openEdit(user); });
    line->addWidget(edit, 0, Qt::AlignVCenter);
    auto *del = usersIconButton(u"delete"_s, AppColors::redAccent(), u"Delete"_s, box);
    del->setObjectName(u"deleteUser"_s);
    connect(del, &QToolButton::clicked, this, [this, user] { confirmDelete(user); });
    line->addWidget(del, 0, Qt::AlignVCenter);
    return box;
}

void UsersScreen::openCreate()
{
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
        const std::optional<User> given = user;
        const std::optional<bool> answer = co_await UserFormDialog::ask(self, given);
        if (self && answer == true)
            self->refresh();
    });
}

void UsersScreen::confirmDelete(const User &user)
{
    QPointer<UsersScreen> self(this);
    QPointer<QWidget> rowView = row(user.id);
    async::spawn([self, rowView, user]() -> QCoro::Task<> {
        ConfirmDialog::Options options;
        options.title = u"Delete user"_s;
        options.text = u"Delete "_s + user.email + u"? This cannot be undone."_s;
        options.cancelLabel = u"Cancel"_s;
        options.cancelColor = AppColors::white(0.54);
        options.confirmLabel = u"Delete"_s;
        options.destructive = true;
        options.confirmColor = AppColors::redAccent();
        options.boxColor = AppColors::inputFill;
        const std::optional<bool> answer = co_await ConfirmDialog::ask(self, options);
        if (!self || !rowView || answer != true)
            co_return;
        try {
            auto repo = Services::instance().container().read(userRepositoryProvider);
            co_await repo->deleteUser(user.id);
            if (self)
                self->refresh();
        } catch (...) {
            const QString text = errorText(std::current_exception());
            if (self && rowView)
                MessageBar::showError(self, text);
        }
    });
}
