#include "screens/suppliers/suppliersscreen.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/suppliers/supplierform.h"
#include "screens/suppliers/suppliers_data.h"
#include "widgets/confirmdialog.h"
#include "widgets/elidingcombobox.h"
#include "widgets/recordaction.h"
#include "widgets/recordlistarea.h"
#include "core/providers/ticket_providers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The header bar: a row on the page background with a one-pixel line under it.
class SuppliersHeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
    }
};

RecordCardData suppliersCardOf(const Supplier &c)
{
    RecordCardData card{c.id, c.name, {}};
    if (c.email)
        card.lines.append(*c.email);
    if (c.category)
        card.lines.append(*c.category);
    return card;
}

} // namespace

SuppliersScreen::SuppliersScreen(QWidget *parent) : QWidget(parent), m_container(Services::instance().container())
{
    setObjectName(QStringLiteral("suppliersScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#suppliersScreen { background-color: %1; }").arg(AppColors::css(AppColors::background)));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *header = new SuppliersHeaderBar(this);
    header->setObjectName(QStringLiteral("suppliersHeader"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 12);
    headerColumn->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    headerColumn->addLayout(row);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("suppliersSearch"));
    m_search->setStyleSheet(QStringLiteral("color: #ffffff;"));
    auto *searchFrame =
        new InputFrame(m_search, appInputDecoration(QStringLiteral("Search suppliers\u2026"),
                                                    new IconView(QStringLiteral("search"), AppColors::white(0.54), 20)));
    row->addWidget(searchFrame, 1);
    m_add = new QPushButton(QStringLiteral("Add"), header);
    m_add->setObjectName(QStringLiteral("addSupplier"));
    m_add->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 18));
    m_add->setIconSize(QSize(18, 18));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setAutoDefault(false);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 9px 16px;"
                                        " font-weight: 600; }")
                             .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary)));
    row->addWidget(m_add);
    m_filterLine = new QWidget(header);
    m_filterLine->setObjectName(QStringLiteral("suppliersFilterLine"));
    auto *filterRow = new QHBoxLayout(m_filterLine);
    filterRow->setContentsMargins(0, 10, 0, 0);
    m_filter = new ElidingComboBox(m_filterLine);
    m_filter->setObjectName(QStringLiteral("suppliersTenantFilter"));
    QFont ff;
    ff.setPixelSize(13);
    m_filter->setFont(ff);
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_filter->dress(QColor(Qt::white), AppColors::surface,
                    QStringLiteral(" QComboBox { background-color: %1; border: 1px solid %2; padding: 6px 10px; }")
                        .arg(AppColors::css(AppColors::inputFill), AppColors::css(AppColors::border)));
    filterRow->addWidget(m_filter, 0, Qt::AlignLeft);
    filterRow->addStretch(1);
    headerColumn->addWidget(m_filterLine);
    m_filterLine->hide();
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_filter->itemData(index);
        setTenantFilter(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    m_container.watch(tenantsProvider, this, [this](const state::AsyncValue<TenantOptionList> &v) {
        m_tenantChoices = v.hasData() && !v.hasError() ? v.value() : TenantOptionList{};
        m_filterLine->setVisible(v.hasData() && !v.hasError());
        fillFilter();
    });
    page->addWidget(header);

    m_area = new RecordListArea(QStringLiteral("No suppliers found"),
                                [] { return AppColors::withOpacity(AppColors::primaryLight, 0.12); }, this);
    m_area->setOnRefresh([this] { invalidateCurrent(); });
    page->addWidget(m_area, 1);

    connect(m_search, &QLineEdit::textChanged, this, &SuppliersScreen::setQuery);
    connect(m_add, &QPushButton::clicked, this, &SuppliersScreen::addSupplier);
    connect(m_area->cardList(), &RecordCardList::editRequested, this, &SuppliersScreen::editSupplier);
    connect(m_area->cardList(), &RecordCardList::deleteRequested, this, &SuppliersScreen::deleteSupplier);
    watchCurrent();
}

void SuppliersScreen::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    if (m_search->text() != query)
        m_search->setText(query);
    watchCurrent();
}

void SuppliersScreen::setTenantFilter(std::optional<qint64> tenantId)
{
    m_tenantId = tenantId;
    fillFilter();
    watchCurrent();
}

void SuppliersScreen::fillFilter()
{
    m_filter->clear();
    m_filter->addItem(QStringLiteral("All tenants"));
    for (const TenantOption &o : std::as_const(m_tenantChoices))
        m_filter->addItem(o.label, QVariant::fromValue(o.id));
    const int index = m_tenantId ? m_filter->findData(QVariant::fromValue(*m_tenantId)) : 0;
    m_filter->setCurrentIndex(std::max(0, index));
}

void SuppliersScreen::watchCurrent()
{
    m_sub.cancel();
    m_sub = m_container.watch(suppliersListProvider(SuppliersKey{m_query, m_tenantId}), this,
                              [this](const state::AsyncValue<SupplierList> &v) { render(v); });
}

void SuppliersScreen::render(const state::AsyncValue<SupplierList> &value)
{
    if (value.hasError()) {
        m_suppliers.clear();
        m_area->showError(errorText(value.error()));
        return;
    }
    if (!value.hasData()) {
        m_suppliers.clear();
        m_area->showLoading();
        return;
    }
    m_suppliers = value.value();
    QList<RecordCardData> cards;
    cards.reserve(m_suppliers.size());
    for (const Supplier &c : std::as_const(m_suppliers))
        cards.append(suppliersCardOf(c));
    m_area->showCards(std::move(cards));
}

void SuppliersScreen::invalidateCurrent()
{
    m_container.invalidate(suppliersListProvider(SuppliersKey{m_query, m_tenantId}));
}

void SuppliersScreen::addSupplier()
{
    async::spawn([this]() { return runForm(std::nullopt); });
}

void SuppliersScreen::editSupplier(int row)
{
    if (row < 0 || row >= m_suppliers.size())
        return;
    const Supplier supplier = m_suppliers[row];
    async::spawn([this, supplier]() { return runForm(supplier); });
}

void SuppliersScreen::deleteSupplier(int row)
{
    if (row < 0 || row >= m_suppliers.size())
        return;
    const Supplier supplier = m_suppliers[row];
    async::spawn([this, supplier]() { return runDelete(supplier); });
}

QCoro::Task<> SuppliersScreen::runForm(std::optional<Supplier> supplier)
{
    QPointer<SuppliersScreen> self(this);
    auto *form = new SupplierFormDialog(this, std::move(supplier));
    QCoro::Task<std::optional<bool>> asking = RecordFormDialog::ask(form);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true)
        co_return;
    invalidateCurrent();
}

QCoro::Task<> SuppliersScreen::runDelete(Supplier supplier)
{
    QPointer<SuppliersScreen> self(this);
    const qint64 id = supplier.id;
    const QString message = QStringLiteral("Delete \"%1\"?").arg(supplier.name);
    const ConfirmDialog::Options question = DeleteConfirmDialog::options(QStringLiteral("Delete Supplier"), message);
    QCoro::Task<bool> deleting = recordaction::confirmThenRun(
        this, question, [id] { return ApiClient::instance().deleteSupplier(id); });
    const bool deleted = co_await std::move(deleting);
    if (self && deleted)
        invalidateCurrent();
}
