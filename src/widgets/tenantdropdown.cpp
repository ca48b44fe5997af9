/*
 * Builds the tenant picker as a column: an optional loading view and error label, then a framed
 * combo box. container.watch hands each tenants value to showTenants, which sets what is visible,
 * refills the combo and calls syncSelection to point it at m_value. m_value changes only through
 * setValue or the user's activated choice; refills and setValue emit no value signals.
 */
#include "widgets/tenantdropdown.h"

#include "core/controls/inputdecoration.h"
#include "core/controls/progressring.h"
#include "core/providers/ticket_providers.h"
#include "core/theme/appcolors.h"
#include "widgets/elidingcombobox.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/thinprogressbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TenantDropdown::TenantDropdown(state::Container &container, TenantDropdownLook look, QWidget *parent)
    : QWidget(parent), m_look(std::move(look))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Bar and Ring each make a loading view and an error label; None leaves both null, and every
    // later use checks for that.
    switch (m_look.states) {
    case TenantDropdownLook::States::Bar: {
        m_loading = new ThinProgressBar(this);
        m_error = new QLabel(QStringLiteral("Failed to load tenants"), this);
        m_error->setWordWrap(true);
        QFont f;
        f.setPixelSize(13);
        m_error->setFont(f);
        m_error->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::redAccent())));
        break;
    }
    case TenantDropdownLook::States::Ring: {
        auto *row = new QWidget(this);
        row->setFixedHeight(44);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new ProgressRing(16, 2.0, AppColors::primary, row), 0, Qt::AlignCenter);
        m_loading = row;
        m_error = new QLabel(QStringLiteral("Failed to load tenants"), this);
        QFont f;
        f.setPixelSize(13);
        m_error->setFont(f);
        m_error->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
        break;
    }
    case TenantDropdownLook::States::None:
        break;
    }
    if (m_loading)
        m_loading->setObjectName(QStringLiteral("tenantsLoading"));
    if (m_error)
        m_error->setObjectName(QStringLiteral("tenantsError"));

    m_combo = new ElidingComboBox;
    m_combo->setObjectName(QStringLiteral("tenantCombo"));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f;
    f.setPixelSize(14);
    m_combo->setFont(f);
    // An empty fieldLabel selects the hinted input frame; otherwise the label floats over the
    // combo.
    if (m_look.fieldLabel.isEmpty())
        m_frame = new InputFrame(m_combo, inputdecoration::appInputDecoration(m_look.hint), this);
    else
        m_frame = new FloatingLabelField(m_look.fieldLabel, m_combo, this);

    if (m_loading)
        column->addWidget(m_loading);
    if (m_error)
        column->addWidget(m_error);
    column->addWidget(m_frame);

    // Tenant entries carry their id as item data; the entry without a tenant, always at index 0,
    // has none, so choosing it clears m_value and emits chosen(nullopt) but not changed.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_combo->itemData(index);
        if (id.isValid()) {
            m_value = id.toLongLong();
            Q_EMIT changed(*m_value);
            Q_EMIT chosen(m_value);
        } else if (!m_look.noneLabel.isEmpty() && index == 0) {
            m_value.reset();
            Q_EMIT chosen(std::nullopt);
        }
    });

    container.watch(tenantsProvider, this,
                    [this](const state::AsyncValue<TenantOptionList> &value) { showTenants(value); });
}

QComboBox *TenantDropdown::comboBox() const { return m_combo; }

QString TenantDropdown::shownText() const { return m_combo->currentText(); }

void TenantDropdown::setValue(std::optional<qint64> tenantId)
{
    m_value = tenantId;
    syncSelection();
}

void TenantDropdown::showTenants(const state::AsyncValue<TenantOptionList> &value)
{
    m_tenants = value;
    // With States::None the frame always shows. With its own states it shows only with data and no
    // error, so during a first load only the loading view shows, and on a reload that still has
    // data the frame stays and the loading view hides.
    const bool ownStates = m_look.states != TenantDropdownLook::States::None;
    if (m_loading)
        m_loading->setVisible(value.isLoading() && !value.hasData());
    if (m_error)
        m_error->setVisible(value.hasError());
    m_frame->setVisible(!ownStates || (value.hasData() && !value.hasError()));
    // Refilling fires currentIndexChanged, never activated: the form's value stays as it is.
    m_combo->clear();
    if (!m_look.noneLabel.isEmpty())
        m_combo->addItem(m_look.noneLabel);
    // An error hides the stale tenants too: only the entry without a tenant, if any, is left.
    if (value.hasData() && !value.hasError())
        for (const TenantOption &option : value.value())
            m_combo->addItem(option.label, QVariant::fromValue(option.id));
    syncSelection();
    Q_EMIT contentChanged();
}

void TenantDropdown::syncSelection()
{
    // If m_value is 42 and no choice has id 42, the index falls to 0 when a none entry exists,
    // else -1, which shows no entry while m_value stays 42.
    int index = m_value ? m_combo->findData(QVariant::fromValue(*m_value)) : -1;
    if (index < 0 && !m_look.noneLabel.isEmpty())
        index = 0;
    // Setting the index only when it differs avoids a currentIndexChanged for the same entry.
    if (m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
}
