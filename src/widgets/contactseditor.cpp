/*
 * Builds the contacts editor, a list of contact boxes under an "Add contact" heading, and the
 * record form that holds it with a name, text fields given by the caller and a tenant dropdown.
 * Rows live in m_rows in display order. Every add and every remove renumbers them, shows or hides
 * the empty note and emits rowsChanged, which the form uses to refit itself while visible. On
 * submit, the form builds one JSON body from trimmed fields, the tenant and the non-empty
 * contacts. It then hands startSave an update call when it edits an id and a create call
 * otherwise.
 */
#include "widgets/contactseditor.h"

#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/contactrecordform.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/scrollreveal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

// Example: "  Bob " becomes "Bob", and "   " becomes JSON null.
Json contactseditor::cleanFormText(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? Json(nullptr) : json::str(t);
}

ContactRowView::ContactRowView(const ContactsEditorLook &look, const RecordContact &contact, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contactRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 12);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("contactHeading"));
    QFont hf;
    hf.setPixelSize(12);
    hf.setWeight(QFont::DemiBold);
    m_heading->setFont(hf);
    m_heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    top->addWidget(m_heading, 1);
    m_remove = new QPushButton(this);
    m_remove->setObjectName(QStringLiteral("removeContact"));
    m_remove->setIcon(Icons::icon(look.removeIcon, AppColors::redAccent(), 18));
    m_remove->setIconSize(QSize(18, 18));
    m_remove->setFixedSize(30, 30);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setAutoDefault(false);
    m_remove->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                           "QPushButton:hover { background-color: %1; }")
                                .arg(AppColors::css(AppColors::withOpacity(AppColors::redAccent(), 0.1))));
    // Without a tooltip, the button still gets the default accessible name below.
    if (!look.removeToolTip.isEmpty())
        m_remove->setToolTip(look.removeToolTip);
    // Named for screen readers with a tooltip or without (the contact's heading stands beside it).
    m_remove->setAccessibleName(look.removeToolTip.isEmpty() ? QStringLiteral("Remove contact") : look.removeToolTip);
    top->addWidget(m_remove, 0, Qt::AlignVCenter);
    column->addLayout(top);

    // Each spec points at the contact's optional value. The order of specs fixes the index used by
    // label() through notes(), 0 to 5.
    struct Spec {
        const char *label;
        int lines;
        RecordTextField::Kind kind;
        const std::optional<QString> *value;
    };
    const Spec specs[] = {
        {"Label", 1, RecordTextField::Kind::Text, &contact.label},
        {"Name", 1, RecordTextField::Kind::Text, &contact.name},
        {"Role", 1, RecordTextField::Kind::Text, &contact.role},
        {"Phone", 1, RecordTextField::Kind::Phone, &contact.phone},
        {"Email", 1, RecordTextField::Kind::Email, &contact.email},
        {"Notes", look.notesLines, RecordTextField::Kind::Text, &contact.notes},
    };
    // Object names are "contact" plus the label, for example "contactPhone". An absent value shows
    // as empty text.
    for (const Spec &s : specs) {
        auto *f = new RecordTextField(QString::fromLatin1(s.label), s.lines, s.kind, this);
        f->setObjectName(QStringLiteral("contact") + QString::fromLatin1(s.label));
        f->setText(s.value->value_or(QString()));
        column->addWidget(f);
        m_fields.append(f);
    }
    // The row passes itself, so the editor knows which row to remove.
    connect(m_remove, &QPushButton::clicked, this, [this] { Q_EMIT removeRequested(this); });
}

QString ContactRowView::heading() const { return m_heading->text(); }

// Example: setNumber(3) shows "Contact 3".
void ContactRowView::setNumber(int number) { m_heading->setText(QStringLiteral("Contact %1").arg(number)); }

// Text made only of whitespace counts as empty, so a row holding just spaces is left out of
// contactsJson().
bool ContactRowView::isEmpty() const
{
    for (const RecordTextField *f : m_fields)
        if (!f->text().trimmed().isEmpty())
            return false;
    return true;
}

Json ContactRowView::toJson() const
{
    Json out = Json::object();
    out["label"] = contactseditor::cleanFormText(label()->text());
    out["name"] = contactseditor::cleanFormText(name()->text());
    out["role"] = contactseditor::cleanFormText(role()->text());
    out["phone"] = contactseditor::cleanFormText(phone()->text());
    out["email"] = contactseditor::cleanFormText(email()->text());
    out["notes"] = contactseditor::cleanFormText(notes()->text());
    return out;
}

void ContactRowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::inputFill);
    p.setPen(QPen(AppColors::border, 1.0));
    // The half-pixel inset puts the 1-pixel pen on whole pixels inside the widget.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

ContactsEditor::ContactsEditor(ContactsEditorLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{
    setObjectName(QStringLiteral("contactsEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Contacts"), this);
    heading->setObjectName(QStringLiteral("contactsHeading"));
    QFont hf;
    hf.setPixelSize(m_look.headingPixels);
    hf.setWeight(QFont::DemiBold);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(m_look.headingColor)));
    top->addWidget(heading, 1);
    m_add = new QPushButton(QStringLiteral("Add contact"), this);
    m_add->setObjectName(QStringLiteral("addContact"));
    m_add->setIcon(Icons::icon(QStringLiteral("add"), AppColors::primaryLight, 18));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setAutoDefault(false);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 8px; }"
                                        "QPushButton:hover { background-color: %2; }")
                             .arg(AppColors::css(AppColors::primaryLight),
                                  AppColors::css(AppColors::withOpacity(AppColors::primaryLight, 0.08))));
    top->addWidget(m_add);
    column->addLayout(top);
    m_empty = new QLabel(m_look.emptyText, this);
    m_empty->setObjectName(QStringLiteral("noContacts"));
    QFont ef;
    ef.setPixelSize(12);
    m_empty->setFont(ef);
    m_empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    column->addWidget(m_empty);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(10);
    column->addLayout(m_rowsLayout);
    // Adds a blank contact, then scrolls it into view.
    connect(m_add, &QPushButton::clicked, this, [this] {
        addContact();
        revealLastRow();
    });
}

// Climbs the parent chain to the first scroll area whose content holds this editor; if there is
// none, it does nothing.
void ContactsEditor::revealLastRow()
{
    if (m_rows.isEmpty())
        return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(this)) {
            ScrollReveal::of(area)->reveal(m_rows.last());
            return;
        }
}

void ContactsEditor::addContact(const RecordContact &contact)
{
    auto *row = new ContactRowView(m_look, contact, this);
    connect(row, &ContactRowView::removeRequested, this, &ContactsEditor::removeRow);
    m_rows.append(row);
    m_rowsLayout->addWidget(row);
    renumber();
}

void ContactsEditor::removeRow(ContactRowView *row)
{
    // A row that is not in m_rows, such as one already removed, is ignored.
    if (!m_rows.removeOne(row))
        return;
    m_rowsLayout->removeWidget(row);
    // Hidden at once, because the deletion itself is deferred.
    row->hide();
    // The row's own button may still be delivering its click.
    row->deleteLater();
    renumber();
}

// Numbers start at 1. The empty note shows only with no rows, and listeners hear of every change
// here.
void ContactsEditor::renumber()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setNumber(i + 1);
    m_empty->setVisible(m_rows.isEmpty());
    Q_EMIT rowsChanged();
}

// Empty rows are skipped, so a blank contact that was added but never filled is not sent.
Json ContactsEditor::contactsJson() const
{
    Json out = Json::array();
    for (const ContactRowView *row : m_rows)
        if (!row->isEmpty())
            out.push_back(row->toJson());
    return out;
}

// ---- the form of a record with contacts ------------------------------------------------------

ContactRecordForm::ContactRecordForm(QWidget *anchor, Setup setup)
    : RecordFormDialog(anchor, (setup.id ? QStringLiteral("Edit ") : QStringLiteral("New ")) + setup.noun,
                       setup.id ? QStringLiteral("Save") : QStringLiteral("Create")),
      m_id(setup.id), m_create(std::move(setup.create)), m_update(std::move(setup.update))
{
    // The title and the button follow whether an id was given: "Edit Customer" with Save, or "New
    // Customer" with Create.
    setObjectName(setup.objectName);
    using Kind = RecordTextField::Kind;
    // Creates each text field in the box and registers it with the dialog through addField().
    auto make = [this](const char *name, const QString &label, int lines, Kind kind) {
        auto *f = new RecordTextField(label, lines, kind, box());
        f->setObjectName(QString::fromLatin1(name));
        addField(f);
        return f;
    };
    m_name = make("nameField", QStringLiteral("Name *"), 1, Kind::Text);
    // m_fields keeps the order of setup.fields, pairing each body key with its field. The edit
    // branch below depends on the same indexes.
    for (const Field &f : std::as_const(setup.fields))
        m_fields.append({f.key, make(f.objectName, f.label, f.lines, f.kind)});

    m_tenant = new TenantDropdown(Services::instance().container(), setup.tenantLook, box());
    m_tenant->setObjectName(QStringLiteral("tenantField"));
    addField(m_tenant, 16);
    // m_tenantId changes only when the dropdown reports a choice.
    connect(m_tenant, &TenantDropdown::chosen, this, [this](std::optional<qint64> id) { m_tenantId = id; });

    m_contacts = new ContactsEditor(setup.contactsLook, box());
    addField(m_contacts, 0);
    // The form refits only while shown, so rows added during construction do not trigger a refit.
    connect(m_contacts, &ContactsEditor::rowsChanged, this, [this] {
        if (isVisible())
            fitToContent();
    });

    // Values are filled only when editing. For a new record, setup.tenantId is not read, so the
    // dropdown starts with no tenant.
    if (m_id) {
        m_name->setText(setup.name);
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            m_fields[i].second->setText(setup.fields[i].text);
        m_tenantId = setup.tenantId;
        for (const RecordContact &contact : std::as_const(setup.contacts))
            m_contacts->addContact(contact);
    }
    m_tenant->setValue(m_tenantId);
}

// strcmp compares the key text rather than the pointer; the first match wins.
RecordTextField *ContactRecordForm::field(const char *key) const
{
    for (const auto &[k, f] : m_fields) {
        if (std::strcmp(k, key) == 0)
            return f;
    }
    return nullptr;
}

// The name is trimmed but stays a string even when empty; other fields use cleanFormText().
// Example: tenant 7 gives "tenantId": 7, and no tenant gives null.
Json ContactRecordForm::body() const
{
    Json b = Json::object();
    b["name"] = json::str(m_name->text().trimmed());
    for (const auto &[key, f] : m_fields)
        b[key] = contactseditor::cleanFormText(f->text());
    b["tenantId"] = m_tenantId ? Json(*m_tenantId) : Json(nullptr);
    b["contacts"] = m_contacts->contactsJson();
    return b;
}

void ContactRecordForm::submit()
{
    // Ignored while a save is running or when the trimmed name is empty.
    if (isSaving() || m_name->text().trimmed().isEmpty())
        return;
    const Json b = body();
    // The save lambda holds its own copies of the id, the body and both functions, and does not
    // capture this.
    const std::optional<qint64> id = m_id;
    auto create = m_create;
    auto update = m_update;
    startSave([id, b, create, update]() {
        if (id)
            return update(*id, b);
        return create(b);
    });
}
