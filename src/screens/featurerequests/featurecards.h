#pragma once
// The painted cards of the feature requests: the title with the status chip at its right, the
// description in at most two lines, the wrapping row of project, tenant, author and date, and the
// status drop-down with the copy button. Fixed parts are placed first; every text is cut with "…"
// to the room it gets. Only the cards in view are painted.
#include "models/featurerequest.h"
#include "widgets/paintedrowlist.h"

#include <QHash>

class FeatureCardList : public PaintedRowList {
    Q_OBJECT
public:
    enum Zone { StatusMenu = 1, CopyTitle = 2 };

    struct MetaChip {
        QString name; // projectChip, tenantChip, authorChip or dateChip
        QString icon;
        QString text; // whole
        QString shown;
        QRect rect;
    };
    struct Parts {
        QRect title, chip, dropdown, copy, statusLabel;
        QString titleText, chipText, dropdownText;
        QColor color;
        QList<QRect> descriptionLines;
        QStringList description;
        QList<MetaChip> meta;
        int bottom = 0; // the card's height
    };

    explicit FeatureCardList(QWidget *parent = nullptr);
    void setRequests(FeatureRequestList requests);
    // The requests listed; each read whole when asked for (an action gets the whole record).
    const FeatureRequestList &requests() const { return m_requests; }
    // The request of `row` as its card shows it (long texts cut), read once while it is among
    // the cards read last.
    const FeatureRequest &shownRequest(int row) const;
    int rowOf(qint64 id) const;
    Parts parts(const QRect &box, const FeatureRequest &request) const;
    // The parts of a card as shown now (empty when the request is not in the list).
    std::optional<Parts> shownParts(qint64 id) const;
    // An invisible widget over the status drop-down of a row, for its menu to open beneath.
    QWidget *anchorFor(int row);

    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &p, const QRect &box, int row, bool hovered) const override;
    QList<PaintedRowList::Zone> zones(const QRect &box, int row) const override;
    QString rowToolTip(int row) const override;
    qint64 rowId(int row) const override { return shownRequest(row).id; }

private:
    FeatureRequestList m_requests;
    json::RecentlyShown<FeatureRequest> m_read;
    mutable QHash<int, int> m_heights;
    mutable int m_heightsWidth = -1;
    QWidget *m_anchor;
};
