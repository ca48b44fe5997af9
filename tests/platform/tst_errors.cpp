// The text form of errors: a text longer than the room is cut there, never inside a character,
// and says how much was left out; the text form of any caught failure.
#include "platform/errors.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestErrors : public QObject {
    Q_OBJECT

private slots:
    void fitted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const qsizetype room = errors::textRoom;
        const QString full(room, u'a');
        QTest::newRow("short") << u"Invalid double 1,5"_s << u"Invalid double 1,5"_s;
        QTest::newRow("at the room") << full << full;
        QTest::newRow("one over") << full + u"b"_s << full + u"\u2026 (1 more characters)"_s;
        const QString pair = u"\U0001F600"_s;
        QTest::newRow("a pair across the cut")
            << QString(room - 1, u'a') + pair + u"b"_s << QString(room - 1, u'a') + u"\u2026 (3 more characters)"_s;
    }
    void fitted()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(errors::fitted(text), expected);
    }

    void everyTextFormIsFitted()
    {
        const QString value(100000, u'x');
        const FormatError format(u"Invalid double "_s + value);
        QVERIFY(format.text().startsWith(u"FormatException: Invalid double xxx"_s));
        QVERIFY(format.text().endsWith(u"\u2026 (%1 more characters)"_s.arg(100000 + 32 - errors::textRoom)));
        QCOMPARE(QString::fromUtf8(format.what()), format.text());
        const auto other = std::make_exception_ptr(std::runtime_error(std::string(5000, 'y')));
        QCOMPARE(errors::errorText(other).size(), errors::textRoom + QStringLiteral("\u2026 (4700 more characters)").size());
    }
};

QTEST_GUILESS_MAIN(TestErrors)
#include "tst_errors.moc"
