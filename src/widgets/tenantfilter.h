#pragma once
// The compact tenant filter of the list screens: a face showing the chosen tenant that opens a
// pop-up list of "all tenants" followed by the tenant choices. The filter keeps no choice of its
// own beyond what the screen last set: choosing an entry reports it (the tenant's id, or none for
// the first entry, also when it is the current value) and the screen sets the new value.
#include "core/controls/clickable.h"
#include "models/tenantoption.h"
#include "widgets/choicepopup.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class IconView;
namespace state {
class Container;
}

// How a screen dresses the filter.
struct TenantFilterLook {
    // The first entry of the list, which clears the filter.
    QString allLabel = QStringLiteral("All tenants");
    // The face's text while no tenant is chosen or the chosen one is not among the choices.
    QString placeholder = QStringLiteral("All tenants");
    QString toolTip = QStringLiteral("Filter by tenant");
    int maxWidth = 160;
    int height = 36;
    int entryHeight = 48;
    // A building icon before the text.
    bool buildingIcon = true;
    // While a tenant is chosen the face is filled with the accent at 14 % and its text is in the
    // accent; otherwise only the outline turns to the accent.
    bool tintWhenChosen = false;
};

// A button (Clickable): a click, Space, Return, Alt+Down or F4 opens the list.
class TenantFilter : public Clickable {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<qint64>)>;

    explicit TenantFilter(TenantFilterLook look = {}, QWidget *parent = nullptr);

    void setOptions(const TenantOptionList &options);
    const TenantOptionList &options() const { return m_options; }
    // Follows the shared tenant choices: the current list, empty while it loads or after it failed.
    void watchTenants(state::Container &container);

    void setValue(std::optional<qint64> tenantId);
    std::optional<qint64> value() const { return m_value; }
    void setOnChanged(OnChanged onChanged) { m_onChanged = std::move(onChanged); }

    // The face's full text (before any ellipsis) and the text as shown.
    QString faceText() const;
    QString shownText() const;
    // The outline is in the accent: a tenant is chosen.
    bool isActive() const { return m_value.has_value(); }
    const TenantFilterLook &look() const { return m_look; }

    // Opens the list below the face; returns it (it deletes itself when it closes).
    ChoicePopup *openMenu();
    ChoicePopup *menu() const { return m_menu; }
    // The index in the list of the entry that matches the current value, or -1.
    int currentEntry() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void refresh();

    TenantFilterLook m_look;
    TenantOptionList m_options;
    std::optional<qint64> m_value;
    OnChanged m_onChanged;
    IconView *m_icon = nullptr;
    QLabel *m_label;
    IconView *m_arrow;
    QPointer<ChoicePopup> m_menu;
};
