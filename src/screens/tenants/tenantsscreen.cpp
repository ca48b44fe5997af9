#include "screens/tenants/tenantsscreen.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "screens/tenants/tenantcard.h"
#include "screens/tenants/tenantform.h"
#include "screens/tenants/tenants_data.h"
#include "widgets/confirmdialog.h"
#include "widgets/recordaction.h"
#include "widgets/recordlistarea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The header bar: a row on the page background with a one-pixel line under it.
class TenantsHeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
    }
};

} // namespace

TenantsScreen::TenantsScreen(QWidget *parent) : QWidget(parent), m_container(Services::instance().container())
{
    setObjectName(QStringLiteral("tenantsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tenantsScreen { background-color: %1; }").arg(AppColors::css(AppColors::background)));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *header = new TenantsHeaderBar(this);
    header->setObjectName(QStringLiteral("tenantsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    m_title = new QLabel(QStringLiteral("Tenants"), header);
    m_title->setObjectName(QStringLiteral("tenantsTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont tf = m_title->font();
    tf.setPixelSize(16);
    tf.setWeight(QFont::DemiBold);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    row->addWidget(m_title);
    row->addStretch(1);
    m_new = new QPushButton(QStringLiteral("New Tenant"), header);
    m_new->setObjectName(QStringLiteral("newTenant"));
    m_new->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 18));
    m_new->setIconSize(QSize(18, 18));
    m_new->setCursor(Qt::PointingHandCursor);
    m_new->setAutoDefault(false);
    m_new->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 9px 16px;"
                                        " font-weight: 600; }"
                                        "QPushButton:hover { background-color: %3; }")
                             .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary),
                                  AppColors::css(AppColors::primary.lighter(110))));
    row->addWidget(m_new);
    page->addWidget(header);

    m_area = new RecordListArea(QStringLiteral("No tenants"), [] { return AppColors::withOpacity(AppColors::primary, 0.12); },
                                this);
    m_delegate = new TenantCardDelegate(m_area->cardList());
    m_area->cardList()->setItemDelegate(m_delegate);
    // A pull reloads the list; the gesture ends at once and the cards stay until the new list lands.
    m_area->setOnRefresh([this] { invalidateList(); });
    page->addWidget(m_area, 1);

    connect(m_new, &QPushButton::clicked, this, &TenantsScreen::newTenant);
    connect(m_area->cardList(), &RecordCardList::editRequested, this, &TenantsScreen::editTenant);
    connect(m_area->cardList(), &RecordCardList::deleteRequested, this, &TenantsScreen::deleteTenant);
    m_sub = m_container.watch(tenantsListProvider, this, [this](const state::AsyncValue<TenantList> &v) { render(v); });
}

void TenantsScreen::render(const state::AsyncValue<TenantList> &value)
{
    if (value.hasError()) {
        m_tenants.clear();
        m_delegate->setTenants({});
        m_area->showError(errorText(value.error()));
        return;
    }
    if (!value.hasData()) {
        m_tenants.clear();
        m_delegate->setTenants({});
        m_area->showLoading();
        return;
    }
    m_tenants = value.value();
    m_delegate->setTenants(m_tenants);
    QList<RecordCardData> cards;
    cards.reserve(m_tenants.size());
    for (const Tenant &t : std::as_const(m_tenants))
        cards.append(RecordCardData{t.id, t.name, {t.url}});
    m_area->showCards(std::move(cards));
}

void TenantsScreen::invalidateList() { m_container.invalidate(tenantsListProvider); }

void TenantsScreen::newTenant()
{
    async::spawn([this]() { return runForm(std::nullopt); });
}

void TenantsScreen::editTenant(int row)
{
    if (row < 0 || row >= m_tenants.size())
        return;
    const Tenant tenant = m_tenants[row];
    async::spawn([this, tenant]() { return runForm(tenant); });
}

void TenantsScreen::deleteTenant(int row)
{
    if (row < 0 || row >= m_tenants.size())
        return;
    const Tenant tenant = m_tenants[row];
    async::spawn([this, tenant]() { return runDelete(tenant); });
}

QCoro::Task<> TenantsScreen::runForm(std::optional<Tenant> tenant)
{
    QPointer<TenantsScreen> self(this);
    auto *form = new TenantFormDialog(this, std::move(tenant));
    QCoro::Task<std::optional<bool>> asking = RecordFormDialog::ask(form);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true)
        co_return;
    invalidateList();
}

QCoro::Task<> TenantsScreen::runDelete(Tenant tenant)
{
    QPointer<TenantsScreen> self(this);
    const QString message = tenants::deleteMessage(tenant.name);
    const qint64 id = tenant.id;
    const ConfirmDialog::Options question = DeleteConfirmDialog::options(QStringLiteral("Delete Tenant"), message);
    // A failed deletion leaves the list as it is and says why; it never passes for a success.
    QCoro::Task<bool> deleting = recordaction::confirmThenRun(
        this, question, [id] { return ApiClient::instance().deleteTenant(id); });
    const bool deleted = co_await std::move(deleting);
    if (self && deleted)
        invalidateList();
}
