#pragma once
// The language of the public pages and their fixed copy, in Italian and English.
//
// The pages follow the system language: Italian for an Italian system (any region), English for
// every other. A text that is blank in the chosen language falls back to the other one.
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The system's primary locale, asked anew on every call. Tests replace it; an empty function
// restores the platform's.
using LocaleSource = std::function<QLocale()>;
namespace marketingcopy {

void setMarketingLocaleSource(LocaleSource source);

// "it" or "en".
QString marketingLang();
// The text of the current language, unchanged, unless it is blank after trimming; then the other
// one, unchanged even when blank too.
QString pickLang(const QString &it, const QString &en);

} // namespace marketingcopy

// The fixed copy of the public pages; every text is picked by language at each call.
struct Mk {
    Mk() = delete;
    static QString signIn();
    static QString reservedArea();
    static QString reviewCta();
    static QString magazineTagline();
    static QString featuredKicker();
    static QString feedTitle();
    static QString emptyFeed();
    static QString loadError();
    static QString retry();
    static QString minRead();
    static QString clientsKicker();
    static QString whoTrustsUs();
    static QString clientsDesc();
    static QString servicesKicker();
    static QString skillsTitle();
    static QString svcDevTitle();
    static QString svcDevSubtitle();
    static QString svcSecTitle();
    static QString svcSecSubtitle();
    static QString talkCta();
    static QString contactKicker();
    static QString contactTitle();
    static QString contactSubtitle();
    static QString contactHours();
    static QString fName();
    static QString fLastName();
    static QString fEmail();
    static QString fMessage();
    static QString fSend();
    static QString fSent();
    static QString fError();
    static QString fRequired();
    static QString fInvalidEmail();
    static QString footerExplore();
    static QString footerFollow();
    static QString footerRights();
    // Chosen by language alone, without the fallback.
    static QStringList skills();
    static QList<std::pair<QString, QString>> stats();
};
