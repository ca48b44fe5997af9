#pragma once
// The maintained assets of a tenant as the back end's maintenance endpoints return them, with the
// asset kinds and their labels.
#include "platform/jsonnotes.h"

#include <QList>
#include <QString>
#include <optional>

// One value of a maintenance vocabulary and its label.
struct MaChoice {
    QString value;
    QString label;
};

struct MaTenantRef {
    qint64 id = 0;
    QString name;

    static MaTenantRef fromJson(const Json &map);
};

struct MaintenanceAsset {
    qint64 id = 0;
    QString name;
    QString type;
    std::optional<QString> url;
    std::optional<QString> repoUrl;
    std::optional<QString> notes;
    qint64 tenantId = 0;
    std::optional<MaTenantRef> tenant;
    qint64 jobCount = 0;
    qint64 planCount = 0;

    // Reads one asset, or throws TypeError / FormatError (also for a missing or unreadable
    // `createdAt`, which is checked and dropped).
    static MaintenanceAsset fromJson(const Json &map);
};

using MaintenanceAssetList = QList<MaintenanceAsset>;

// What the asset lists need of every asset at once, noted as the asset came: the lines its card
// has (which set the card's height), and its id, tenant and name for the pickers that list every
// asset. A very long name is cut (ended with "…"): a picker shows a line of it.
struct MaintenanceAssetNote {
    qint64 id = 0;
    qint64 tenantId = 0;
    QString name;
    bool url = false;
    bool tenant = false;

    static constexpr qsizetype nameLength = 500;
    // Read from the asset in `element` as MaintenanceAsset::fromJson reads it.
    static MaintenanceAssetNote of(const Json &element);
};

// The asset list as the maintenance screen keeps it: each asset as the text it came in, read when
// its card is shown or acted on, and its note.
using MaintenanceAssetRows = json::NotedRecords<MaintenanceAsset, MaintenanceAssetNote>;

namespace maintenance {

// The asset kinds in the order the asset form offers them.
const QList<MaChoice> &assetKinds();
// The label of a kind; the value itself when it has none.
QString assetKindLabel(const QString &type);
// The label of `value` among `choices`, else the value itself.
QString labelOf(const QList<MaChoice> &choices, const QString &value);

// A required or optional date-time member: text read as ISO-8601, else FormatError.
void checkTime(const Json &obj, std::string_view key, bool required);

} // namespace maintenance
