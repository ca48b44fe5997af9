/*
 * Builds the new/edit project form, checks it, and sends it. readBudget treats an empty budget as
 * none and refuses text that decimal::read cannot read. body() joins name, description, budget,
 * tenant and manager into the request, and returns nullopt when the name, tenant or budget is
 * unusable. submit shows the budget and tenant errors first. When body exists, it marks the form
 * saving and spawns runSubmit, which creates or updates the project through ApiClient inside
 * runSave. showBudgetRefused and showTenantMissing show and hide the error labels, and refit the
 * dialog only when a label's visibility changes while the dialog is shown.
 */
#include "screens/projects/projectformdialog.h"

#include "core/apiclient.h"
#include "core/controls/apptextfield.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "platform/decimal.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace projects {
// Returns ok with a value: a blank or all-space budget is ok with none, "abc" is not ok, and text
// decimal::read accepts is ok with its value.
BudgetReading readBudget(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, std::nullopt};
    const auto r = decimal::read(QStringView(t));
    if (!r)
        return {false, std::nullopt};
    return {true, r->value};
}
} // namespace projects

ProjectFormDialog::ProjectFormDialog(state::Container &container, std::optional<Project> project, QWidget *parent)
    : SavingFormDialog(400 + 48, 0.9, parent), m_project(std::move(project))
{
    setObjectName(u"projectFormDialog"_s);
    setHeading(isEdit() ? u"Edit Project"_s : u"New Project"_s);
    QVBoxLayout *column = content();
    column->setSpacing(12);

    m_name = projects::field(u"Name *"_s);
    m_name->setObjectName(u"nameField"_s);
    m_desc = projects::field(u"Description"_s, 3);
    m_desc->setObjectName(u"descriptionField"_s);
    m_budget = projects::field(u"Budget Hours"_s, 1, InputKind::Number);
    m_budget->setObjectName(u"budgetField"_s);
    column->addWidget(projects::floating(m_name));
    column->addWidget(projects::floating(m_desc));
    // A budget that does not read as a number is refused: its field in red and the reason under it.
    auto *budgetBox = new QWidget;
    auto *budgetColumn = new QVBoxLayout(budgetBox);
    budgetColumn->setContentsMargins(0, 0, 0, 0);
    budgetColumn->setSpacing(4);
    budgetColumn->addWidget(projects::floating(m_budget));
    m_budgetError = tickets::makeErrorLabel(u"Budget must be a number"_s, budgetBox);
    m_budgetError->setObjectName(u"budgetError"_s);
    QFont ef = m_budgetError->font();
    ef.setPixelSize(12);
    m_budgetError->setFont(ef);
    m_budgetError->hide();
    budgetColumn->addWidget(m_budgetError);
    column->addWidget(budgetBox);

    const RecordChoiceDropdown::Look tenantLook{u"Select tenant"_s, u"Failed to load tenants"_s, QString(), false};
    m_tenants = RecordChoiceDropdown::tenants(container, tenantLook);
    m_tenants->setObjectName(u"tenantDropdown"_s);
    const RecordChoiceDropdown::Look managerLook{u"No manager"_s, u"Failed to load users"_s, QString(), false};
    m_managers = RecordChoiceDropdown::users(container, managerLook, true);
    m_managers->setObjectName(u"managerDropdown"_s);
    // "Create" without a tenant sends nothing; the reason shows under the picker until one is chosen.
    auto *tenantBox = new QWidget;
    auto *tenantColumn = new QVBoxLayout(tenantBox);
    tenantColumn->setContentsMargins(0, 0, 0, 0);
    tenantColumn->setSpacing(4);
    tenantColumn->addWidget(projects::labeled(u"Tenant *"_s, m_tenants));
    m_tenantError = tickets::makeErrorLabel(u"Select a tenant"_s, tenantBox);
    m_tenantError->setObjectName(u"tenantError"_s);
    // The tenant message uses the same 12-pixel font as the budget message.
    m_tenantError->setFont(ef);
    m_tenantError->hide();
    tenantColumn->addWidget(m_tenantError);
    column->addWidget(tenantBox);
    column->addWidget(projects::labeled(u"Project Manager"_s, m_managers));
    column->addStretch(1);

    // For an edit, the fields are prefilled and the tenant and manager ids are copied into the
    // members that body() reads.
    if (m_project) {
        m_name->setText(m_project->name);
        m_desc->setText(m_project->description.value_or(QString()));
        if (m_project->budgetHours)
            m_budget->setText(decimal::shortestText(*m_project->budgetHours, true));
        m_tenantId = m_project->tenantId;
        if (m_project->manager)
            m_managerId = m_project->manager->id;
    }
    // Set after the prefill, so an edit opens with its current tenant and manager; a new project
    // starts with both empty.
    m_tenants->setValue(m_tenantId);
    m_managers->setValue(m_managerId);
    connect(m_tenants, &RecordChoiceDropdown::changed, this, [this](std::optional<qint64> id) {
        m_tenantId = id;
        // Choosing a tenant hides its error; clearing it again shows nothing until the next
        // submit.
        if (id)
            showTenantMissing(false);
    });
    connect(m_managers, &RecordChoiceDropdown::changed, this, [this](std::optional<qint64> id) { m_managerId = id; });
    // New dropdown content may change the dialog's height; it is refitted only while shown.
    connect(m_tenants, &RecordChoiceDropdown::contentChanged, this, [this] {
        if (isVisible())
            fitToContent();
    });
    // Any edit to the budget hides the refusal until the next submit checks it again.
    connect(m_budget, &AppTextField::textChanged, this, [this] { showBudgetRefused(false); });

    addFooter(isEdit() ? u"Save"_s : u"Create"_s);
    cancelButton()->setCursor(Qt::PointingHandCursor);
}

QCoro::Task<bool> ProjectFormDialog::open(QWidget *parent, std::optional<Project> project)
{
    auto *form =
        new ProjectFormDialog(Services::instance().container(), std::move(project), parent ? parent->window() : nullptr);
    co_return co_await runToAnswer(form);
}

ProjectFormDialog *ProjectFormDialog::current(QWidget *anchor) { return dialogframe::openDialogOf<ProjectFormDialog>(anchor); }

std::optional<Json> ProjectFormDialog::body() const
{
    const QString name = m_name->text().trimmed();
    // A name that is blank after trimming, or a missing tenant, gives nullopt.
    if (name.isEmpty() || !m_tenantId)
        return std::nullopt;
    const projects::BudgetReading budget = projects::readBudget(m_budget->text());
    if (!budget.ok)
        return std::nullopt;
    Json b = Json::object();
    b["name"] = json::str(name);
    const QString desc = m_desc->text().trimmed();
    b["description"] = desc.isEmpty() ? Json() : json::str(desc);
    // A blank budget is sent as null.
    b["budgetHours"] = budget.value ? Json(*budget.value) : Json();
    b["tenantId"] = *m_tenantId;
    // An edit always sends managerId, as null when cleared, so an edit can remove the manager; a
    // create leaves it out when none is chosen.
    if (isEdit())
        b["managerId"] = m_managerId ? Json(*m_managerId) : Json();
    else if (m_managerId)
        b["managerId"] = *m_managerId;
    return b;
}

void ProjectFormDialog::submit()
{
    // Presses while saving are ignored. Both errors are shown before body() is tried, so every
    // refused field is marked at once; an empty name shows no message but still stops the send.
    if (isSaving())
        return;
    if (!projects::readBudget(m_budget->text()).ok)
        showBudgetRefused(true);
    if (!m_tenantId)
        showTenantMissing(true);
    std::optional<Json> b = body();
    if (!b)
        return;
    // Saving is set before the spawn, so a second press returns at once.
    setSaving(true);
    // The QPointer skips the save if the dialog is gone before the coroutine runs.
    async::spawn([self = QPointer<ProjectFormDialog>(this), body = std::move(*b)]() -> QCoro::Task<> {
        if (self)
            co_await self->runSubmit(body);
    });
}

QCoro::Task<> ProjectFormDialog::runSubmit(Json body)
{
    // A project passed in means an update of its id; no project means a create.
    const std::optional<qint64> editId = m_project ? std::optional<qint64>(m_project->id) : std::nullopt;
    QCoro::Task<std::optional<bool>> saving = runSave([editId, body]() -> QCoro::Task<> {
        if (editId)
            co_await ApiClient::instance().updateProject(*editId, body);
        else
            co_await ApiClient::instance().createProject(body);
    });
    const std::optional<bool> saved = co_await std::move(saving);
    // Only an explicit false result turns saving off again; a true or empty result leaves the form
    // as runSave left it.
    if (saved == false)
        setSaving(false);
}

void ProjectFormDialog::showBudgetRefused(bool refused)
{
    // The border follows every call; the label changes only when its visibility must change.
    m_budget->setAlertBorder(refused ? AppColors::redAccent() : QColor());
    // isHidden() != refused means the label is already in the wanted state, so there is nothing to
    // show, hide or refit.
    if (m_budgetError->isHidden() != refused)
        return;
    m_budgetError->setVisible(refused);
    if (isVisible())
        fitToContent();
}

void ProjectFormDialog::showTenantMissing(bool missing)
{
    // Same early return as for the budget: the label is already shown or hidden as asked.
    if (m_tenantError->isHidden() != missing)
        return;
    m_tenantError->setVisible(missing);
    if (isVisible())
        fitToContent();
}
