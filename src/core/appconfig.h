#pragma once
// The settings fixed at build time, handed to the application root as one value.
#include <QList>
#include <QString>

struct SocialLink {
    QString name;
    QString url;
};

struct ContactPerson {
    QString name;
    QString role;
    QString phone; // display form: "+39 333 123 4567"
    QString email;
    QString dial;  // dialling form: "+393331234567"

    // The dialling form of a display number: its plus sign and digits.
    static QString dialFrom(const QString &phone);
};

struct AppConfig {
    QString apiBaseUrl;           // back-end origin, no trailing slash
    QString siteBaseUrl;          // public web site origin (also the footer's site link)
    QString siteDomain;
    QString reviewUrl;            // public review page
    QList<SocialLink> socialLinks;
    QList<ContactPerson> contactPersons;
    QString activityWatchUrl;     // local ActivityWatch server
    QString activityWatchDownloadUrl;
    bool publicPagesClosed = true;

    // The values this program was built with.
    static AppConfig fromBuild();
};
