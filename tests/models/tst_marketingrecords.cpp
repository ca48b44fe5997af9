// The public site's language rule, copy, records and the small rules of its pages.
#include "models/blogpost.h"
#include "models/marketingcopy.h"
#include "screens/marketing/homescreen.h"
#include "widgets/marketingimage.h"
#include "widgets/ticketcard.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Installs a locale source that always answers the named locale; the lambda holds its own copy of
// the name, so the source stays valid after this call returns.
void useLocale(const QString &name)
{
    marketingcopy::setMarketingLocaleSource([name] { return QLocale(name); });
}
// Parses a C string literal through the same json::parse the records use, wrapping it in a
// QByteArray first.
Json parsed(const char *text) { return json::parse(QByteArray(text)); }
} // namespace

class TestMarketingRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and clears the source set by useLocale, so no test inherits
    // the locale of the one before it.
    void cleanup() { marketingcopy::setMarketingLocaleSource({}); }

    // Only Italian, whatever its region, gives "it"; every other locale in these rows, the C
    // locale included, gives "en".
    void languageFollowsTheSystem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("lang");
        QTest::newRow("Italian") << u"it_IT"_s << u"it"_s;
        QTest::newRow("Italian of Switzerland") << u"it_CH"_s << u"it"_s;
        QTest::newRow("German") << u"de_DE"_s << u"en"_s;
        QTest::newRow("French") << u"fr_FR"_s << u"en"_s;
        QTest::newRow("English") << u"en_GB"_s << u"en"_s;
        QTest::newRow("C") << u"C"_s << u"en"_s;
    }
    void languageFollowsTheSystem()
    {
        QFETCH(QString, locale);
        QFETCH(QString, lang);
        useLocale(locale);
        QCOMPARE(marketingcopy::marketingLang(), lang);
    }

    // Rows pin pickLang: the chosen language's text wins unless it is blank, where blank means
    // only spaces. Then the other text is returned as it is, even when it is blank too. No row's
    // text is trimmed.
    void pickLang_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("it");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Italian chosen") << u"it_IT"_s << u"Ciao"_s << u"Hello"_s << u"Ciao"_s;
        QTest::newRow("English chosen") << u"en_US"_s << u"Ciao"_s << u"Hello"_s << u"Hello"_s;
        QTest::newRow("blank Italian falls back") << u"it_IT"_s << u"  "_s << u"Hello"_s << u"Hello"_s;
        QTest::newRow("both blank give the other unchanged") << u"it_IT"_s << u" "_s << u"   "_s << u"   "_s;
        QTest::newRow("spaces kept") << u"en_US"_s << u"Ciao"_s << u" Hello "_s << u" Hello "_s;
    }
    void pickLang()
    {
        QFETCH(QString, locale);
        QFETCH(QString, it);
        QFETCH(QString, en);
        QFETCH(QString, shown);
        useLocale(locale);
        QCOMPARE(marketingcopy::pickLang(it, en), shown);
    }

    // The same accessors change their text with the locale at call time: Italian copy under it_IT,
    // and English under de_DE since German falls to English. Some labels, such as the email field,
    // read the same in both.
    void copyFollowsTheLanguage()
    {
        useLocale(u"it_IT"_s);
        QCOMPARE(Mk::signIn(), u"Accedi"_s);
        QCOMPARE(Mk::fEmail(), u"Email"_s);
        QCOMPARE(Mk::contactHours(), u"Lun-Ven, 09:00-18:00 CET"_s);
        QCOMPARE(Mk::skills().first(), u"Webapp Full Stack"_s);
        QCOMPARE(Mk::stats().at(1).second, u"Progetti consegnati"_s);
        useLocale(u"de_DE"_s);
        QCOMPARE(Mk::signIn(), u"Sign in"_s);
        QCOMPARE(Mk::fEmail(), u"Email"_s);
        QCOMPARE(Mk::fInvalidEmail(), u"Enter a valid email."_s);
        // The English skills list holds six entries, and stats pairs carry their label in second.
        QCOMPARE(Mk::skills().size(), 6);
        QCOMPARE(Mk::stats().at(0).second, u"Years experience"_s);
    }

    void blogPostRecord()
    {
        useLocale(u"en_US"_s);
        // The English title is a single space, so title falls back to the Italian one.
        // coverImageEn is blank, so the common coverImage is used. The tags mix a text, a null and
        // a number.
        const BlogPost p = BlogPost::fromJson(parsed(R"({"slug":"a","titleIt":"Titolo","titleEn":" ",
            "excerptIt":"x","excerptEn":"y","coverImage":"c.png","coverImageEn":"  ","tags":["A",null,3],
            "readingTimeMin":12.9,"publishedAt":"2024-05-01T00:30:00+02:00","author":{"email":"e"}})"));
        QCOMPARE(p.slug, u"a"_s);
        QCOMPARE(p.title(), u"Titolo"_s); // blank English falls back
        QCOMPARE(p.excerpt(), u"y"_s);
        QCOMPARE(p.cover(), std::optional<QString>(u"c.png"_s)); // blank English cover, common one
        // Each tag element becomes text, null as "null" and 3 as "3", instead of failing the
        // record.
        QCOMPARE(p.tags, QStringList({u"A"_s, u"null"_s, u"3"_s}));
        // 12.9 minutes is cut to 12, not rounded to 13.
        QCOMPARE(p.readingTimeMin, 12);
        // 00:30 at +02:00 is 22:30 UTC on the day before, so the shown day is 2024-04-30.
        QCOMPARE(p.publishedDateText(), u"2024-04-30"_s); // held in UTC
        useLocale(u"it_IT"_s);
        QCOMPARE(p.cover(), std::optional<QString>(u"c.png"_s)); // no Italian cover: the common one
    }

    // Rows show that readingTimeMin reads only JSON numbers, cut toward zero and clamped to the
    // int range, while text and booleans give 0. publishedAt keeps a zoneless date-time on its
    // written day and reads the number 20240501 as 2024-05-01. It gives no date for unreadable
    // text or a bare year.
    void blogPostValues_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("date");
        QTest::newRow("numeric text reads 0") << uR"({"readingTimeMin":"7"})"_s << 0 << QString();
        QTest::newRow("negative cut toward zero") << uR"({"readingTimeMin":-4.7})"_s << -4 << QString();
        QTest::newRow("huge clamped") << uR"({"readingTimeMin":1e300})"_s << std::numeric_limits<int>::max() << QString();
        QTest::newRow("boolean") << uR"({"readingTimeMin":true})"_s << 0 << QString();
        QTest::newRow("local date-time") << uR"({"publishedAt":"2024-05-01T00:30:00"})"_s << 0 << u"2024-05-01"_s;
        QTest::newRow("bad date") << uR"({"publishedAt":"soon"})"_s << 0 << QString();
        QTest::newRow("eight-digit number") << uR"({"publishedAt":20240501})"_s << 0 << u"2024-05-01"_s;
        QTest::newRow("bare year") << uR"({"publishedAt":2024})"_s << 0 << QString();
    }
    void blogPostValues()
    {
        QFETCH(QString, json);
        QFETCH(int, minutes);
        QFETCH(QString, date);
        // Every other field is absent, so each row checks one value against the defaults: 0
        // minutes and no date.
        const BlogPost p = BlogPost::fromJson(json::parse(json));
        QCOMPARE(p.readingTimeMin, minutes);
        QCOMPARE(p.publishedDateText(), date);
    }

    // A field of the wrong JSON kind throws TypeError instead of being read as absent.
    void wrongTypesFailTheRecord_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("cover a number") << uR"({"coverImage":5})"_s;
        QTest::newRow("tags a text") << uR"({"tags":"a,b"})"_s;
        QTest::newRow("Italian cover a list") << uR"({"coverImageIt":[]})"_s;
    }
    void wrongTypesFailTheRecord()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(TypeError, BlogPost::fromJson(json::parse(json)));
    }

    // A top-level value that is not an object, here null or a list, gives a default BlogPost
    // instead of throwing.
    void notAnObjectIsAnEmptyArticle()
    {
        for (const char *text : {"null", "[1,2]"}) {
            const BlogPost p = BlogPost::fromJson(parsed(text));
            QVERIFY(p.title().isEmpty() && p.tags.isEmpty() && !p.publishedAt && !p.cover() && p.readingTimeMin == 0);
        }
    }

    void customerRecord()
    {
        // A numeric id is turned into the text "7", a blank logoUrl is held as absent, and a null
        // website is accepted.
        const MarketingCustomer c = MarketingCustomer::fromJson(parsed(R"({"id":7,"name":"Acme","logoUrl":"  ","website":null})"));
        QCOMPARE(c.id, u"7"_s);
        QVERIFY(!c.logoUrl);
        // A logoUrl that is a number, or a website that is an object, fails the record.
        QVERIFY_THROWS_EXCEPTION(TypeError, MarketingCustomer::fromJson(parsed(R"({"id":1,"logoUrl":3})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, MarketingCustomer::fromJson(parsed(R"({"id":1,"website":{}})")));
        // A null name reads as a null QString, not as a failure.
        QCOMPARE(MarketingCustomer::fromJson(parsed(R"({"name":null})")).name, QString());
    }

    // Rows expect isSvg to judge only the path's extension, ignoring case. A query string is
    // ignored both when it follows .svg and when it alone mentions .svg. A bare "svg" with no dot
    // does not count.
    void svgAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("svg");
        QTest::newRow("plain") << u"https://x.test/a.svg"_s << true;
        QTest::newRow("capitals and query") << u"https://x.test/A.SVG?v=2"_s << true;
        QTest::newRow("svg.png") << u"https://x.test/a.svg.png"_s << false;
        QTest::newRow("short") << u"svg"_s << false;
        QTest::newRow("query mentions svg") << u"https://x.test/a.png?f=.svg"_s << false;
    }
    void svgAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, svg);
        QCOMPARE(MarketingImage::isSvg(url), svg);
    }

    // msAgo is how far before now the moment lies, and a negative value is a future moment that
    // still reads "a moment ago". The boundaries shown: 44.9 s is still a moment and 45 s is a
    // minute. 50 minutes is about an hour and 46 hours is a day. 100 days is 3 months, and 913
    // days, about 2.5 years, rounds to 3 years.
    void relativePhrases_data()
    {
        QTest::addColumn<qint64>("msAgo");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("future") << qint64(-30000) << u"a moment ago"_s;
        QTest::newRow("44.9 s") << qint64(44900) << u"a moment ago"_s;
        QTest::newRow("45 s") << qint64(45000) << u"a minute ago"_s;
        QTest::newRow("50 min") << qint64(50 * 60000) << u"about an hour ago"_s;
        QTest::newRow("46 h") << qint64(46LL * 3600000) << u"a day ago"_s;
        QTest::newRow("100 days") << qint64(100LL * 86400000) << u"3 months ago"_s;
        QTest::newRow("2.5 years") << qint64(913LL * 86400000) << u"3 years ago"_s;
    }
    void relativePhrases()
    {
        QFETCH(qint64, msAgo);
        QFETCH(QString, phrase);
        // A fixed now keeps the phrase independent of when the test runs; the moment compared is
        // now minus msAgo.
        const QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(ticketcard::relativeTimeText(now.addMSecs(-msAgo), now), phrase);
    }

    // A default BlogPost with only minutes set yields just the minutes entry. The compact form
    // drops "read", and zero minutes gives no entry at all.
    void metaRows()
    {
        useLocale(u"en_US"_s);
        BlogPost p;
        p.readingTimeMin = 7;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(marketing::metaRowTexts(p, true, now), QStringList{u"· 7 min"_s});
        QCOMPARE(marketing::metaRowTexts(p, false, now), QStringList{u"· 7 min read"_s});
        p.readingTimeMin = 0;
        QVERIFY(marketing::metaRowTexts(p, false, now).isEmpty());
    }

    // Rows pin the marquee period for each client count: it grows with the count and is capped at
    // 60000 for 30 clients.
    void marqueePeriods_data()
    {
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("period");
        QTest::newRow("1") << 1 << 6000;
        QTest::newRow("2") << 2 << 7882;
        QTest::newRow("12") << 12 << 47294;
        QTest::newRow("30 capped") << 30 << 60000;
    }
    void marqueePeriods()
    {
        QFETCH(int, clients);
        QFETCH(int, period);
        QCOMPARE(marketing::LogoMarquee::periodFor(clients), period);
    }

    // initialOf returns the first whole character upper-cased. A precomposed accent is upper-cased
    // with its letter, and a letter followed by a separate combining accent keeps the accent. An
    // emoji made of two UTF-16 units stays intact, and an empty name gives "?".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("plain") << u"acme"_s << u"A"_s;
        QTest::newRow("accented") << u"ágora"_s << u"Á"_s;
        QTest::newRow("decomposed accent stays whole") << u"a\u0301gora"_s << u"A\u0301"_s;
        QTest::newRow("emoji") << u"\U0001F680 Rocket"_s << u"\U0001F680"_s;
        QTest::newRow("empty") << QString() << u"?"_s;
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(marketing::LogoMarquee::initialOf(name), initial);
    }
};

QTEST_MAIN(TestMarketingRecords)
#include "tst_marketingrecords.moc"
