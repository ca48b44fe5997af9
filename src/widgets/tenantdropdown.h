#pragma once
// The tenant drop-down of the forms over tenantsProvider. How it looks while the choices load or
// after they failed, whether it offers a first entry without a tenant and how it is framed is the
// form's choice (TenantDropdownLook).
//
// The shown entry follows the form's value: the choice with that id, else the entry without a
// tenant (or nothing). Only a choice of the user (Qt's activated) reports a value: filling the list,
// refilling it when the choices arrive or showing the fallback entry never changes the form's
// value, so an untouched form keeps a tenant that is not among the choices.
#include "models/tenantoption.h"
#include "platform/state.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class ElidingComboBox;
class ProgressRing;
class ThinProgressBar;

struct TenantDropdownLook {
    enum class States {
        // A thin bar while the choices load; "Failed to load tenants" in red accent after a failure.
        Bar,
        // A 44-pixel row with a 16-pixel ring while they load; the failure text in white at 54 %.
        Ring,
        // No views of their own: the drop-down offers the entry without a tenant alone.
        None,
    };
    States states = States::Bar;
    // The first entry, which stands for no tenant; empty: no such entry.
    QString noneLabel;
    // A hinted input frame (empty label) or a floating-label field with this label.
    QString fieldLabel;
    QString hint = QStringLiteral("Select a tenant");
};

class TenantDropdown : public QWidget {
    Q_OBJECT
public:
    explicit TenantDropdown(state::Container &container, TenantDropdownLook look = {}, QWidget *parent = nullptr);

    // The form's tenant; shown as selected only when some choice has that id.
    void setValue(std::optional<qint64> tenantId);
    std::optional<qint64> value() const { return m_value; }
    QComboBox *comboBox() const;
    const state::AsyncValue<TenantOptionList> &tenants() const { return m_tenants; }
    const TenantDropdownLook &look() const { return m_look; }
    // The text of the entry shown now.
    QString shownText() const;

Q_SIGNALS:
    // A tenant chosen by the user.
    void changed(qint64 tenantId);
    // Any entry chosen by the user: a tenant, or none for the entry without a tenant.
    void chosen(std::optional<qint64> tenantId);
    // The shown state changed (loading, error, data); the dialog may need another size.
    void contentChanged();

private:
    void showTenants(const state::AsyncValue<TenantOptionList> &value);
    void syncSelection();

    TenantDropdownLook m_look;
    std::optional<qint64> m_value;
    state::AsyncValue<TenantOptionList> m_tenants;
    QWidget *m_loading = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_frame;
    ElidingComboBox *m_combo;
};
