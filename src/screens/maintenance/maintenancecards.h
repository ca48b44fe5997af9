#pragma once
// The painted card lists of the maintenance tabs: only the cards in view are drawn. An asset card
// holds a chip tile, the name with the kind's tag, the address, the counts and the tenant, and an
// edit and a delete button; a job card the title with the status tag, the priority, asset and
// assignee, the scheduled day and the "Edit" and "Delete" buttons. A job is read from the text it
// came in only when its card is painted or pressed; a card's height is the job's note. Assets
// are kept the same way.
#include "models/maintenance_asset.h"
#include "models/maintenance_job.h"

#include "widgets/zonedcardlist.h"

#include <QStyledItemDelegate>

// A list of painted cards with pressable zones; a press and release inside one zone reports it.
class MaintenanceCardList : public ZonedCardList {
    Q_OBJECT
public:
    enum Action { Status = 0, Edit = 1, Delete = 2 };
    static constexpr int sideMargin = 16;
    static constexpr int gap = 5;
    static constexpr int footerHeight = 100;
    static constexpr int padding = 12;

    explicit MaintenanceCardList(QWidget *parent = nullptr);
    // The card at `row` in viewport coordinates, and one of its zones (empty when it has none).
    QRect cardRect(int row) const;
    QRect zoneRect(int row, Action action) const;

    // What the delegate draws and measures.
    virtual int cardHeight(int row, int width) const = 0;
    virtual void paintCard(QPainter &p, const QRect &card, int row) const = 0;
    virtual QRect zoneIn(const QRect &card, int row, Action action) const = 0;

    QRect cardBox(int row) const override { return cardRect(row); }
    // Edit (Return or Space), the status, Delete (the Delete key).
    QList<KeyZone> keyZones(int row) const override;

Q_SIGNALS:
    void actionRequested(int row, int action);

private:
    int zoneAt(int row, const QPoint &pos) const override;
    void zoneClicked(int row, int zone) override { Q_EMIT actionRequested(row, zone); }
};

class AssetCardList : public MaintenanceCardList {
    Q_OBJECT
public:
    using MaintenanceCardList::MaintenanceCardList;
    void setAssets(MaintenanceAssetRows assets);
    const json::KeptRecords<MaintenanceAsset> &assets() const { return m_assets.records(); }
    // The texts of a card in order: name, kind tag, address (when present), counts, tenant line.
    static QStringList texts(const MaintenanceAsset &asset);

    int cardHeight(int row, int width) const override;
    void paintCard(QPainter &p, const QRect &card, int row) const override;
    QRect zoneIn(const QRect &card, int row, Action action) const override;
    qint64 cardId(int row) const override;
    QString cardText(int row) const override;

private:
    // The asset at `row` as its card shows it (a very long text cut), read once while among the
    // cards read last; valid until another row is asked for.
    const MaintenanceAsset &shownAt(int row) const { return m_read.get(m_assets.records(), row).cut(); }

    MaintenanceAssetRows m_assets;
    json::RecentlyShown<MaintenanceAsset> m_read;
};

class JobCardList : public MaintenanceCardList {
    Q_OBJECT
public:
    using MaintenanceCardList::MaintenanceCardList;
    void setJobs(MaintenanceJobRows jobs);
    const json::KeptRecords<MaintenanceJob> &jobs() const { return m_jobs.records(); }
    // The texts of a card in order: title, status tag, priority, asset name and assignee (when
    // present), the scheduled line (when present), "Edit", "Delete".
    static QStringList texts(const MaintenanceJob &job);
    // "Scheduled: " and the day without leading zeros, from the value's own calendar fields.
    static QString scheduledText(const iso8601::Instant &when);

    int cardHeight(int row, int width) const override;
    void paintCard(QPainter &p, const QRect &card, int row) const override;
    QRect zoneIn(const QRect &card, int row, Action action) const override;
    qint64 cardId(int row) const override;
    QString cardText(int row) const override;

private:
    // The job at `row` as its card shows it (a very long text cut), read once while among the
    // cards read last; valid until another row is asked for.
    const MaintenanceJob &shownAt(int row) const { return m_read.get(m_jobs.records(), row).cut(); }

    MaintenanceJobRows m_jobs;
    json::RecentlyShown<MaintenanceJob> m_read;
};

class MaintenanceCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MaintenanceCardDelegate(MaintenanceCardList *list);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    MaintenanceCardList *m_list;
};
