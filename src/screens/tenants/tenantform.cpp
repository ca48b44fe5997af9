/*
 * Builds the dialog that creates or edits a tenant. It has a name, a slug, a logo URL and one
 * colour field per colour token, and each field is a text line that can have a hint drawn over it.
 * A colour field pairs its text with a swatch that repaints whenever the text changes and opens a
 * colour picker that starts from the current value. The form is prefilled from the given tenant,
 * builds the request body from all field texts through tenants::tenantBody, and saves with the
 * update request when it was given a tenant and the create request otherwise.
 */
#include "screens/tenants/tenantform.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "screens/tenants/tenantsdata.h"
#include "widgets/colorpicker.h"
#include "widgets/floatinglabelfield.h"
#include "core/theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// The hint is drawn at 13 pixels while the field is empty, smaller than the 14-pixel input text,
// which a line edit's own placeholder cannot do: a label over the line shows it.
void tenantFormSetHint(RecordTextField *field, const QString &hint)
{
    QLineEdit *line = field->lineEdit();
    line->setAccessibleDescription(hint);
    auto *label = new QLabel(hint, line);
    label->setObjectName(QStringLiteral("tenantFieldHint"));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = line->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    // The layout on the line edit places the label at the text's left margin plus 2, so the hint
    // starts about where typed text does. The label ignores the mouse, so clicks still reach the
    // edit.
    auto *overlay = new QHBoxLayout(line);
    const QMargins text = line->textMargins();
    overlay->setContentsMargins(text.left() + 2, 0, 0, 0);
    overlay->addWidget(label, 1, Qt::AlignVCenter);
    // The label starts hidden when the field already has text, and each edit shows or hides it by
    // whether the text is empty.
    label->setVisible(line->text().isEmpty());
    // The label is the context of this connection, so the connection ends when the label is
    // destroyed along with the line edit.
    QObject::connect(line, &QLineEdit::textChanged, label, [label](const QString &t) { label->setVisible(t.isEmpty()); });
}

} // namespace

// ---- swatch ----

TenantColorSwatch::TenantColorSwatch(const QString &name, QWidget *parent) : Clickable(parent)
{
    setObjectName(QStringLiteral("tenantColorSwatch"));
    setAccessibleName(name);
    setFixedSize(side, side);
}

void TenantColorSwatch::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void TenantColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // With no colour, the swatch shows the input fill with a colorize icon on top.
    p.fillRect(rect(), m_color ? *m_color : AppColors::inputFill);
    p.setPen(QPen(AppColors::border, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (!m_color) {
        const double icon = 16;
        Icons::paint(p, QRectF((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon), QStringLiteral("colorize"),
                     AppColors::white(0.54));
    }
}

// ---- colour field ----

TenantColorField::TenantColorField(const QString &label, const QString &hint, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tenantColorField"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_swatch = new TenantColorSwatch(QStringLiteral("Pick ") + label, this);
    m_field = new RecordTextField(label, 1, RecordTextField::Kind::Text, this);
    m_field->lineEdit()->setFont(AppFonts::fixedWidth(14));
    tenantFormSetHint(m_field, hint);
    row->addWidget(m_swatch, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 1);
    // The swatch starts with what tryHexColor makes of empty text, which is the same value an
    // emptied field gives it later.
    m_swatch->setColor(tenants::tryHexColor(QString()));

    // Text that tryHexColor cannot read gives the swatch no colour, so it goes back to its empty
    // look.
    connect(m_field, &RecordTextField::textChanged, this, [this] { m_swatch->setColor(tenants::tryHexColor(text())); });
    connect(m_swatch, &QAbstractButton::clicked, this, &TenantColorField::pick);
}

QString TenantColorField::text() const { return m_field->text(); }
void TenantColorField::setText(const QString &text) { m_field->setText(text); }

void TenantColorField::pick()
{
    const std::optional<QColor> named = tenants::tryHexColor(text());
    // An empty or unreadable field opens the picker on the accent colour.
    const QColor start = named ? *named : AppColors::primary;
    // The picker answers through a callback, so a guarded pointer is used. If the field is
    // destroyed before a colour is chosen, the callback does nothing.
    QPointer<TenantColorField> self(this);
    ColorPickerDialog::pick(this, start, [self](const QColor &c) {
        if (self)
            self->setText(tenants::colorToHex(c));
    });
}

// ---- form ----

TenantFormDialog::TenantFormDialog(QWidget *anchor, std::optional<Tenant> tenant)
    : RecordFormDialog(anchor, tenant ? QStringLiteral("Edit Tenant") : QStringLiteral("New Tenant"),
                       tenant ? QStringLiteral("Save") : QStringLiteral("Create"), formWidth),
      m_tenant(std::move(tenant))
{
    setObjectName(QStringLiteral("tenantForm"));
    // Each text field is created inside the form's box and added as it is made, so the order of
    // the make calls is the order on screen.
    auto make = [this](const char *name, const QString &label, const QString &hint) {
        auto *f = new RecordTextField(label, 1, RecordTextField::Kind::Text, box());
        f->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            tenantFormSetHint(f, hint);
        addField(f);
        return f;
    };
    m_name = make("nameField", QStringLiteral("Name *"), QString());
    m_url = make("urlField", QStringLiteral("URL slug *"), QStringLiteral("e.g. acme"));
    m_logo = make("logoField", QStringLiteral("Logo URL"), QStringLiteral("https://..."));

    m_caption = new QLabel(QStringLiteral("Brand palette"), box());
    m_caption->setObjectName(QStringLiteral("paletteCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    QFont cf = m_caption->font();
    cf.setPixelSize(13);
    cf.setWeight(QFont::DemiBold);
    m_caption->setFont(cf);
    m_caption->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; padding-top: 6px;").arg(AppColors::css(AppColors::white(0.62))));
    addField(m_caption, 10);

    for (size_t i = 0; i < tenants::colorTokens.size(); ++i) {
        const tenants::ColorToken &token = tenants::colorTokens[i];
        auto *field = new TenantColorField(QString::fromLatin1(token.label), QString::fromLatin1(token.hint), box());
        field->setObjectName(QString::fromLatin1(token.key));
        // m_colors is indexed like colorTokens, and body() relies on this to put each text into
        // the matching slot of the input.
        m_colors[i] = field;
        // Every colour field except the last is added with 10; the last is added with 0.
        addField(field, i + 1 < tenants::colorTokens.size() ? 10 : 0);
    }

    // Only an edited tenant prefills the fields; a new tenant leaves every field empty.
    if (m_tenant) {
        const Tenant &t = *m_tenant;
        m_name->setText(t.name);
        m_url->setText(t.url);
        m_logo->setText(t.logoUrl.value_or(QString()));
        for (size_t i = 0; i < tenants::colorTokens.size(); ++i)
            m_colors[i]->setText(t.colorOf(tenants::colorTokens[i].key).value_or(QString()));
    }
}

// The texts are passed as typed, and tenants::tenantBody turns them into the request body.
Json TenantFormDialog::body() const
{
    tenants::TenantFormInput input;
    input.name = m_name->text();
    input.url = m_url->text();
    input.logoUrl = m_logo->text();
    for (size_t i = 0; i < m_colors.size(); ++i)
        input.colors[i] = m_colors[i]->text();
    return tenants::tenantBody(input);
}

void TenantFormDialog::submit()
{
    // If a save is already running, or the name or slug is empty after trimming, submit returns
    // without sending anything.
    if (isSaving() || m_name->text().trimmed().isEmpty() || m_url->text().trimmed().isEmpty())
        return;
    // The body and the id are captured by value, so the request uses the field texts as they were
    // when the save started.
    const Json b = body();
    const std::optional<qint64> id = m_tenant ? std::optional<qint64>(m_tenant->id) : std::nullopt;
    // Which request runs depends only on whether the form was opened with a tenant.
    startSave([id, b]() {
        if (id)
            return ApiClient::instance().updateTenant(*id, b);
        return ApiClient::instance().createTenant(b);
    });
}

