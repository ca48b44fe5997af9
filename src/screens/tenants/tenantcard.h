#pragma once
// The tenant card of the tenants list, painted on the shared record card list: the avatar tinted
// in the tenant's colour, the name, the slug, the counts when the back end sent them, the colour
// dot and the edit and delete buttons (at the places the card list hit-tests). A tenant is read
// from the list only when its card is painted or measured.
#include "models/tenant.h"
#include "widgets/rowfacts.h"

#include <QStyledItemDelegate>

class RecordCardList;

class TenantCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int avatarSize = 44;
    static constexpr int dotSize = 14;

    explicit TenantCardDelegate(RecordCardList *list);

    void setTenants(TenantList tenants);
    const TenantList &tenants() const { return m_tenants; }
    // The tenant at `row` as its card shows it (see KeptRecords::shown), read once for as long as
    // its card is among the last ones asked for.
    const Tenant &tenantAt(int row) const { return m_read.get(m_tenants, row).cut(); }

    // The tenant colour of a card: the accent without a primary colour.
    static QColor tenantColor(const Tenant &tenant);
    // Where the parts of a card lie inside its box.
    static QRect avatarIn(const QRect &card);
    static QRect dotIn(const QRect &card);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Whether the card at `row` has the line of counts (what its height depends on), kept for
    // every row once read.
    bool hasCountsAt(int row) const;

    TenantList m_tenants;
    json::RecentlyShown<Tenant> m_read;
    RowFacts m_hasCounts;
};
