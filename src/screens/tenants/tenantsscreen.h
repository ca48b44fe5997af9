#pragma once
// The staff screen of the tenants: a header with "New Tenant" and the tenants as cards, each with
// its brand colour, counts, an edit and a delete button. A save in the form, a deletion that went
// through and a pull on the list reload the list; nothing else is reloaded from here.
#include "models/tenant.h"
#include "widgets/recordlistcycle.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class TenantCardDelegate;

class TenantsScreen : public QWidget {
    Q_OBJECT
public:
    explicit TenantsScreen(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QPushButton *newButton() const { return m_new; }
    RecordListArea *listArea() const { return m_area; }
    TenantCardDelegate *cardDelegate() const { return m_delegate; }
    // The tenants shown now, in order.
    const TenantList &tenants() const { return m_list.records(); }

    // The header's and the cards' actions.
    void newTenant();
    void editTenant(int row);
    void deleteTenant(int row);

private:
    RecordListCycle<Tenant, TenantList> m_list;
    QLabel *m_title;
    QPushButton *m_new;
    RecordListArea *m_area;
    TenantCardDelegate *m_delegate;
};
