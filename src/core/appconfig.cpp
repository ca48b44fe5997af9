#include "core/appconfig.h"

#include "buildconfig.h"

namespace {
QString withoutTrailingSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}
} // namespace

AppConfig AppConfig::fromBuild()
{
    AppConfig c;
    c.apiBaseUrl = withoutTrailingSlash(QStringLiteral(VELGRUN_API_BASE_URL));
    c.siteBaseUrl = withoutTrailingSlash(QStringLiteral(VELGRUN_SITE_BASE_URL));
    c.siteDomain = QStringLiteral(VELGRUN_SITE_DOMAIN);
    c.reviewUrl = QStringLiteral(VELGRUN_REVIEW_URL);
    for (const QString &item : QStringLiteral(VELGRUN_SOCIAL_LINKS).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const auto eq = item.indexOf(QLatin1Char('='));
        if (eq > 0)
            c.socialLinks.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
    }
    for (const QString &item : QStringLiteral(VELGRUN_CONTACT_PERSONS).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = item.split(QLatin1Char('|'));
        c.contactPersons.append({f.value(0).trimmed(), f.value(1).trimmed(), f.value(2).trimmed(), f.value(3).trimmed()});
    }
    c.activityWatchUrl = withoutTrailingSlash(QStringLiteral(VELGRUN_ACTIVITYWATCH_URL));
    c.activityWatchDownloadUrl = QStringLiteral(VELGRUN_ACTIVITYWATCH_DOWNLOAD_URL);
    c.publicPagesClosed = VELGRUN_PUBLIC_PAGES_CLOSED != 0;
    return c;
}
