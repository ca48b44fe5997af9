/*
 * Builds the new-ticket form and keeps it in step with its members. The constructor lays out the
 * fields; staff also get a tenant drop-down and a user block from buildStaffBlock. Each change
 * goes through a small setter that updates members and calls render, which copies the members onto
 * the widgets. For staff the user list is watched from the container, and each new value
 * re-renders the loading bar, the error label and the picker boxes. Submitting and picking a user
 * run as detached coroutines that recheck the dialog through a QPointer after every await, because
 * it may be destroyed while a request or a user search is pending. The static open shows the
 * dialog, waits for it to close and reads the answer.
 */
#include "screens/tickets/createticketdialog.h"

#include "core/controls/applabel.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/providers/auth_provider.h"
#include "core/providers/ticket_providers.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "platform/async.h"
#include "screens/tickets/createticket_logic.h"
#include "screens/tickets/createticket_usersearch.h"
#include "widgets/segmentedcontrol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Handed to tickets::labelFor as the placeholder for the opener box; render also passes hasValue
// false while no opener is chosen.
const QString openerPlaceholder = u"Select who opened the ticket"_s;
const QString assigneePlaceholder = u"Select an assignee"_s;

// A caption, the field under it and the gap to the next field.
void addField(QVBoxLayout *column, const QString &caption, QWidget *field, int gapAfter = 16)
{
    auto *label = new AppLabel(caption);
    label->names(field);
    column->addWidget(label);
    // Each field is 6 px under its caption and gapAfter px above the next field: 16 by default, 12
    // under the staff priority segment so the assign-to-me row sits closer.
    column->addSpacing(6);
    column->addWidget(field);
    column->addSpacing(gapAfter);
}

} // namespace

// m_priority starts as "MEDIUM", the segment's own initial value, so the first render leaves the
// segment as built.
CreateTicketDialog::CreateTicketDialog(bool isAdmin, QWidget *parent)
    : SizedDialog(520, 0.9, parent), m_container(Services::instance().container()), m_isAdmin(isAdmin),
      m_priority(u"MEDIUM"_s)
{
    setObjectName(u"createTicketDialog"_s);
    setWindowTitle(u"New Ticket"_s);
    setHeading(u"New Ticket"_s);

    // The session as it stands now; later changes of it do not reach an open dialog.
    m_me = auth::currentAuth(m_container).user;
    // The opener defaults to the signed-in user. Without a session user it stays empty, and a
    // staff submit then stops at "Please select who opened the ticket".
    m_openedById = m_me ? std::optional<qint64>(m_me->id) : std::nullopt;

    QVBoxLayout *column = content();
    // Only staff get a tenant drop-down; for customers m_tenants stays null, and render checks for
    // that before using it.
    if (m_isAdmin) {
        m_tenants = new TenantDropdown(m_container);
        m_tenants->setObjectName(u"tenantDropdown"_s);
        connect(m_tenants, &TenantDropdown::changed, this, &CreateTicketDialog::onTenantChanged);
        // The refit runs only once the dialog is shown, the same guard render uses, so content
        // changes during construction do not resize a hidden dialog.
        connect(m_tenants, &TenantDropdown::contentChanged, this, [this] {
            if (isVisible())
                fitToContent();
        });
        addField(column, u"Tenant *"_s, m_tenants);
    }

    AppTextFieldOptions titleOptions;
    titleOptions.hint = u"Describe the issue briefly"_s;
    m_title = new AppTextField(titleOptions);
    m_title->setObjectName(u"titleField"_s);
    addField(column, u"Title *"_s, m_title);

    AppTextFieldOptions descriptionOptions;
    descriptionOptions.hint = u"More details (optional)"_s;
    descriptionOptions.maxLines = 4;
    m_description = new AppTextField(descriptionOptions);
    m_description->setObjectName(u"descriptionField"_s);
    addField(column, u"Description"_s, m_description);

    // The segment is built before the branch because staff place it inside the user block
    // (buildStaffBlock) while customers get it straight in the column; either way its changes
    // reach setPriority.
    m_prioritySegment = new SegmentedControl(
        {{u"LOW"_s, u"Low"_s}, {u"MEDIUM"_s, u"Medium"_s}, {u"HIGH"_s, u"High"_s}}, u"MEDIUM"_s);
    m_prioritySegment->setObjectName(u"prioritySegment"_s);
    connect(m_prioritySegment, &SegmentedControl::changed, this, &CreateTicketDialog::setPriority);
    if (m_isAdmin)
        buildStaffBlock(column);
    else
        addField(column, u"Priority"_s, m_prioritySegment);

    // The form error starts hidden; render shows it only while m_error holds a message.
    m_errorLabel = tickets::makeErrorLabel(QString());
    m_errorLabel->setObjectName(u"formError"_s);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    column->addStretch(1);

    auto *footer = new QWidget;
    auto *actions = new QHBoxLayout(footer);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    actions->addStretch(1);
    m_cancel = new QPushButton(u"Cancel"_s);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_cancel->setProperty("variant", u"text"_s);
    // With auto-default off, a focused Cancel does not become the button that Return presses.
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, &CreateTicketDialog::cancel);
    // The primary button runs submit; render switches its loading state with m_submitting.
    m_create = new AppPrimaryButton(u"Create ticket"_s, [this] { submit(); });
    m_create->setObjectName(u"createButton"_s);
    actions->addWidget(m_cancel);
    actions->addWidget(m_create);
    setFooter(footer);

    // Only staff watch the user list. Each new value, whether loading, error or data, replaces
    // m_users and re-renders the block.
    if (m_isAdmin) {
        m_container.watch(usersProvider(QString()), this, [this](const state::AsyncValue<UserList> &users) {
            m_users = users;
            render();
        });
    }
    // The first render copies the initial members onto the widgets; customers have no user block,
    // so this and later renders only touch the shared fields.
    render();
}

CreateTicketDialog::~CreateTicketDialog() = default;

// The loading bar and the error label sit above the block, and render shows each of the three by
// the user list's state. The block holds the opener box, priority, the assign-to-me row and the
// assignee box, in that order.
void CreateTicketDialog::buildStaffBlock(QVBoxLayout *column)
{
    m_usersLoading = new ThinProgressBar;
    m_usersLoading->setObjectName(u"usersLoading"_s);
    column->addWidget(m_usersLoading);
    m_usersError = tickets::makeErrorLabel(u"Failed to load users"_s);
    m_usersError->setObjectName(u"usersError"_s);
    column->addWidget(m_usersError);

    m_usersBlock = new QWidget;
    m_usersBlock->setObjectName(u"usersBlock"_s);
    auto *block = new QVBoxLayout(m_usersBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);

    m_openerBox = new tickets::PickerBox;
    m_openerBox->setObjectName(u"openerPicker"_s);
    addField(block, u"Opened By *"_s, m_openerBox);
    addField(block, u"Priority"_s, m_prioritySegment, 12);

    m_assignToMeBox = new tickets::AssignToMeCheckbox;
    m_assignToMeBox->setObjectName(u"assignToMe"_s);
    connect(m_assignToMeBox, &tickets::AssignToMeCheckbox::changed, this, &CreateTicketDialog::toggleAssignToMe);
    block->addWidget(m_assignToMeBox);
    block->addSpacing(12);

    m_assigneeBox = new tickets::PickerBox;
    m_assigneeBox->setObjectName(u"assigneePicker"_s);
    addField(block, u"Assignee *"_s, m_assigneeBox);
    column->addWidget(m_usersBlock);

    // Both boxes go through offerUsers; the member pointer decides whether the pick is written to
    // m_openedById or m_assigneeId.
    connect(m_openerBox, &tickets::PickerBox::tapped, this,
            [this] { offerUsers(u"Opened by"_s, &CreateTicketDialog::m_openedById); });
    connect(m_assigneeBox, &tickets::PickerBox::tapped, this,
            [this] { offerUsers(u"Assignee"_s, &CreateTicketDialog::m_assigneeId); });
}

// The QPointer tells whether the dialog still exists once run returns; only then is its answer
// read and its deletion left to the event loop. An empty answer (Escape, close button) counts as
// "not created".
QCoro::Task<bool> CreateTicketDialog::open(QWidget *parent, bool isAdmin)
{
    QPointer<CreateTicketDialog> dialog = new CreateTicketDialog(isAdmin, parent);
    QDialog *shown = dialog.data();
    co_await DialogFrame::run(shown);
    bool created = false;
    if (dialog) {
        created = dialog->answer().value_or(false);
        dialog->deleteLater();
    }
    co_return created;
}

// Example: with assign-to-me ticked and a session user of id 7, the result is 7 whatever
// m_assigneeId holds; unticked, it is the picked assignee, which may be empty.
std::optional<qint64> CreateTicketDialog::effectiveAssignee() const
{
    if (m_assignToMe)
        return m_me ? std::optional<qint64>(m_me->id) : std::nullopt;
    return m_assigneeId;
}

// Copies the whole state onto the widgets on every call, so the setters never touch widgets
// themselves. The picker boxes are filled only while the user list has data.
void CreateTicketDialog::render()
{
    if (m_tenants)
        m_tenants->setValue(m_tenantId);
    m_prioritySegment->setValue(m_priority);
    if (m_isAdmin) {
        m_usersLoading->setVisible(m_users.isLoading());
        m_usersError->setVisible(m_users.hasError());
        m_usersBlock->setVisible(m_users.hasData());
        if (m_users.hasData()) {
            const UserList &users = m_users.value();
            // The opener box is enabled only once a tenant is chosen, because offerUsers filters
            // the candidates by m_tenantId.
            m_openerBox->set(tickets::labelFor(m_openedById, users, openerPlaceholder), m_openedById.has_value(),
                             m_tenantId.has_value());
            const std::optional<qint64> assignee = effectiveAssignee();
            // The assignee box also stays disabled while assign-to-me is ticked, and then shows
            // the signed-in user's label.
            m_assigneeBox->set(tickets::labelFor(assignee, users, assigneePlaceholder), assignee.has_value(),
                               m_tenantId.has_value() && !m_assignToMe);
            m_assignToMeBox->setValue(m_assignToMe);
        }
    }
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_cancel->setEnabled(!m_submitting);
    m_create->setLoading(m_submitting);
    if (isVisible())
        fitToContent();
}

// A new tenant resets the opener to the signed-in user, clears the assignee and unticks
// assign-to-me, since the earlier picks came from the previous tenant's candidates.
void CreateTicketDialog::onTenantChanged(qint64 tenantId)
{
    m_tenantId = tenantId;
    m_openedById = m_me ? std::optional<qint64>(m_me->id) : std::nullopt;
    m_assigneeId.reset();
    m_assignToMe = false;
    render();
}

void CreateTicketDialog::toggleAssignToMe(bool value)
{
    // Ticking stores the signed-in user's id (empty without a session user); unticking clears it,
    // so the assignee box falls back to its placeholder.
    m_assignToMe = value;
    // A picked assignee is forgotten either way.
    m_assigneeId = value && m_me ? std::optional<qint64>(m_me->id) : std::nullopt;
    render();
}

void CreateTicketDialog::setPriority(const QString &priority)
{
    m_priority = priority;
    render();
}

void CreateTicketDialog::cancel()
{
    // A press during a request does nothing (render also disables the button). Setting m_answer to
    // false tells "Cancel" apart from a dismissal, which leaves it empty.
    if (m_submitting)
        return;
    m_answer = false;
    done(QDialog::Rejected);
}

void CreateTicketDialog::setValidationError(const QString &message)
{
    // Only the message changes: the fields keep their values and m_submitting is left as it is.
    m_error = message;
    render();
}

void CreateTicketDialog::submit()
{
    // The spawned task holds only a QPointer, so a dialog destroyed before the task runs is
    // skipped.
    QPointer<CreateTicketDialog> self(this);
    async::spawn([self]() -> QCoro::Task<> {
        if (self)
            co_await self->runSubmit();
    });
}

QCoro::Task<> CreateTicketDialog::runSubmit()
{
    // One request per ticket: a second press while the first is on its way would create the
    // ticket twice.
    if (m_submitting)
        co_return;

    // Trimmed first: a title of only spaces counts as empty and stops the submit with "Title is
    // required".
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        setValidationError(u"Title is required"_s);
        co_return;
    }
    std::optional<qint64> tenantId;
    std::optional<qint64> openedById;
    std::optional<qint64> assigneeId;
    // Only staff send tenant, opener and assignee; for customers all three go out empty.
    if (m_isAdmin) {
        if (!m_tenantId) {
            setValidationError(u"Please select a tenant"_s);
            co_return;
        }
        if (!m_openedById) {
            setValidationError(u"Please select who opened the ticket"_s);
            co_return;
        }
        // Also fails when assign-to-me is ticked but there is no session user, because
        // effectiveAssignee is then empty.
        if (!effectiveAssignee()) {
            setValidationError(u"Please select an assignee"_s);
            co_return;
        }
        tenantId = m_tenantId;
        openedById = m_openedById;
        assigneeId = effectiveAssignee();
    }

    // m_submitting is set before the first await, so a second runSubmit that starts while this
    // request is pending returns at the guard above.
    m_submitting = true;
    m_error.reset();
    render();

    const QString description = m_description->text().trimmed();
    const QString priority = m_priority;
    // The shared_ptr kept in the coroutine frame holds on to the repository until the request
    // ends.
    std::shared_ptr<TicketRepository> repo = m_container.read(ticketRepositoryProvider);
    QPointer<CreateTicketDialog> self(this);
    std::exception_ptr failure;
    // Any failure, whether starting the request or awaiting it, is stored and handled after the
    // dialog is checked again.
    try {
        QCoro::Task<Ticket> creating = repo->createTicket(title, description, priority, tenantId, openedById,
                                                          assigneeId);
        const Ticket created = co_await std::move(creating);
        Q_UNUSED(created);
    } catch (...) {
        failure = std::current_exception();
    }
    // The dialog may have been destroyed while the request was pending; after this point members
    // are touched only when it still exists.
    if (!self)
        co_return;
    // On success m_submitting stays true while the dialog closes, so nothing else can be sent.
    if (!failure) {
        m_answer = true;
        done(QDialog::Accepted);
        co_return;
    }
    // On failure the message appears under the form and m_submitting is cleared so the user can
    // try again.
    m_error = tickets::failureMessage(errors::errorText(failure));
    m_submitting = false;
    render();
}

void CreateTicketDialog::offerUsers(const QString &title, UserChoice choice)
{
    // Does nothing until the user list has data, the same state in which render shows the boxes.
    const UserList *users = m_users.valueOrNull();
    if (!users)
        return;
    // Only users matching the chosen tenant are offered, which is why a tenant change resets the
    // picks.
    UserList offered = tickets::candidates(*users, m_tenantId);
    // Reads the current choice through the member pointer so the search can start from it.
    const std::optional<qint64> current = this->*choice;
    QPointer<CreateTicketDialog> self(this);
    // The task captures copies of the title, the candidates, the choice and a QPointer, so it does
    // not rely on this call's frame or on the dialog outliving it.
    async::spawn([self, title, offered, current, choice]() -> QCoro::Task<> {
        if (!self)
            co_return;
        // Built outside the co_await: GCC 12 destroys owning temporaries of that expression twice.
        QCoro::Task<> picking = self->pickUser(title, offered, current, choice);
        co_await std::move(picking);
    });
}

// Parameters are taken by value because the coroutine lives on past the call that started it.
QCoro::Task<> CreateTicketDialog::pickUser(QString title, UserList offered, std::optional<qint64> current,
                                           UserChoice choice)
{
    QPointer<CreateTicketDialog> self(this);
    QCoro::Task<std::optional<qint64>> picking =
        tickets::UserSearchDialog::pick(this, title, std::move(offered), current);
    const std::optional<qint64> picked = co_await std::move(picking);
    // A search closed without a pick, or a dialog destroyed meanwhile, leaves the choice
    // unchanged.
    if (!self || !picked)
        co_return;
    this->*choice = *picked;
    render();
}
