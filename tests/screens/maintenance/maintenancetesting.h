#pragma once
// What the maintenance screen tests share: the screen in a window against the back-end peer, and
// a user's pick in a drop-down (Qt's activated, as a click on an entry gives).
#include "core/theme/apptheme.h"
#include "platform/json.h"
#include "screens/maintenance/maintenancefields.h"
#include "screens/maintenance/maintenancescreen.h"
#include "support/screenfixture.h"

#include <QComboBox>
#include <QTest>
#include <memory>

namespace mtesting {

inline int indexOfText(QComboBox *combo, const QString &text)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return i;
    return -1;
}

// Picks the entry with `text` as the user would; false when there is none.
inline bool pick(QComboBox *combo, const QString &text)
{
    const int i = indexOfText(combo, text);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
    return true;
}

inline bool pick(MaintenancePicker *picker, const QString &text) { return pick(picker->combo(), text); }

inline QStringList itemTexts(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

inline Json bodyOf(const RecordedRequest &r) { return json::parse(r.body); }

// The keys of a JSON object in order.
inline QStringList keysOf(const Json &object)
{
    QStringList out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

} // namespace mtesting
