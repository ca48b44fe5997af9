#pragma once
// The tenant card of the tenants list, painted on the shared record card list: the avatar tinted
// in the tenant's colour, the name, the slug, the counts when the back end sent them, the colour
// dot and the edit and delete buttons (at the places the card list hit-tests).
#include "models/tenant.h"

#include <QStyledItemDelegate>

class RecordCardList;

class TenantCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int avatarSize = 44;
    static constexpr int dotSize = 14;

    explicit TenantCardDelegate(RecordCardList *list);

    void setTenants(TenantList tenants) { m_tenants = std::move(tenants); }
    const TenantList &tenants() const { return m_tenants; }

    // The tenant colour of a card: the accent without a primary colour.
    static QColor tenantColor(const Tenant &tenant);
    // Where the parts of a card lie inside its box.
    static QRect avatarIn(const QRect &card);
    static QRect dotIn(const QRect &card);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TenantList m_tenants;
};
