#pragma once
// The staff screen of the agency's customers: a header with the search field, the tenant filter
// and "Add", and the list of customer cards for the current query and tenant. Every keystroke is
// a new key of the cached list; a save or a deletion reloads the current key only.
#include "models/customer.h"
#include "widgets/recordlistcycle.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class TenantFilter;

class CustomersScreen : public QWidget {
    Q_OBJECT
public:
    explicit CustomersScreen(QWidget *parent = nullptr);

    QString query() const { return m_key.query; }
    std::optional<qint64> tenantId() const { return m_key.tenantId; }
    QLineEdit *searchField() const { return m_search; }
    TenantFilter *tenantFilter() const { return m_filter; }
    QPushButton *addButton() const { return m_add; }
    RecordListArea *listArea() const { return m_area; }
    // The customers shown now (the current key's data), in order.
    const CustomerList &customers() const { return m_list.records(); }

    void setQuery(const QString &query);
    void setTenantFilter(std::optional<qint64> tenantId);
    // The card actions.
    void editCustomer(int row);
    void deleteCustomer(int row);
    void addCustomer();

private:
    void watchCurrent();

    RecordListCycle<Customer, CustomerList> m_list;
    recordlist::SearchKey m_key;
    QLineEdit *m_search;
    TenantFilter *m_filter;
    QPushButton *m_add;
    RecordListArea *m_area;
};
