#include "screens/customers/customersscreen.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/customers/customerform.h"
#include "screens/customers/customers_data.h"
#include "widgets/confirmdialog.h"
#include "widgets/recordaction.h"
#include "widgets/recordlistarea.h"
#include "widgets/tenantfilter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The header bar: a row on the page background with a one-pixel line under it.
class CustomersHeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
    }
};

RecordCardData customersCardOf(const Customer &c)
{
    RecordCardData card{c.id, c.name, {}};
    if (c.email)
        card.lines.append(*c.email);
    if (c.location)
        card.lines.append(*c.location);
    return card;
}

} // namespace

CustomersScreen::CustomersScreen(QWidget *parent) : QWidget(parent), m_container(Services::instance().container())
{
    setObjectName(QStringLiteral("customersScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#customersScreen { background-color: %1; }").arg(AppColors::css(AppColors::background)));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *header = new CustomersHeaderBar(this);
    header->setObjectName(QStringLiteral("customersHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("customersSearch"));
    m_search->setStyleSheet(QStringLiteral("color: #ffffff;"));
    auto *searchFrame =
        new InputFrame(m_search, appInputDecoration(QStringLiteral("Search customers\u2026"),
                                                    new IconView(QStringLiteral("search"), AppColors::white(0.54), 20)));
    row->addWidget(searchFrame, 1);
    m_filter = new TenantFilter({}, header);
    m_filter->watchTenants(m_container);
    m_filter->setOnChanged([this](std::optional<qint64> id) { setTenantFilter(id); });
    row->addWidget(m_filter);
    m_add = new QPushButton(QStringLiteral("Add"), header);
    m_add->setObjectName(QStringLiteral("addCustomer"));
    m_add->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 18));
    m_add->setIconSize(QSize(18, 18));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setAutoDefault(false);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 9px 16px;"
                                        " font-weight: 600; }")
                             .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary)));
    row->addWidget(m_add);
    page->addWidget(header);

    m_area = new RecordListArea(QStringLiteral("No customers found"),
                                [] { return AppColors::withOpacity(AppColors::primary, 0.12); }, this);
    m_area->setOnRefresh([this] { invalidateCurrent(); });
    page->addWidget(m_area, 1);

    connect(m_search, &QLineEdit::textChanged, this, &CustomersScreen::setQuery);
    connect(m_add, &QPushButton::clicked, this, &CustomersScreen::addCustomer);
    connect(m_area->cardList(), &RecordCardList::editRequested, this, &CustomersScreen::editCustomer);
    connect(m_area->cardList(), &RecordCardList::deleteRequested, this, &CustomersScreen::deleteCustomer);
    watchCurrent();
}

void CustomersScreen::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    if (m_search->text() != query)
        m_search->setText(query);
    watchCurrent();
}

void CustomersScreen::setTenantFilter(std::optional<qint64> tenantId)
{
    m_tenantId = tenantId;
    m_filter->setValue(tenantId);
    watchCurrent();
}

void CustomersScreen::watchCurrent()
{
    m_sub.cancel();
    m_sub = m_container.watch(customersListProvider(CustomersKey{m_query, m_tenantId}), this,
                              [this](const state::AsyncValue<CustomerList> &v) { render(v); });
}

void CustomersScreen::render(const state::AsyncValue<CustomerList> &value)
{
    if (value.hasError()) {
        m_customers.clear();
        m_area->showError(errorText(value.error()));
        return;
    }
    if (!value.hasData()) {
        m_customers.clear();
        m_area->showLoading();
        return;
    }
    m_customers = value.value();
    QList<RecordCardData> cards;
    cards.reserve(m_customers.size());
    for (const Customer &c : std::as_const(m_customers))
        cards.append(customersCardOf(c));
    m_area->showCards(std::move(cards));
}

void CustomersScreen::invalidateCurrent()
{
    m_container.invalidate(customersListProvider(CustomersKey{m_query, m_tenantId}));
}

void CustomersScreen::addCustomer()
{
    async::spawn([this]() { return runForm(std::nullopt); });
}

void CustomersScreen::editCustomer(int row)
{
    if (row < 0 || row >= m_customers.size())
        return;
    const Customer customer = m_customers[row];
    async::spawn([this, customer]() { return runForm(customer); });
}

void CustomersScreen::deleteCustomer(int row)
{
    if (row < 0 || row >= m_customers.size())
        return;
    const Customer customer = m_customers[row];
    async::spawn([this, customer]() { return runDelete(customer); });
}

QCoro::Task<> CustomersScreen::runForm(std::optional<Customer> customer)
{
    QPointer<CustomersScreen> self(this);
    auto *form = new CustomerFormDialog(this, std::move(customer));
    QCoro::Task<std::optional<bool>> asking = RecordFormDialog::ask(form);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true)
        co_return;
    invalidateCurrent();
}

QCoro::Task<> CustomersScreen::runDelete(Customer customer)
{
    QPointer<CustomersScreen> self(this);
    const qint64 id = customer.id;
    const QString message = QStringLiteral("Delete \"%1\"? This cannot be undone.").arg(customer.name);
    const ConfirmDialog::Options question = DeleteConfirmDialog::options(QStringLiteral("Delete Customer"), message);
    QCoro::Task<bool> deleting = recordaction::confirmThenRun(
        this, question, [id] { return ApiClient::instance().deleteCustomer(id); });
    const bool deleted = co_await std::move(deleting);
    if (self && deleted)
        invalidateCurrent();
}
