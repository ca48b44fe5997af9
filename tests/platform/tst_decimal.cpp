// The strict decimal reader over texts and JSON values.
#include "platform/decimal.h"

#include <QTest>

class TestDecimal : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        if (reads) {
            QFETCH(double, value);
            QFETCH(QString, text);
            QCOMPARE(r->value, value);
            QCOMPARE(r->text, text);
        }
    }

    void jsonValues_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QStringLiteral("10") << true << QStringLiteral("10");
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
};

QTEST_MAIN(TestDecimal)
#include "tst_decimal.moc"
