/*
 * Builds the program's fixed settings from values compiled in. It drops trailing slashes from the
 * three origins. It reads the social links and contact persons out of semicolon-separated texts.
 * Each contact's dialling number is taken as given or derived from the displayed phone.
 */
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

QString ContactPerson::dialFrom(const QString &phone)
{
    QString out;
    for (const QChar ch : phone)
        if ((ch >= u'0' && ch <= u'9') || (ch == u'+' && out.isEmpty()))
            out += ch;
    return out;
}

AppConfig AppConfig::fromBuild()
{
    AppConfig c;
    c.apiBaseUrl = withoutTrailingSlash(QStringLiteral(VELGRUN_API_BASE_URL));
    c.siteBaseUrl = withoutTrailingSlash(QStringLiteral(VELGRUN_SITE_BASE_URL));
    c.siteDomain = QStringLiteral(VELGRUN_SITE_DOMAIN);
    c.reviewUrl = QStringLiteral(VELGRUN_REVIEW_URL);
    // Empty items, as from ";;" or a trailing ";", are skipped.
    for (const QString &item : QStringLiteral(VELGRUN_SOCIAL_LINKS).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const auto eq = item.indexOf(QLatin1Char('='));
        // An item with no '=' or starting with one is skipped; only the first '=' splits, so
        // "x=a=b" gives the name "x" and the address "a=b".
        if (eq > 0)
            c.socialLinks.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
    }
    for (const QString &item : QStringLiteral(VELGRUN_CONTACT_PERSONS).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Missing fields read as empty through value(): the item "Anna" gives an empty role,
        // phone, e-mail and dialling number.
        const QStringList f = item.split(QLatin1Char('|'));
        // name|role|phone|email, and optionally |dialling number (else taken from the phone).
        const QString phone = f.value(2).trimmed();
        const QString dial = f.value(4).trimmed();
        c.contactPersons.append({f.value(0).trimmed(), f.value(1).trimmed(), phone, f.value(3).trimmed(),
                                 dial.isEmpty() ? ContactPerson::dialFrom(phone) : dial});
    }
    c.activityWatchUrl = withoutTrailingSlash(QStringLiteral(VELGRUN_ACTIVITYWATCH_URL));
    c.activityWatchDownloadUrl = QStringLiteral(VELGRUN_ACTIVITYWATCH_DOWNLOAD_URL);
    c.publicPagesClosed = VELGRUN_PUBLIC_PAGES_CLOSED != 0;
    return c;
}
