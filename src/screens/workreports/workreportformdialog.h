#pragma once
// The work-report form: "New Work Report" or "Edit Work Report". Only the title is required;
// every one of the fourteen keys is sent, an empty field as null.
#include "models/workreport.h"
#include "platform/json.h"
#include "platform/state.h"
#include "screens/projects/recordforms.h"

#include <QCoroTask>
#include <optional>

class AppTextField;

class WorkReportFormDialog : public SavingFormDialog {
    Q_OBJECT
public:
    WorkReportFormDialog(state::Container &container, std::optional<WorkReport> report, QWidget *parent = nullptr);

    static QCoro::Task<bool> open(QWidget *parent, std::optional<WorkReport> report);
    static WorkReportFormDialog *current(QWidget *anchor);

    Json body() const;
    void submit() override;
    void pickDate();
    void setReportDate(std::optional<iso8601::Instant> date);

    std::optional<qint64> tenantId() const { return m_tenantId; }
    const std::optional<iso8601::Instant> &reportDate() const { return m_reportDate; }
    // The fields in the order of the form, by label.
    AppTextField *field(const QString &label) const;
    DateFieldButton *dateField() const { return m_dateField; }
    RecordChoiceDropdown *tenantDropdown() const { return m_tenants; }

private:
    QCoro::Task<> runSubmit(Json body);
    void showDate();

    std::optional<WorkReport> m_report;
    std::optional<qint64> m_tenantId;
    std::optional<iso8601::Instant> m_reportDate;
    QList<QPair<QString, AppTextField *>> m_fields;
    DateFieldButton *m_dateField;
    RecordChoiceDropdown *m_tenants;
};
