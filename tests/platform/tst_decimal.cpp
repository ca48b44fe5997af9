// The strict decimal reader over texts and JSON values.
#include "platform/decimal.h"

#include <QTest>
#include <limits>

class TestDecimal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Blanks around the number are trimmed and text keeps the trimmed spelling as written ("+3",
    // "1.5e3", ".5", "5."); commas, hex, inner blanks, words for nan or infinity, non-ASCII
    // digits, a bare exponent and empty or blank input give no result.
    void texts_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QStringLiteral("10") << true << 10.0 << QStringLiteral("10");
        QTest::newRow("blanks around") << QStringLiteral("  12.5 ") << true << 12.5 << QStringLiteral("12.5");
        QTest::newRow("sign") << QStringLiteral("-0.25") << true << -0.25 << QStringLiteral("-0.25");
        QTest::newRow("plus") << QStringLiteral("+3") << true << 3.0 << QStringLiteral("+3");
        QTest::newRow("exponent") << QStringLiteral("1.5e3") << true << 1500.0 << QStringLiteral("1.5e3");
        QTest::newRow("leading point") << QStringLiteral(".5") << true << 0.5 << QStringLiteral(".5");
        QTest::newRow("trailing point") << QStringLiteral("5.") << true << 5.0 << QStringLiteral("5.");
        QTest::newRow("comma") << QStringLiteral("10,5") << false << 0.0 << QString();
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0 << QString();
        QTest::newRow("point alone") << QStringLiteral(".") << false << 0.0 << QString();
        QTest::newRow("word") << QStringLiteral("abc") << false << 0.0 << QString();
        QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0 << QString();
        QTest::newRow("NaN") << QStringLiteral("NaN") << false << 0.0 << QString();
        QTest::newRow("inf") << QStringLiteral("inf") << false << 0.0 << QString();
        QTest::newRow("Infinity") << QStringLiteral("Infinity") << false << 0.0 << QString();
        // A value beyond the double range is rejected rather than read as infinity.
        QTest::newRow("overflow") << QStringLiteral("1e999") << false << 0.0 << QString();
        QTest::newRow("empty") << QString() << false << 0.0 << QString();
        QTest::newRow("blanks") << QStringLiteral("   ") << false << 0.0 << QString();
        QTest::newRow("inner blank") << QStringLiteral("1 000") << false << 0.0 << QString();
        QTest::newRow("hex") << QStringLiteral("0x10") << false << 0.0 << QString();
        QTest::newRow("bare exponent") << QStringLiteral("1e") << false << 0.0 << QString();
        QTest::newRow("arabic digits") << QStringLiteral("\u0661") << false << 0.0 << QString();
    }
    void texts()
    {
        QFETCH(QString, in);
        QFETCH(bool, reads);
        const auto r = decimal::read(in);
        QCOMPARE(r.has_value(), reads);
        // value and text are fetched only for rows that read, so the other rows' columns are
        // unused.
        if (reads) {
            QFETCH(double, value);
            QFETCH(QString, text);
            QCOMPARE(r->value, value);
            QCOMPARE(r->text, text);
        }
    }

    // JSON numbers and numeric texts are read; booleans, null, lists and non-numeric texts are
    // not.
    void jsonValues_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QStringLiteral("10") << true << QStringLiteral("10");
        // A JSON number yields its shortest text, not the longer digits of the stored double.
        QTest::newRow("fraction keeps its shortest text") << QStringLiteral("19.99") << true << QStringLiteral("19.99");
        QTest::newRow("2.675") << QStringLiteral("2.675") << true << QStringLiteral("2.675");
        QTest::newRow("numeric text") << QStringLiteral("\"12.5\"") << true << QStringLiteral("12.5");
        QTest::newRow("text NaN") << QStringLiteral("\"NaN\"") << false << QString();
        QTest::newRow("boolean") << QStringLiteral("true") << false << QString();
        QTest::newRow("null") << QStringLiteral("null") << false << QString();
        QTest::newRow("list") << QStringLiteral("[1]") << false << QString();
    }
    void jsonValues()
    {
        QFETCH(QString, json);
        QFETCH(bool, reads);
        const auto r = decimal::read(json::parse(json));
        QCOMPARE(r.has_value(), reads);
        if (reads) {
            QFETCH(QString, text);
            QCOMPARE(r->text, text);
        }
    }

    // Rounding for display: halves go away from zero on the decimal the value stands for.
    void fixed_data()
    {
        // Each row gives a value, a count of decimals and the expected text.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.25 to one") << 1.25 << 1 << QStringLiteral("1.3");
        QTest::newRow("3.75 to one") << 3.75 << 1 << QStringLiteral("3.8");
        QTest::newRow("12.5 whole") << 12.5 << 0 << QStringLiteral("13");
        QTest::newRow("0.5 whole") << 0.5 << 0 << QStringLiteral("1");
        QTest::newRow("-2.5 whole") << -2.5 << 0 << QStringLiteral("-3");
        // The double nearest 2.675 lies just below it, yet the row expects 2.68, not 2.67.
        QTest::newRow("2.675 to two") << 2.675 << 2 << QStringLiteral("2.68");
        // Rounding can carry into a new digit: 9.95 becomes 10.0 and 99.5 becomes 100.
        QTest::newRow("9.95 carries") << 9.95 << 1 << QStringLiteral("10.0");
        QTest::newRow("99.5 carries") << 99.5 << 0 << QStringLiteral("100");
        QTest::newRow("zero one") << 0.0 << 1 << QStringLiteral("0.0");
        // A negative value that rounds to zero prints "0.0" with no minus sign.
        QTest::newRow("small negative to zero") << -0.04 << 1 << QStringLiteral("0.0");
        QTest::newRow("pads") << 2.0 << 1 << QStringLiteral("2.0");
        // A product computed in doubles still prints as the 70 it stands for.
        QTest::newRow("70 percent") << 0.7 * 100 << 0 << QStringLiteral("70");
        // Large values print all their digits, with no exponent.
        QTest::newRow("large") << 1e21 << 0 << QStringLiteral("1000000000000000000000");
        // NaN gives an empty text.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 1 << QString();
    }
    void fixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(decimal::fixedText(value, decimals), text);
    }

    // The shortest text that stands for the value; withPoint adds ".0" to whole values only.
    void shortest_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("withPoint");
        QTest::addColumn<QString>("text");
        QTest::newRow("8") << 8.0 << false << QStringLiteral("8");
        QTest::newRow("7.5") << 7.5 << false << QStringLiteral("7.5");
        QTest::newRow("7.25") << 7.25 << false << QStringLiteral("7.25");
        QTest::newRow("0.1") << 0.1 << false << QStringLiteral("0.1");
        QTest::newRow("40 with point") << 40.0 << true << QStringLiteral("40.0");
        QTest::newRow("12.5 with point") << 12.5 << true << QStringLiteral("12.5");
        // Negative zero prints as "0" without a sign.
        QTest::newRow("negative zero") << -0.0 << false << QStringLiteral("0");
        // A huge value uses exponent form even when a point is asked for.
        QTest::newRow("huge") << 1e300 << true << QStringLiteral("1e+300");
    }
    void shortest()
    {
        QFETCH(double, value);
        QFETCH(bool, withPoint);
        QFETCH(QString, text);
        QCOMPARE(decimal::shortestText(value, withPoint), text);
    }
};

QTEST_MAIN(TestDecimal)
#include "tst_decimal.moc"
