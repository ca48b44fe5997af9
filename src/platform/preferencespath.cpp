// Where the preference file lives; apart from the store, since the program's entry asks for it
// (to lock the profile) before the rest of the program is there.
#include "platform/preferences.h"

#include <QDir>
#include <QStandardPaths>

QString PreferenceStore::defaultFilePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.velgrun");
    return dir + QStringLiteral("/preferences.json");
}
