// The colour rules of the tenants screen: the card colour read in base 16 with its lowest 32 bits,
// the swatch's six digits, the value sent for a colour field, the picker's text, the request body
// and the texts built from a tenant.
#include "core/theme/appcolors.h"
#include "screens/tenants/tenantsdata.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTenantColors : public QObject {
    Q_OBJECT

    QColor m_savedAccent;

private Q_SLOTS:
    // Saves the application accent and swaps in a fixed value before every test. The rows that
    // expect the fallback colour then compare against one known number, whatever theme was active.
    void init()
    {
        m_savedAccent = AppColors::primary;
        AppColors::primary = QColor::fromRgba(0xFF4ED8F0u);
    }
    // Puts the saved accent back, so later tests see the accent they started with.
    void cleanup() { AppColors::primary = m_savedAccent; }

    // Each row pairs a text with the ARGB value hexColor must return. Every hash is dropped first.
    // Eight digits are read with the alpha first, and six digits come out opaque. Any text that is
    // not bare base-16 digits once the hashes are gone gives the accent.
    void hexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("argb");
        // Same value that init installs as the accent. Every row whose text is rejected expects
        // it.
        const quint32 accent = 0xFF4ED8F0u;
        QTest::newRow("hash and six") << u"#6366f1"_s << 0xFF6366F1u;
        QTest::newRow("six alone") << u"6366f1"_s << 0xFF6366F1u;
        QTest::newRow("upper case") << u"#ABCDEF"_s << 0xFFABCDEFu;
        // Hashes are removed wherever they stand, not only at the front: "#63#66#f1" is read as
        // 6366f1.
        QTest::newRow("every hash removed") << u"#63#66#f1"_s << 0xFF6366F1u;
        QTest::newRow("eight digits: alpha first") << u"#80ef4444"_s << 0x80EF4444u;
        QTest::newRow("eight digits transparent") << u"00ffffff"_s << 0x00FFFFFFu;
        // The three-digit form is read as its own number and gets no opaque alpha, unlike the
        // six-digit rows.
        QTest::newRow("three digits") << u"#fff"_s << 0x000FFFFFu;
        // Too many digits are not rejected. Only the lowest 32 bits survive: "123456789abc" keeps
        // "56789abc", which gives 0x56789ABC.
        QTest::newRow("long: lowest 32 bits") << u"#123456789abc"_s << 0x56789ABCu;
        QTest::newRow("hash alone") << u"#"_s << 0x000000FFu;
        QTest::newRow("a colour word") << u"red"_s << accent;
        // Surrounding blanks are not trimmed here, so " #6366f1" falls back to the accent.
        // tryHexColor accepts the same text.
        QTest::newRow("blank before") << u" #6366f1"_s << accent;
        QTest::newRow("blank after") << u"#6366f1 "_s << accent;
        QTest::newRow("blank inside") << u"#63 66f1"_s << accent;
        // A sign, a 0x prefix and non-Latin digits are all rejected rather than read as a number.
        QTest::newRow("a sign") << u"+6366f1"_s << accent;
        QTest::newRow("minus") << u"-1"_s << accent;
        QTest::newRow("0x prefix") << u"0x6366f1"_s << accent;
        QTest::newRow("non-latin digit") << QString::fromUtf8("\xD9\xA1\xD9\xA2\xD9\xA3") << accent;
    }
    void hexColor()
    {
        QFETCH(QString, text);
        QFETCH(quint32, argb);
        // Compares through rgba(), so the alpha byte is checked along with the colour digits.
        QCOMPARE(tenants::hexColor(text).rgba(), argb);
    }

    // tryHexColor names a colour only when six hex digits remain after trimming the outer blanks
    // and dropping every hash. Unlike hexColor, it rejects three and eight digits.
    void tryHexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("named");
        QTest::newRow("hash") << u"#6366f1"_s << true;
        QTest::newRow("no hash") << u"6366f1"_s << true;
        QTest::newRow("two hashes") << u"##6366f1"_s << true;
        QTest::newRow("blanks around") << u"  #6366F1  "_s << true;
        QTest::newRow("hash in the middle") << u"636#6f1"_s << true;
        QTest::newRow("three digits") << u"#fff"_s << false;
        QTest::newRow("not hex") << u"12345g"_s << false;
        QTest::newRow("a sign") << u"+12345"_s << false;
        QTest::newRow("blank inside") << u"636 6f1"_s << false;
        QTest::newRow("eight digits") << u"#ff6366f1"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("a word") << u"purple"_s << false;
    }
    void tryHexColor()
    {
        QFETCH(QString, text);
        QFETCH(bool, named);
        const std::optional<QColor> c = tenants::tryHexColor(text);
        QCOMPARE(c.has_value(), named);
        // Every accepted row decodes to the same opaque value, so one constant checks them all.
        if (named)
            QCOMPARE(c->rgba(), 0xFF6366F1u);
    }

    // cleanHex trims the text, gives null when nothing is left, and adds a hash only when one is
    // missing. It never checks that the rest is hex. Example: " # 1 " trims to "# 1", which
    // already starts with a hash, so it is sent unchanged.
    void cleanHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << QString() << u"null"_s;
        QTest::newRow("blanks") << u"   "_s << u"null"_s;
        QTest::newRow("hash kept") << u"#6366f1"_s << u"\"#6366f1\""_s;
        QTest::newRow("upper case, no hash") << u"ABCDEF"_s << u"\"#ABCDEF\""_s;
        QTest::newRow("trimmed") << u"  #abc123 "_s << u"\"#abc123\""_s;
        QTest::newRow("a word") << u"red"_s << u"\"#red\""_s;
        QTest::newRow("two hashes kept") << u"##1"_s << u"\"##1\""_s;
        QTest::newRow("blank after the hash kept") << u" # 1 "_s << u"\"# 1\""_s;
    }
    void cleanHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        // Dumping to JSON text tells a null apart from a string and shows the quotes actually
        // sent.
        QCOMPARE(json::dump(tenants::cleanHex(text)), sent);
    }

    // colorToHex writes a hash and six lower-case digits, zero-padded, and drops the alpha:
    // 0x80ABCDEF becomes "#abcdef".
    void colorToHex_data()
    {
        QTest::addColumn<quint32>("argb");
        QTest::addColumn<QString>("text");
        QTest::newRow("indigo") << 0xFF6366F1u << u"#6366f1"_s;
        QTest::newRow("black") << 0xFF000000u << u"#000000"_s;
        QTest::newRow("white") << 0xFFFFFFFFu << u"#ffffff"_s;
        QTest::newRow("leading zeros") << 0xFF00000Au << u"#00000a"_s;
        QTest::newRow("alpha dropped") << 0x80ABCDEFu << u"#abcdef"_s;
    }
    void colorToHex()
    {
        QFETCH(quint32, argb);
        QFETCH(QString, text);
        QCOMPARE(tenants::colorToHex(QColor::fromRgba(argb)), text);
    }

    // The token order is fixed. The request body and the form's colour fields follow this order,
    // as the body test and the form tests check by index.
    void tokensInOrder()
    {
        QStringList keys, labels, hints;
        for (const tenants::ColorToken &t : tenants::colorTokens) {
            keys << QString::fromLatin1(t.key);
            labels << QString::fromLatin1(t.label);
            hints << QString::fromLatin1(t.hint);
        }
        QCOMPARE(keys, (QStringList{u"primaryColor"_s, u"secondaryColor"_s, u"backgroundColor"_s, u"surfaceColor"_s,
                                    u"sidebarTextColor"_s, u"contentBgColor"_s, u"textColor"_s}));
        QCOMPARE(labels, (QStringList{u"Primary color"_s, u"Secondary color"_s, u"Background color"_s, u"Surface color"_s,
                                      u"Sidebar text color"_s, u"Content background"_s, u"Text color"_s}));
        // These hints are the same strings the form shows in its empty colour fields.
        QCOMPARE(hints, (QStringList{u"#6366f1"_s, u"#8b5cf6"_s, u"#08080a"_s, u"#111115"_s, u"#f1f0f5"_s, u"#0c0c0f"_s,
                                     u"#f1f0f5"_s}));
    }

    // The colours are given in token order. The body keeps name, url and logoUrl first and then
    // the seven colour keys, each passed through the cleanHex rule.
    void bodyKeepsEveryKeyInOrder()
    {
        tenants::TenantFormInput in;
        in.name = u"  Acme "_s;
        in.url = u" acme "_s;
        in.logoUrl = u"   "_s;
        // The last entry, a lone "#", is not blank, so it is sent as "#" even though it names no
        // colour.
        in.colors = {u"ABCDEF"_s, u" #8b5cf6 "_s, u"red"_s, QString(), u"  "_s, u"#0C0C0F"_s, u"#"_s};
        QCOMPARE(json::dump(tenants::tenantBody(in)),
                 uR"({"name":"Acme","url":"acme","logoUrl":null,"primaryColor":"#ABCDEF","secondaryColor":"#8b5cf6","backgroundColor":"#red","surfaceColor":null,"sidebarTextColor":null,"contentBgColor":"#0C0C0F","textColor":"#"})"_s);
        // A logo that is not blank is trimmed and sent as a string instead of null.
        in.logoUrl = u" https://x.test/l.png "_s;
        QCOMPARE(json::str(u"https://x.test/l.png"_s), tenants::tenantBody(in)["logoUrl"]);
    }

    void textsOfATenant()
    {
        // Zero counts are still written out, joined by bullets.
        QCOMPARE(tenants::countsLine(TenantCounts{3, 0, 0}), u"3 users \u2022 0 tickets \u2022 0 projects"_s);
        QCOMPARE(tenants::deleteMessage(u"Acme S.r.l."_s), u"Delete \"Acme S.r.l.\"? All associated data will be removed."_s);
        // The name is quoted as given: "%1" is not substituted and the markup is not escaped.
        QCOMPARE(tenants::deleteMessage(u"%1 & <b>"_s), u"Delete \"%1 & <b>\"? All associated data will be removed."_s);
    }
};

QTEST_MAIN(TestTenantColors)
#include "tst_tenantcolors.moc"
