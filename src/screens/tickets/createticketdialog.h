#pragma once
// The modal dialog in which a user opens a new ticket. Customers give a title, an optional
// description and a priority; staff also choose the tenant, who opened the ticket and its
// assignee. One request goes out through the ticket repository; the dialog closes with true once
// the ticket exists.
#include "models/user.h"
#include "platform/state.h"
#include "screens/tickets/createticket_widgets.h"

#include <QCoroTask>
#include <optional>

class AppPrimaryButton;
class AppTextField;
class QLabel;
class QPushButton;
class SegmentedControl;

class CreateTicketDialog : public SizedDialog {
    Q_OBJECT
public:
    // `isAdmin`: the signed-in user is staff. The session's user is read once, here.
    explicit CreateTicketDialog(bool isAdmin, QWidget *parent = nullptr);
    ~CreateTicketDialog() override;

    using QDialog::open;
    // Shows the dialog modally over `parent`'s window and waits until it closes: true after a
    // ticket was created (the caller then reloads its list); false after "Cancel" or when the
    // dialog was dismissed otherwise (Escape, the window's close button).
    static QCoro::Task<bool> open(QWidget *parent, bool isAdmin);

    // The answer once closed: true created, false "Cancel", none when dismissed otherwise.
    std::optional<bool> answer() const { return m_answer; }

    // The action of "Create ticket": checks the form, then sends one create request. A press while
    // a request is running sends nothing.
    void submit();

    bool isAdmin() const { return m_isAdmin; }
    const std::optional<User> &me() const { return m_me; }
    QString priority() const { return m_priority; }
    std::optional<qint64> tenantId() const { return m_tenantId; }
    std::optional<qint64> openedById() const { return m_openedById; }
    std::optional<qint64> assigneeId() const { return m_assigneeId; }
    bool assignToMe() const { return m_assignToMe; }
    // The signed-in user's id while "Assign directly to me" is ticked, else the picked assignee.
    std::optional<qint64> effectiveAssignee() const;
    bool isSubmitting() const { return m_submitting; }
    // The message under the form, if any.
    std::optional<QString> error() const { return m_error; }

    AppTextField *titleField() const { return m_title; }
    AppTextField *descriptionField() const { return m_description; }
    AppPrimaryButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void buildStaffBlock(QVBoxLayout *column);
    void render();
    void onTenantChanged(qint64 tenantId);
    void toggleAssignToMe(bool value);
    void setPriority(const QString &priority);
    void cancel();
    void setValidationError(const QString &message);
    QCoro::Task<> runSubmit();
    // The user a picker box chooses: who opened the ticket, or its assignee.
    using UserChoice = std::optional<qint64> CreateTicketDialog::*;
    // Offers the users of the chosen tenant under `title`; a pick replaces the choice.
    void offerUsers(const QString &title, UserChoice choice);
    QCoro::Task<> pickUser(QString title, UserList candidates, std::optional<qint64> current, UserChoice choice);

    state::Container &m_container;
    const bool m_isAdmin;
    std::optional<User> m_me;
    QString m_priority;
    std::optional<qint64> m_tenantId;
    std::optional<qint64> m_openedById;
    std::optional<qint64> m_assigneeId;
    bool m_assignToMe = false;
    bool m_submitting = false;
    std::optional<QString> m_error;
    std::optional<bool> m_answer;
    state::AsyncValue<UserList> m_users;

    AppTextField *m_title = nullptr;
    AppTextField *m_description = nullptr;
    TenantDropdown *m_tenants = nullptr;
    SegmentedControl *m_prioritySegment = nullptr;
    // Staff: the block that follows the user list.
    ThinProgressBar *m_usersLoading = nullptr;
    QLabel *m_usersError = nullptr;
    QWidget *m_usersBlock = nullptr;
    tickets::PickerBox *m_openerBox = nullptr;
    tickets::PickerBox *m_assigneeBox = nullptr;
    tickets::AssignToMeCheckbox *m_assignToMeBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    AppPrimaryButton *m_create = nullptr;
};
