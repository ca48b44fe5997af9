/*
 * Builds the dialog's form and runs its save. The constructor lays out the e-mail, name, password,
 * role and tenant fields, then watches the tenants provider, so showTenants swaps a loading bar,
 * an error label or a combo box into the tenant slot as that value changes. input() gathers the
 * text fields with the role and tenant id the dialog holds. submit() spawns runSubmit, which
 * checks the input, creates or updates the user through the repository, and either closes accepted
 * or shows the failure and frees the button again. ask() opens the dialog and waits on a Trigger
 * fired when it finishes or is destroyed.
 */
#include "screens/users/userformdialog.h"

#include "core/controls/applabel.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/inputdecoration.h"
#include "core/providers/ticket_providers.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "widgets/segmentedcontrol.h"
#include "widgets/elidingcombobox.h"
#include "widgets/styledlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace users {

std::optional<QString> check(const UserFormInput &input, bool isEdit)
{
    // The e-mail is checked first, so a create with both fields blank reports only the e-mail.
    // Trimming makes a spaces-only e-mail fail. An edit never needs a password.
    if (input.email.trimmed().isEmpty())
        return u"Email is required"_s;
    if (!isEdit && input.password.isEmpty())
        return u"Password is required"_s;
    return std::nullopt;
}

Json editBody(const UserFormInput &input)
{
    Json body = Json::object();
    body["name"] = input.name.trimmed().toStdString();
    body["role"] = input.role.toStdString();
    body["email"] = input.email.trimmed().toLower().toStdString();
    // Without a tenant the key is still sent, as an explicit null.
    body["tenantId"] = input.tenantId ? Json(*input.tenantId) : Json(nullptr);
    // An empty password field sends no password key at all, which matches the edit label's "leave
    // blank to keep".
    if (!input.password.isEmpty())
        body["password"] = input.password.toStdString();
    return body;
}

QString shownError(const QString &errorText)
{
    QString text = errorText;
    // Only the first occurrence is cut, and 11 is the length of "Exception: ". For example,
    // "Exception: Email taken" becomes "Email taken", and "Error Exception: x" becomes "Error x".
    const qsizetype at = text.indexOf(u"Exception: "_s);
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

} // namespace users

namespace {

QLabel *userFormLabel(const QString &text, QWidget *parent)
{
    auto *l = new AppLabel(text, parent);
    // Plain text format keeps a caption from being read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

void userFormAdd(QVBoxLayout *column, QLabel *label, QWidget *field)
{
    if (auto *caption = qobject_cast<AppLabel *>(label))
        caption->names(field);
    column->addWidget(label);
    // Each field sits 6 below its caption, and the next caption starts 14 below the field.
    column->addSpacing(6);
    column->addWidget(field);
    column->addSpacing(14);
}

} // namespace

UserFormDialog::UserFormDialog(std::optional<User> user, QWidget *parent)
    : DialogFrame(parent, true), m_user(std::move(user))
{
    setObjectName(u"userFormDialog"_s);
    box()->setObjectName(u"dialogBox"_s);
    setPreferredBoxWidth(420);
    QWidget *host = box();

    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(0);

    QLabel *title = styledlabel::styledLabel(isEdit() ? u"Edit User"_s : u"New User"_s, Qt::white, 18, QFont::Bold, host);
    title->setObjectName(u"formTitle"_s);
    column->addWidget(title);
    column->addSpacing(20);

    AppTextFieldOptions emailOptions;
    emailOptions.hint = u"name@company.com"_s;
    emailOptions.keyboardType = InputKind::Email;
    m_email = new AppTextField(emailOptions, host);
    m_email->setObjectName(u"emailField"_s);
    userFormAdd(column, userFormLabel(u"Email *"_s, host), m_email);

    AppTextFieldOptions nameOptions;
    nameOptions.hint = u"Full name"_s;
    m_name = new AppTextField(nameOptions, host);
    m_name->setObjectName(u"nameField"_s);
    userFormAdd(column, userFormLabel(u"Name"_s, host), m_name);

    AppTextFieldOptions passwordOptions;
    passwordOptions.hint = u"••••••••"_s;
    passwordOptions.obscure = true;
    m_password = new AppTextField(passwordOptions, host);
    m_password->setObjectName(u"passwordField"_s);
    m_passwordLabel = userFormLabel(isEdit() ? u"New password (leave blank to keep)"_s : u"Password *"_s, host);
    m_passwordLabel->setObjectName(u"passwordLabel"_s);
    userFormAdd(column, m_passwordLabel, m_password);

    // Only an edit prefills. The password is never prefilled, and a create keeps the default role
    // CUSTOMER and no tenant.
    if (m_user) {
        m_email->setText(m_user->email);
        m_name->setText(m_user->name.value_or(QString()));
        m_role = m_user->role;
        m_tenantId = m_user->tenantId;
    }

    m_roleControl = new SegmentedControl({{u"CUSTOMER"_s, u"Customer"_s}, {u"ADMIN"_s, u"Admin"_s}}, m_role,
                                         SegmentedControl::accentLook(), host);
    m_roleControl->setObjectName(u"roleControl"_s);
    connect(m_roleControl, &SegmentedControl::changed, this, [this](const QString &role) {
        // The held role is what input() sends, not the control's own state.
        m_role = role;
        m_roleControl->setValue(role);
    });
    userFormAdd(column, userFormLabel(u"Role"_s, host), m_roleControl);

    m_tenantSlot = new QWidget(host);
    auto *slotLayout = new QVBoxLayout(m_tenantSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    userFormAdd(column, userFormLabel(u"Tenant"_s, host), m_tenantSlot);

    m_errorLabel = styledlabel::styledLabel(QString(), AppColors::redAccent(), 13, std::nullopt, host);
    m_errorLabel->setObjectName(u"formError"_s);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    column->addSpacing(8);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    auto *cancel = new QPushButton(u"Cancel"_s, host);
    cancel->setObjectName(u"cancelButton"_s);
    cancel->setAutoDefault(false);
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(u"QPushButton { color: %1; background: transparent; border: none; padding: 8px 14px; }"_s.arg(
        AppColors::css(AppColors::white(0.54))));
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Only Cancel sets false before closing. Any other dismissal leaves m_answer empty, so
        // ask() returns none.
        m_answer = false;
        done(QDialog::Rejected);
    });
    actions->addWidget(cancel);
    actions->addSpacing(8);
    m_submit = new AppPrimaryButton(isEdit() ? u"Save"_s : u"Create"_s, [this] { submit(); }, false, host);
    m_submit->setObjectName(u"submitButton"_s);
    actions->addWidget(m_submit);
    column->addLayout(actions);

    Services::instance().container().watch(tenantsProvider, this,
                                           [this](const state::AsyncValue<TenantOptionList> &v) { showTenants(v); });
}

QCoro::Task<std::optional<bool>> UserFormDialog::ask(QWidget *parent, std::optional<User> user)
{
    // The QPointer lets the finished handler tell whether the dialog still exists, because
    // WA_DeleteOnClose deletes it after closing.
    QPointer<UserFormDialog> dialog = new UserFormDialog(std::move(user), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    Trigger closed;
    std::optional<bool> answer;
    // answer and closed live in the coroutine frame, which stays alive until the co_await below
    // resumes, so capturing them by reference holds. Using &closed as the context drops both
    // connections with it.
    QObject::connect(dialog.data(), &QDialog::finished, &closed, [&answer, dialog, &closed] {
        if (dialog)
            answer = dialog->answer();
        closed.fire();
    });
    // Destruction without a finished signal still resumes the caller, leaving answer empty.
    QObject::connect(dialog.data(), &QObject::destroyed, &closed, &Trigger::fire);
    dialog->open();
    co_await qCoro(&closed, &Trigger::fired);
    co_return answer;
}

void UserFormDialog::showTenants(const state::AsyncValue<TenantOptionList> &value)
{
    QLayout *slotLayout = m_tenantSlot->layout();
    // The combo's parent is its InputFrame, so the frame is what gets removed. Hiding takes the
    // old widget out of view at once, while deleteLater defers the deletion.
    for (QWidget *w : {static_cast<QWidget *>(m_tenantLoading), static_cast<QWidget *>(m_tenantError),
                       m_tenantBox ? m_tenantBox->parentWidget() : nullptr}) {
        if (w) {
            w->hide();
            w->deleteLater();
        }
    }
    // The pointers are cleared so that tenantBox() and later calls never reach a widget that is
    // pending deletion.
    m_tenantLoading = nullptr;
    m_tenantError = nullptr;
    m_tenantBox = nullptr;
    // A refresh shows the loading bar even when data is present. An error shows only when there is
    // no settled data.
    if (value.hasData() && !value.isRefreshing()) {
        auto *combo = new ElidingComboBox();
        combo->setObjectName(u"tenantBox"_s);
        combo->setAccessibleName(u"Tenant"_s);
        combo->dress(AppColors::white(0.62), AppColors::inputFill, u" QComboBox { font-size: 13px; }"_s);
        // Item 0 carries no data, so the activated handler reads an invalid QVariant and maps it
        // to no tenant.
        combo->addItem(u"No tenant"_s);
        combo->setItemData(0, AppColors::white(0.54), Qt::ForegroundRole);
        int shown = 0;
        for (const TenantOption &t : value.value()) {
            combo->addItem(t.label, t.id);
            // For example, with tenants A (id 3) and B (id 7) and a held id of 7, B is added at
            // index 2, so shown becomes 2.
            if (m_tenantId && *m_tenantId == t.id)
                shown = combo->count() - 1;
        }
        combo->setCurrentIndex(shown);
        // activated fires only on a user choice, not on setCurrentIndex, so showing the prefilled
        // tenant does not rewrite m_tenantId.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            const QVariant id = combo->itemData(index);
            m_tenantId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        });
        m_tenantBox = combo;
        auto *frame = new InputFrame(combo, inputdecoration::appInputDecoration(), m_tenantSlot);
        slotLayout->addWidget(frame);
    } else if (value.hasError()) {
        m_tenantError = styledlabel::styledLabel(u"Failed to load tenants"_s, AppColors::redAccent(), 12, std::nullopt, m_tenantSlot);
        m_tenantError->setObjectName(u"tenantError"_s);
        slotLayout->addWidget(m_tenantError);
    } else {
        m_tenantLoading = new QProgressBar(m_tenantSlot);
        m_tenantLoading->setObjectName(u"tenantLoading"_s);
        m_tenantLoading->setRange(0, 0);
        m_tenantLoading->setTextVisible(false);
        m_tenantLoading->setFixedHeight(3);
        m_tenantLoading->setStyleSheet(u"QProgressBar { border: none; background: %1; } QProgressBar::chunk { background: %2; }"_s.arg(
            AppColors::css(AppColors::withOpacity(AppColors::primary, 0.2)), AppColors::css(AppColors::primary)));
        slotLayout->addWidget(m_tenantLoading);
    }
    // The box is placed again only while the dialog is shown.
    if (isVisible())
        placeBox();
}

void UserFormDialog::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    if (isVisible())
        placeBox();
}

UserFormInput UserFormDialog::input() const
{
    return UserFormInput{m_email->text(), m_name->text(), m_password->text(), m_role, m_tenantId};
}

void UserFormDialog::submit()
{
    // A second press while a save is in flight does nothing.
    if (m_saving)
        return;
    QPointer<UserFormDialog> self(this);
    async::spawn([self]() -> QCoro::Task<> { co_await runSubmit(self); });
}

QCoro::Task<> UserFormDialog::runSubmit(QPointer<UserFormDialog> self)
{
    self->m_saving = true;
    self->m_submit->setLoading(true);
    // The error of the previous attempt is hidden before each new one.
    self->setError(std::nullopt);
    // The input and the user are copied before any await, so the request uses the values as they
    // were at the press.
    const UserFormInput in = self->input();
    const std::optional<User> user = self->m_user;
    try {
        // A failed check is thrown so it takes the same catch path as a repository failure and
        // shows in the error label.
        if (const auto failure = users::check(in, user.has_value()))
            throw Exception(*failure);
        auto repo = Services::instance().container().read(userRepositoryProvider);
        if (!user) {
            // A create sends the e-mail trimmed and lower-cased, the name only when it is not
            // blank after trimming, and the password untrimmed.
            const QString email = in.email.trimmed().toLower();
            std::optional<QString> name;
            if (!in.name.trimmed().isEmpty())
                name = in.name.trimmed();
            co_await repo->createUser(email, name, in.password, in.role, in.tenantId);
        } else {
            const Json body = users::editBody(in);
            co_await repo->updateUser(user->id, body);
        }
        // The dialog may have been deleted during the await, so self is checked before any use.
        if (!self)
            co_return;
        self->m_answer = true;
        self->done(QDialog::Accepted);
    } catch (...) {
        // The text is built before self is checked, because it needs only the caught exception.
        const QString text = users::shownError(errors::errorText(std::current_exception()));
        if (!self)
            co_return;
        self->setError(text);
        self->m_saving = false;
        self->m_submit->setLoading(false);
    }
}
