/*
 * Builds the create-or-edit form for a work report: text fields registered by label, a report-date
 * button fed by a calendar or typed days, and a tenant dropdown. When a report is given, the
 * fields, tenant and date start from it; otherwise they start empty. submit() checks the title,
 * marks the form as saving, snapshots body() and runs runSubmit in a coroutine, which sends an
 * update or a create through runSave. open() builds the form on the parent's window and waits for
 * its answer.
 */
#include "screens/workreports/workreportformdialog.h"

#include "core/apiclient.h"
#include "core/controls/apptextfield.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "platform/async.h"
#include "platform/localzone.h"

#include <QDateTime>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The days the report-date calendar offers (and so the days that may be typed): ten years either
// side of this one.
std::pair<QDate, QDate> reportDayRange()
{
    // If today's year is Y, the days run from 1 January of Y-10 to 1 January of Y+10.
    const int year = localzone::today().year();
    return {QDate(year - 10, 1, 1), QDate(year + 10, 1, 1)};
}

// A picked or typed day is local midnight, kept without a zone.
iso8601::Instant reportDayAt(const QDate &day)
{
    // A QDateTime built without a zone is local time, so the epoch value is that local midnight;
    // it is scaled to microseconds and marked as not UTC.
    const QDateTime midnight(day, QTime(0, 0));
    iso8601::Instant instant;
    instant.isUtc = false;
    instant.usecSinceEpoch = midnight.toMSecsSinceEpoch() * 1000;
    return instant;
}

} // namespace

WorkReportFormDialog::WorkReportFormDialog(state::Container &container, std::optional<WorkReport> report, QWidget *parent)
    : SavingFormDialog(420 + 48, 0.9, parent), m_report(std::move(report))
{
    setObjectName(u"workReportFormDialog"_s);
    setHeading(m_report ? u"Edit Work Report"_s : u"New Work Report"_s);
    QVBoxLayout *column = content();
    column->setSpacing(12);

    // Creates a field, fills it, registers it under its label and adds it to the column; field()
    // returns the first match, so each label must be unique.
    const auto add = [this, column](const QString &label, int lines, std::optional<InputKind> kind, const QString &value) {
        AppTextField *f = projects::field(label, lines, kind);
        f->setText(value);
        m_fields.append({label, f});
        column->addWidget(projects::floating(f));
    };
    // When creating, a default report supplies the values, so every optional field starts blank.
    const WorkReport r = m_report.value_or(WorkReport{});
    add(u"Title *"_s, 1, {}, m_report ? r.title : QString());
    add(u"Client name"_s, 1, {}, r.clientName.value_or(QString()));
    add(u"Client location"_s, 1, {}, r.clientLocation.value_or(QString()));
    add(u"Technician name"_s, 1, {}, r.technicianName.value_or(QString()));
    add(u"Description"_s, 5, InputKind::Multiline, r.descriptionText.value_or(QString()));
    add(u"Total hours"_s, 1, InputKind::Number, workreport::hoursFieldText(r.totalHours));

    m_dateField = new DateFieldButton(u"Report date"_s, true);
    m_dateField->setIconLeading(true);
    m_dateField->setObjectName(u"reportDateField"_s);
    connect(m_dateField, &DateFieldButton::pressed, this, [this] { pickDate(); });
    // Clearing the button removes the date and updates its text.
    connect(m_dateField, &DateFieldButton::cleared, this, [this] { setReportDate(std::nullopt); });
    // The range function bounds typed days; a valid typed day is stored as local midnight, as a
    // picked one is.
    m_dateField->setDays(reportDayRange, [this](const QDate &day) { setReportDate(reportDayAt(day)); });
    column->addWidget(m_dateField);

    const RecordChoiceDropdown::Look look{u"No tenant"_s, QString(), QString(), true};
    m_tenants = RecordChoiceDropdown::tenants(container, look);
    m_tenants->setObjectName(u"tenantDropdown"_s);
    // The chosen tenant is kept in m_tenantId; body() reads it from there, not from the dropdown.
    connect(m_tenants, &RecordChoiceDropdown::changed, this, [this](std::optional<qint64> id) { m_tenantId = id; });
    column->addWidget(projects::labeled(u"Tenant"_s, m_tenants));

    auto *sig = projects::caption(u"Signature"_s);
    sig->setObjectName(u"signatureCaption"_s);
    column->addWidget(sig);
    add(u"Signature name"_s, 1, {}, r.signatureName.value_or(QString()));
    add(u"Signature role"_s, 1, {}, r.signatureRole.value_or(QString()));
    add(u"Signature email"_s, 1, InputKind::Email, r.signatureEmail.value_or(QString()));
    add(u"Signature phone"_s, 1, InputKind::Phone, r.signaturePhone.value_or(QString()));
    add(u"Signature website"_s, 1, {}, r.signatureWebsite.value_or(QString()));
    add(u"Signature VAT"_s, 1, {}, r.signatureVat.value_or(QString()));
    column->addStretch(1);

    // Only an edited report brings a tenant and a date; a new one starts with neither.
    if (m_report) {
        m_tenantId = r.tenantId;
        m_reportDate = r.reportDate;
    }
    // The dropdown and date text are set after the stored values so both show the starting state.
    m_tenants->setValue(m_tenantId);
    showDate();

    addFooter(m_report ? u"Save"_s : u"Create"_s);
}

QCoro::Task<bool> WorkReportFormDialog::open(QWidget *parent, std::optional<WorkReport> report)
{
    // The dialog is attached to the parent's top-level window, or has no parent when none is
    // given.
    auto *form =
        new WorkReportFormDialog(Services::instance().container(), std::move(report), parent ? parent->window() : nullptr);
    co_return co_await runToAnswer(form);
}

WorkReportFormDialog *WorkReportFormDialog::current(QWidget *anchor) { return dialogframe::openDialogOf<WorkReportFormDialog>(anchor); }

// A linear search by exact label text; an unknown label gives null, and body() and submit() use
// the result without a check, so their labels must match the ones passed to add().
AppTextField *WorkReportFormDialog::field(const QString &label) const
{
    for (const auto &[l, f] : m_fields)
        if (l == label)
            return f;
    return nullptr;
}

void WorkReportFormDialog::showDate()
{
    m_dateField->setText(m_reportDate ? workreport::formDateText(*m_reportDate) : QString());
}

void WorkReportFormDialog::setReportDate(std::optional<iso8601::Instant> date)
{
    m_reportDate = date;
    showDate();
}

void WorkReportFormDialog::pickDate()
{
    QPointer<WorkReportFormDialog> self(this);
    // The calendar opens on the current report date, or on today when there is none.
    const QDate initial = m_reportDate ? workreport::ownDate(*m_reportDate) : localzone::today();
    // The form may close while the calendar is open, so the result is applied only if it still
    // exists and a day was picked.
    async::spawn([self, initial]() -> QCoro::Task<> {
        const auto [first, last] = reportDayRange();
        QWidget *anchor = self.data();
        const std::optional<QDate> picked = co_await projects::pickDay(anchor, initial, first, last);
        if (self && picked)
            self->setReportDate(reportDayAt(*picked));
    });
}

Json WorkReportFormDialog::body() const
{
    const auto text = [this](const QString &label) -> Json {
        const QString t = field(label)->text().trimmed();
        // Trimmed text, or JSON null when the field is empty or only spaces.
        return t.isEmpty() ? Json() : json::str(t);
    };
    Json b = Json::object();
    // The title is always sent as a string; submit() refuses an empty one before body() is built.
    b["title"] = json::str(field(u"Title *"_s)->text().trimmed());
    b["clientName"] = text(u"Client name"_s);
    b["clientLocation"] = text(u"Client location"_s);
    b["technicianName"] = text(u"Technician name"_s);
    b["descriptionText"] = text(u"Description"_s);
    // Hours are sent as the trimmed text of the field, not converted to a number here.
    b["totalHours"] = text(u"Total hours"_s);
    b["reportDate"] = m_reportDate ? json::str(iso8601::toStoredString(*m_reportDate)) : Json();
    b["tenantId"] = m_tenantId ? Json(*m_tenantId) : Json();
    b["signatureName"] = text(u"Signature name"_s);
    b["signatureRole"] = text(u"Signature role"_s);
    b["signatureEmail"] = text(u"Signature email"_s);
    b["signaturePhone"] = text(u"Signature phone"_s);
    b["signatureWebsite"] = text(u"Signature website"_s);
    b["signatureVat"] = text(u"Signature VAT"_s);
    return b;
}

void WorkReportFormDialog::submit()
{
    // A second press while a save is running is ignored.
    if (isSaving())
        return;
    if (field(u"Title *"_s)->text().trimmed().isEmpty()) {
        // The message is shown on the parent when there is one, otherwise on the form.
        MessageBar::show(parentWidget() ? parentWidget() : this, u"Title is required"_s);
        return;
    }
    setSaving(true);
    // The body is taken before the coroutine starts, so edits made while saving do not change the
    // request.
    Json b = body();
    async::spawn([self = QPointer<WorkReportFormDialog>(this), b]() -> QCoro::Task<> {
        if (self)
            co_await self->runSubmit(b);
    });
}

QCoro::Task<> WorkReportFormDialog::runSubmit(Json body)
{
    // The report's id selects update; no report means create.
    const std::optional<qint64> editId = m_report ? std::optional<qint64>(m_report->id) : std::nullopt;
    QCoro::Task<std::optional<bool>> saving = runSave([editId, body]() -> QCoro::Task<> {
        if (editId)
            co_await ApiClient::instance().updateWorkReport(*editId, body);
        else
            co_await ApiClient::instance().createWorkReport(body);
    });
    const std::optional<bool> saved = co_await std::move(saving);
    // The saving state is cleared only when runSave yields a value; otherwise it is left as it is.
    if (saved)
        setSaving(false);
}
