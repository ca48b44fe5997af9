/*
 * Builds the program's fixed identity; the icon name is left empty, so no icon is named to the
 * facility.
 */
#include "core/notifications/notificationbackend.h"

AppIdentity AppIdentity::standard()
{
    return AppIdentity{
        QStringLiteral("Velgrun"),
        QStringLiteral("Velgrun.Desktop"),
        QStringLiteral("{6B0E4C52-8D57-4F4A-9C1E-3A7D2B95E1F0}"),
        QStringLiteral("velgrun"),
        QString(),
    };
}
