/*
 * Gives every fixed text of the public pages in Italian or English, chosen anew at each call from
 * the language of a replaceable locale source. The source lives in a function-local static that
 * setMarketingLocaleSource overwrites. marketingLang reads that source, pickLang turns the
 * language into a choice between two texts with a fallback, and each Mk accessor hands its Italian
 * and English literals to pickLang through mkPick. Nothing is cached, so replacing the source
 * changes the very next text asked for.
 */
#include "models/marketingcopy.h"

namespace {
// Built on the first call, so the source exists before any accessor or setter touches it, whatever
// the order of static initialisation elsewhere; until something is set it holds an empty function.
LocaleSource &marketingLocaleSource()
{
    static LocaleSource source;
    return source;
}

// Turns the two UTF-16 literals into QStrings and leaves the choice, and the blank fallback, to
// pickLang; the Italian text always comes first.
QString mkPick(const char16_t *it, const char16_t *en)
{
    return marketingcopy::pickLang(QString::fromUtf16(it), QString::fromUtf16(en));
}
} // namespace

void marketingcopy::setMarketingLocaleSource(LocaleSource source) { marketingLocaleSource() = std::move(source); }

QString marketingcopy::marketingLang()
{
    const LocaleSource &source = marketingLocaleSource();
    // An empty source falls back to the system locale, which is how passing an empty function
    // restores the platform's.
    const QLocale locale = source ? source() : QLocale::system();
    // QLocale maps retired codes (for example "iw") to the current ones.
    const QString code = QLocale::languageToCode(locale.language()).toLower();
    // Only the language counts: an Italian locale of any region, such as it_CH, gives "it", while
    // German gives "de" here and so "en".
    return code == u"it" ? QStringLiteral("it") : QStringLiteral("en");
}

QString marketingcopy::pickLang(const QString &it, const QString &en)
{
    const bool italian = marketingcopy::marketingLang() == u"it";
    const QString &chosen = italian ? it : en;
    // Example: Italian chosen, it "  " and en "Retry": the trimmed Italian text is empty, so
    // "Retry" is returned; the check trims, but a text that passes is returned with its own
    // spaces.
    if (!chosen.trimmed().isEmpty())
        return chosen;
    return italian ? en : it;
}

QString Mk::signIn() { return mkPick(u"Accedi", u"Sign in"); }
QString Mk::reservedArea() { return mkPick(u"Area riservata", u"Reserved area"); }
QString Mk::reviewCta() { return mkPick(u"Lasciaci una recensione", u"Leave us a review"); }
QString Mk::magazineTagline()
{
    return mkPick(u"Storie di sviluppo, cloud e sicurezza, direttamente dal team.",
                  u"Stories on development, cloud and security, straight from the team.");
}
QString Mk::featuredKicker() { return mkPick(u"In evidenza", u"Featured"); }
QString Mk::feedTitle() { return mkPick(u"Ultimi articoli", u"Latest articles"); }
QString Mk::emptyFeed() { return mkPick(u"Nessun articolo per ora.", u"No articles yet."); }
QString Mk::loadError() { return mkPick(u"Impossibile caricare gli articoli", u"Could not load articles"); }
QString Mk::retry() { return mkPick(u"Riprova", u"Retry"); }
QString Mk::minRead() { return mkPick(u"min di lettura", u"min read"); }
QString Mk::clientsKicker() { return mkPick(u"Affidati", u"Trusted"); }
QString Mk::whoTrustsUs() { return mkPick(u"Chi si fida di noi", u"Who trusts us"); }
QString Mk::clientsDesc()
{
    return mkPick(u"Collaboriamo con team che vogliono rilasciare software audace e affidabile.",
                  u"We collaborate with teams that want to ship bold, reliable software.");
}
QString Mk::servicesKicker() { return mkPick(u"Cosa facciamo", u"What we do"); }
QString Mk::skillsTitle()
{
    return mkPick(u"Per il web e il software, siamo al tuo servizio.",
                  u"For web and software development, we are at your service.");
}
QString Mk::svcDevTitle() { return mkPick(u"Sviluppo Software", u"Software Development"); }
QString Mk::svcDevSubtitle() { return mkPick(u"Chiaro, veloce e pronto a crescere", u"Clear, fast, and ready to grow"); }
QString Mk::svcSecTitle() { return mkPick(u"Cybersecurity & Sistemistica", u"Cybersecurity & System Admin"); }
QString Mk::svcSecSubtitle()
{
    return mkPick(u"Sistemi sicuri, stabili e monitorati", u"Keep systems safe, stable, and monitored");
}
QString Mk::talkCta() { return mkPick(u"Parliamone", u"Let's talk"); }
QString Mk::contactKicker() { return mkPick(u"Contatto", u"Contact"); }
QString Mk::contactTitle()
{
    return mkPick(u"Hai bisogno di aiuto o vuoi parlare con noi?", u"Do you need help or want to talk with us?");
}
QString Mk::contactSubtitle()
{
    return mkPick(u"Compila il form oppure chiamaci. Rispondiamo entro 24 ore.",
                  u"Send the form or give us a call. We reply within 24 hours.");
}
// The hours and the time zone are the same in both texts; only the day names differ.
QString Mk::contactHours() { return mkPick(u"Lun-Ven, 09:00-18:00 CET", u"Mon-Fri, 09:00-18:00 CET"); }
QString Mk::fName() { return mkPick(u"Nome", u"First name"); }
QString Mk::fLastName() { return mkPick(u"Cognome", u"Last name"); }
// The two texts are equal, so this one reads the same in either language.
QString Mk::fEmail() { return mkPick(u"Email", u"Email"); }
QString Mk::fMessage() { return mkPick(u"Messaggio", u"Message"); }
QString Mk::fSend() { return mkPick(u"Invia messaggio", u"Send message"); }
QString Mk::fSent()
{
    return mkPick(u"Messaggio inviato. Ti ricontattiamo a breve.", u"Message sent. We will get back to you soon.");
}
QString Mk::fError() { return mkPick(u"Invio non riuscito. Riprova o chiamaci.", u"Sending failed. Try again or call us."); }
QString Mk::fRequired() { return mkPick(u"Compila tutti i campi.", u"Please fill in every field."); }
QString Mk::fInvalidEmail() { return mkPick(u"Inserisci un'email valida.", u"Enter a valid email."); }
QString Mk::footerExplore() { return mkPick(u"Esplora", u"Explore"); }
QString Mk::footerFollow() { return mkPick(u"Seguici", u"Follow"); }
QString Mk::footerRights()
{
    return mkPick(u"Dev con tecniche di alta qualità, con amore.", u"Dev with high-quality techniques, with love.");
}

QStringList Mk::skills()
{
    // Decided here by marketingLang directly, so a blank entry is not replaced from the other
    // language; both lists have six entries in the same order.
    if (marketingcopy::marketingLang() == u"it")
        return {QStringLiteral("Webapp Full Stack"), QStringLiteral("App native iOS/Android"),
                QStringLiteral("Wordpress & personalizzazioni"), QStringLiteral("Integrazioni CRM & ERP"),
                QStringLiteral("HaaS"), QStringLiteral("Integrazione API")};
    return {QStringLiteral("Full Stack Webapps"), QStringLiteral("Native iOS/Android Apps"),
            QStringLiteral("Wordpress & WP Customs"), QStringLiteral("CRM & ERP integrations"),
            QStringLiteral("HaaS"), QStringLiteral("API Integration")};
}

QList<std::pair<QString, QString>> Mk::stats()
{
    // Each pair is a figure, the same in both languages, then its label; both lists hold three
    // pairs in the same order.
    if (marketingcopy::marketingLang() == u"it")
        return {{QStringLiteral("10+"), QStringLiteral("Anni di esperienza")},
                {QStringLiteral("80+"), QStringLiteral("Progetti consegnati")},
                {QStringLiteral("7"), QStringLiteral("Settori")}};
    return {{QStringLiteral("10+"), QStringLiteral("Years experience")},
            {QStringLiteral("80+"), QStringLiteral("Projects delivered")},
            {QStringLiteral("7"), QStringLiteral("Sectors")}};
}
