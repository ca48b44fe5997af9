#pragma once
// The project form: "New Project" creates a project, "Edit Project" changes one. Name and tenant
// are required; a budget text that does not read as a number is refused (its field outlined in
// red, "Budget must be a number" under it) rather than sent as null, and an empty budget field removes the budget.
#include "models/project.h"
#include "platform/json.h"
#include "platform/state.h"
#include "screens/projects/recordforms.h"

#include <QCoroTask>
#include <optional>

class AppTextField;
class QLabel;

class ProjectFormDialog : public SavingFormDialog {
    Q_OBJECT
public:
    // Without a project the dialog creates one; with one it edits it.
    ProjectFormDialog(state::Container &container, std::optional<Project> project, QWidget *parent = nullptr);

    // Shows the dialog over `parent`'s window and waits: true after a successful save.
    static QCoro::Task<bool> open(QWidget *parent, std::optional<Project> project);
    // The dialog shown over the window of `anchor`, if any.
    static ProjectFormDialog *current(QWidget *anchor);

    // The request body for the form as it stands, or nullopt when "Create"/"Save" must do nothing.
    std::optional<Json> body() const;
    void submit() override;

    bool isEdit() const { return m_project.has_value(); }
    std::optional<qint64> tenantId() const { return m_tenantId; }
    std::optional<qint64> managerId() const { return m_managerId; }

    AppTextField *nameField() const { return m_name; }
    AppTextField *descriptionField() const { return m_desc; }
    AppTextField *budgetField() const { return m_budget; }
    // "Budget must be a number", shown while a refused budget stands in the field.
    QLabel *budgetError() const { return m_budgetError; }
    // "Select a tenant", shown after "Create" was pressed with no tenant chosen.
    QLabel *tenantError() const { return m_tenantError; }
    RecordChoiceDropdown *tenantDropdown() const { return m_tenants; }
    RecordChoiceDropdown *managerDropdown() const { return m_managers; }

private:
    QCoro::Task<> runSubmit(Json body);
    void showBudgetRefused(bool refused);
    void showTenantMissing(bool missing);

    std::optional<Project> m_project;
    std::optional<qint64> m_tenantId;
    std::optional<qint64> m_managerId;
    AppTextField *m_name;
    AppTextField *m_desc;
    AppTextField *m_budget;
    QLabel *m_budgetError;
    QLabel *m_tenantError;
    RecordChoiceDropdown *m_tenants;
    RecordChoiceDropdown *m_managers;
};

namespace projects {

// The trimmed budget text read as a number: nullopt for an empty text (no budget), an error
// (false) for a text that does not read.
struct BudgetReading {
    bool ok = true;
    std::optional<double> value;
};
BudgetReading readBudget(const QString &text);

} // namespace projects
