#pragma once
// The dialog that creates a user or edits one: e-mail, name, password, role and tenant. It saves
// through the user repository and closes answering true once the back end has the change.
#include "models/tenantoption.h"
#include "models/user.h"
#include "platform/json.h"
#include "platform/state.h"

#include "widgets/dialogframe.h"

#include <QCoroTask>
#include <optional>

class AppPrimaryButton;
class AppTextField;
class QComboBox;
class QLabel;
class QProgressBar;
class SegmentedControl;

// The bodies the form sends; the e-mail trimmed and lower-cased, the password as typed.
struct UserFormInput {
    QString email;
    QString name;
    QString password;
    QString role;
    std::optional<qint64> tenantId;
};

namespace users {

// The checks of the form in their order; the failure's text, or nothing when the input passes.
std::optional<QString> check(const UserFormInput &input, bool isEdit);
// The change map of an edit: name, role, email, tenantId (null when none), then password only
// when the field is not empty.
Json editBody(const UserFormInput &input);
// The shown text of a failure: its text form without its first "Exception: ".
QString shownError(const QString &errorText);

} // namespace users

class UserFormDialog : public DialogFrame {
    Q_OBJECT
public:
    // Without a user the dialog creates one.
    explicit UserFormDialog(std::optional<User> user, QWidget *parent = nullptr);

    // Shows the dialog and waits until it closes: true after a save, false for "Cancel", none when
    // it was dismissed.
    static QCoro::Task<std::optional<bool>> ask(QWidget *parent, std::optional<User> user);

    bool isEdit() const { return m_user.has_value(); }
    std::optional<bool> answer() const { return m_answer; }
    QString role() const { return m_role; }
    std::optional<qint64> tenantId() const { return m_tenantId; }
    bool isSaving() const { return m_saving; }
    QString error() const { return m_error.value_or(QString()); }

    AppTextField *emailField() const { return m_email; }
    AppTextField *nameField() const { return m_name; }
    AppTextField *passwordField() const { return m_password; }
    SegmentedControl *roleControl() const { return m_roleControl; }
    // The tenant dropdown (null unless the tenant choices have loaded).
    QComboBox *tenantBox() const { return m_tenantBox; }
    AppPrimaryButton *submitButton() const { return m_submit; }
    QLabel *passwordLabel() const { return m_passwordLabel; }

    // Runs the save as the submit button does.
    void submit();

private:
    static QCoro::Task<> runSubmit(QPointer<UserFormDialog> self);
    void showTenants(const state::AsyncValue<TenantOptionList> &value);
    void setError(std::optional<QString> error);
    UserFormInput input() const;

    std::optional<User> m_user;
    QString m_role = QStringLiteral("CUSTOMER");
    std::optional<qint64> m_tenantId;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<bool> m_answer;

    AppTextField *m_email;
    AppTextField *m_name;
    AppTextField *m_password;
    QLabel *m_passwordLabel;
    SegmentedControl *m_roleControl;
    QWidget *m_tenantSlot;
    QProgressBar *m_tenantLoading = nullptr;
    QLabel *m_tenantError = nullptr;
    QComboBox *m_tenantBox = nullptr;
    QLabel *m_errorLabel;
    AppPrimaryButton *m_submit;
};
