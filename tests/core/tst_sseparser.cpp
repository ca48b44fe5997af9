// The incremental event-stream parser: a table of streams, each fed whole, cut in two and in three
// at every position, and byte by byte; every way of cutting must give the same events.
#include "core/commentstream/sseparser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SseEvent)

namespace {

using Events = QList<SseEvent>;

struct Outcome {
    Events events;
    bool fed = true;      // every feed() succeeded
    bool finished = true; // finish() succeeded
};

Outcome parse(const QByteArray &stream, const QList<qsizetype> &cuts)
{
    SseParser parser;
    Outcome o;
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    ends.append(stream.size());
    for (qsizetype end : ends) {
        if (!parser.feed(QByteArrayView(stream).sliced(from, end - from), o.events))
            o.fed = false;
        from = end;
    }
    o.finished = parser.finish();
    return o;
}

QString describe(const Events &events)
{
    QStringList parts;
    for (const SseEvent &e : events)
        parts << u"[%1|%2]"_s.arg(e.event, e.data);
    return parts.join(u' ');
}

SseEvent ev(const QString &event, const QString &data) { return SseEvent{event, data}; }
SseEvent msg(const QString &data) { return SseEvent{u"message"_s, data}; }

} // namespace

class TestSseParser : public QObject {
    Q_OBJECT

private slots:
    void cutsEverywhere_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<Events>("expected");
        QTest::addColumn<bool>("fed");
        QTest::addColumn<bool>("finished");

        QTest::newRow("named event") << "event: ready\ndata: {\"now\":\"x\"}\n\n"_ba
                                     << Events{ev(u"ready"_s, u"{\"now\":\"x\"}"_s)} << true << true;
        QTest::newRow("no event line is message") << "data: hi\n\n"_ba << Events{msg(u"hi"_s)} << true << true;
        QTest::newRow("two data lines joined") << "data: a\ndata: b\n\n"_ba << Events{msg(u"a\nb"_s)} << true << true;
        QTest::newRow("one blank after colon dropped")
            << "data:x\n\ndata: x\n\ndata: a\ndata:  b\n\n"_ba << Events{msg(u"x"_s), msg(u"x"_s), msg(u"a\n b"_s)}
            << true << true;
        QTest::newRow("CRLF") << "event: x\r\ndata: 1\r\n\r\n"_ba << Events{ev(u"x"_s, u"1"_s)} << true << true;
        QTest::newRow("lone CR") << "event: x\rdata: 1\r\r"_ba << Events{ev(u"x"_s, u"1"_s)} << true << true;
        QTest::newRow("mixed line ends")
            << "data: 1\r\n\ndata: 2\r\r\ndata: 3\n\rdata: 4\r\n\r\n"_ba
            << Events{msg(u"1"_s), msg(u"2"_s), msg(u"3"_s), msg(u"4"_s)} << true << true;
        QTest::newRow("CR LF CR is two line ends") << "data: 1\r\n\r"_ba << Events{msg(u"1"_s)} << true << true;
        QTest::newRow("blank after event only forgets the name")
            << "event: a\n\ndata: x\n\n"_ba << Events{msg(u"x"_s)} << true << true;
        QTest::newRow("name forgotten after dispatch")
            << "event: a\ndata: 1\n\ndata: 2\n\n"_ba << Events{ev(u"a"_s, u"1"_s), msg(u"2"_s)} << true << true;
        QTest::newRow("empty data dispatches nothing and forgets the name")
            << "event: a\ndata:\n\ndata:   \n\ndata: 2\n\n"_ba << Events{msg(u"2"_s)} << true << true;
        QTest::newRow("comments ignored") << ": ping\ndata: x\n: more\n\n:\n\n"_ba << Events{msg(u"x"_s)} << true << true;
        QTest::newRow("other fields and lines without colon ignored")
            << "id: 5\nretry: 10\ndata\nevent\nfoo\nData: no\ndata: x\n\n"_ba << Events{msg(u"x"_s)} << true << true;
        QTest::newRow("data trimmed at both ends")
            << "data:   x  \n\ndata: \tx y\t\ndata:\n\n"_ba << Events{msg(u"x"_s), msg(u"x y"_s)} << true << true;
        QTest::newRow("event name trimmed") << "event:  cursor  \ndata: 1\n\n"_ba << Events{ev(u"cursor"_s, u"1"_s)}
                                            << true << true;
        QTest::newRow("empty event name kept") << "event:\ndata: x\n\n"_ba << Events{ev(QString(), u"x"_s)} << true
                                               << true;
        QTest::newRow("colons inside the value") << "data: a:b: c\n\n"_ba << Events{msg(u"a:b: c"_s)} << true << true;
        QTest::newRow("nothing dispatched at the end")
            << "data: x\n\ndata: y\n"_ba << Events{msg(u"x"_s)} << true << true;
        QTest::newRow("unterminated last line") << "data: x\n\ndata: y"_ba << Events{msg(u"x"_s)} << true << true;
        QTest::newRow("multi-byte characters")
            << "event: comment\ndata: Perch\xc3\xa9 \xc3\xa8 cos\xc3\xac \xe2\x82\xac \xf0\x9f\x98\x80\n\n"_ba
            << Events{ev(u"comment"_s, u"Perché è così € 😀"_s)} << true << true;
        QTest::newRow("unicode white space trimmed")
            << "data: \xc2\xa0x\xe2\x80\x83\n\n"_ba << Events{msg(u"x"_s)} << true << true;
        QTest::newRow("malformed byte after an event")
            << "data: a\n\ndata: \xff\n\ndata: b\n\n"_ba << Events{msg(u"a"_s)} << false << false;
        QTest::newRow("bad continuation") << "data: \xc3\x28\n\n"_ba << Events{} << false << false;
        QTest::newRow("overlong form") << "data: \xc0\xaf\n\n"_ba << Events{} << false << false;
        QTest::newRow("overlong three bytes") << "data: \xe0\x80\xaf\n\n"_ba << Events{} << false << false;
        QTest::newRow("surrogate") << "data: \xed\xa0\x80\n\n"_ba << Events{} << false << false;
        QTest::newRow("above U+10FFFF") << "data: \xf4\x90\x80\x80\n\n"_ba << Events{} << false << false;
        QTest::newRow("line end inside a character") << "data: \xe2\x82\n\n"_ba << Events{} << false << false;
        QTest::newRow("stream ends inside a character")
            << "data: x\n\n\xe2\x82"_ba << Events{msg(u"x"_s)} << true << false;
    }

    void cutsEverywhere()
    {
        QFETCH(QByteArray, stream);
        QFETCH(Events, expected);
        QFETCH(bool, fed);
        QFETCH(bool, finished);

        const auto check = [&](const QList<qsizetype> &cuts) {
            const Outcome o = parse(stream, cuts);
            QString where;
            for (qsizetype c : cuts)
                where += QString::number(c) + u' ';
            if (o.events == expected && o.fed == fed && o.finished == finished)
                return true;
            QTest::qFail(qPrintable(u"cuts at %1: got %2 (fed %3, finished %4), expected %5"_s.arg(
                             where, describe(o.events), o.fed ? u"yes"_s : u"no"_s,
                             o.finished ? u"yes"_s : u"no"_s, describe(expected))),
                         __FILE__, __LINE__);
            return false;
        };
        const qsizetype n = stream.size();
        if (!check({}))
            return;
        for (qsizetype i = 0; i <= n; ++i)
            for (qsizetype j = i; j <= n; ++j)
                if (!check({i, j}))
                    return;
        QList<qsizetype> bytes;
        for (qsizetype i = 1; i < n; ++i)
            bytes.append(i);
        check(bytes);
    }

    void emptyChunksKeepAPendingCarriageReturn()
    {
        SseParser parser;
        Events out;
        QVERIFY(parser.feed("data: 1\r", out));
        QVERIFY(parser.feed("", out));
        QVERIFY(parser.feed("\n", out)); // ends the same line as the CR
        QVERIFY(out.isEmpty());
        QVERIFY(parser.feed("\n", out));
        QCOMPARE(out, (Events{msg(u"1"_s)}));
    }

    void failedParserStaysFailed()
    {
        SseParser parser;
        Events out;
        QVERIFY(!parser.feed("\xfe", out));
        QVERIFY(parser.failed());
        QVERIFY(!parser.feed("data: x\n\n", out));
        QVERIFY(out.isEmpty());
        QVERIFY(!parser.finish());
    }

    // A line or an event's data beyond its bound fails the parser, fed whole or in random chunks
    // alike; events complete before it are still given.
    void bounds_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("events");
        const qsizetype line = SseParser::maxLineBytes;
        const QByteArray first = "data: 1\n\n";
        QTest::newRow("line at the limit") << QByteArray(first + "data: " + QByteArray(line - 6, 'x') + "\n\n") << false << 2;
        QTest::newRow("line one beyond") << QByteArray(first + "data: " + QByteArray(line - 5, 'x') + "\n\n") << true << 1;
        QTest::newRow("CRLF line at the limit") << QByteArray(first + "data: " + QByteArray(line - 6, 'x') + "\r\n\r\n") << false << 2;
        QTest::newRow("unended comment line") << QByteArray(first + ":" + QByteArray(3 * line, 'x')) << true << 1;
        QTest::newRow("unknown field line") << QByteArray(first + "id: " + QByteArray(line, '1') + "\n\n") << true << 1;
        QTest::newRow("data of many lines") << QByteArray(first + QByteArray("data: " + QByteArray(1000, 'x') + "\n").repeated(1100) + "\n")
                                            << true << 1;
        QTest::newRow("data just within") << QByteArray(first + QByteArray("data: " + QByteArray(1023, 'x') + "\n").repeated(1024) + "\n")
                                          << false << 2;
        QTest::newRow("many small events") << QByteArray("data: " + QByteArray(1000, 'x') + "\n\n").repeated(3000) << false << 3000;
    }
    void bounds()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, fails);
        QFETCH(int, events);
        QRandomGenerator rng(7);
        for (int round = 0; round < 4; ++round) {
            QList<qsizetype> cuts;
            for (qsizetype at = 0; round > 0;) {
                at += 1 + rng.bounded(round == 1 ? 100 : 200000);
                if (at >= stream.size())
                    break;
                cuts.append(at);
            }
            const Outcome o = parse(stream, cuts);
            QCOMPARE(o.fed && o.finished, !fails);
            QCOMPARE(o.events.size(), events);
        }
        SseParser parser;
        Events out;
        QCOMPARE(parser.feed(stream, out), !fails);
        QCOMPARE(parser.overLimit(), fails);
    }

    // A long stream of comment events in random chunks gives the events of the whole.
    void randomChunksOfALongStream()
    {
        QByteArray stream;
        Events expected;
        for (int i = 0; i < 400; ++i) {
            const QString data = u"{\"ticketId\":%1,\"snippet\":\"Riga %1 \u00e8 \u20ac \U0001F600\"}"_s.arg(i);
            const char *eol = (i % 3 == 0) ? "\r\n" : (i % 3 == 1) ? "\n" : "\r";
            stream += "event: comment" + QByteArray(eol) + "data: " + data.toUtf8() + eol + ": keep-alive" + eol + eol;
            expected.append(ev(u"comment"_s, data));
        }
        QRandomGenerator rng(42);
        for (int round = 0; round < 50; ++round) {
            QList<qsizetype> cuts;
            qsizetype at = 0;
            while (true) {
                at += 1 + rng.bounded(round < 25 ? 7 : 300);
                if (at >= stream.size())
                    break;
                cuts.append(at);
            }
            const Outcome o = parse(stream, cuts);
            QVERIFY(o.fed && o.finished);
            QCOMPARE(o.events.size(), expected.size());
            QCOMPARE(o.events, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestSseParser)
#include "tst_sseparser.moc"
