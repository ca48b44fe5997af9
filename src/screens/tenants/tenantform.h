#pragma once
// The form in which staff create or change a tenant: name, URL slug, logo address and the seven
// colours of its brand palette, each with a swatch that follows the typing and opens the colour
// picker. It answers yes only after a successful save.
#include "core/controls/clickable.h"
#include "models/tenant.h"
#include "widgets/recordformdialog.h"

#include <QColor>
#include <array>
#include <optional>

class QLabel;
class RecordTextField;

// The 40-pixel swatch of a colour field: the colour the field names, or the input fill with a
// pipette when it names none. A press on it reports pressed().
// The colour shown by a palette field; a click (or Space, Return) opens the colour picker.
class TenantColorSwatch : public Clickable {
    Q_OBJECT
public:
    static constexpr int side = 40;
    explicit TenantColorSwatch(const QString &name, QWidget *parent = nullptr);

    void setColor(std::optional<QColor> color);
    std::optional<QColor> color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<QColor> m_color;
};

// One colour of the palette: the swatch and, beside it, the text field in a monospace face.
class TenantColorField : public QWidget {
    Q_OBJECT
public:
    TenantColorField(const QString &label, const QString &hint, QWidget *parent = nullptr);

    RecordTextField *textField() const { return m_field; }
    TenantColorSwatch *swatch() const { return m_swatch; }
    QString text() const;
    void setText(const QString &text);
    // Opens the picker at the swatch's colour (the accent when the text names none); an applied
    // colour replaces the text with "#" and six lower-case digits.
    void pick();

private:
    TenantColorSwatch *m_swatch;
    RecordTextField *m_field;
};

class TenantFormDialog : public RecordFormDialog {
    Q_OBJECT
public:
    static constexpr int formWidth = 420;

    TenantFormDialog(QWidget *anchor, std::optional<Tenant> tenant);

    // The request body for the form as it stands.
    Json body() const;

    RecordTextField *nameField() const { return m_name; }
    RecordTextField *urlField() const { return m_url; }
    RecordTextField *logoField() const { return m_logo; }
    QLabel *paletteCaption() const { return m_caption; }
    // The colour fields in the palette's order.
    const std::array<TenantColorField *, 7> &colorFields() const { return m_colors; }

    void submit() override;

private:

    std::optional<Tenant> m_tenant;
    RecordTextField *m_name;
    RecordTextField *m_url;
    RecordTextField *m_logo;
    QLabel *m_caption;
    std::array<TenantColorField *, 7> m_colors{};
};
