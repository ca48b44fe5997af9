#pragma once
// The staff screen of the agency's suppliers: a header with the search field, the tenant filter
// and "Add", and the list of supplier cards for the current query and tenant. Every keystroke is
// a new key of the cached list; a save or a deletion reloads the current key only.
#include "models/supplier.h"
#include "models/tenantoption.h"
#include "widgets/elidingcombobox.h"
#include "widgets/recordlistcycle.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

class SuppliersScreen : public QWidget {
    Q_OBJECT
public:
    explicit SuppliersScreen(QWidget *parent = nullptr);

    QString query() const { return m_key.query; }
    std::optional<qint64> tenantId() const { return m_key.tenantId; }
    QLineEdit *searchField() const { return m_search; }
    // The header's tenant filter and its line (hidden while the choices load or failed).
    ElidingComboBox *tenantFilter() const { return m_filter; }
    QWidget *tenantFilterLine() const { return m_filterLine; }
    QPushButton *addButton() const { return m_add; }
    RecordListArea *listArea() const { return m_area; }
    // The suppliers shown now (the current key's data), in order.
    const SupplierList &suppliers() const { return m_list.records(); }

    void setQuery(const QString &query);
    void setTenantFilter(std::optional<qint64> tenantId);
    // The card actions.
    void editSupplier(int row);
    void deleteSupplier(int row);
    void addSupplier();

private:
    void watchCurrent();
    void fillFilter();

    RecordListCycle<Supplier, SupplierList> m_list;
    recordlist::SearchKey m_key;
    QLineEdit *m_search;
    ElidingComboBox *m_filter;
    QWidget *m_filterLine;
    TenantOptionList m_tenantChoices;
    QPushButton *m_add;
    RecordListArea *m_area;
};
