// The incremental event-stream parser: a table of streams, each fed whole, cut in two and in three
// at every position, and byte by byte; every way of cutting must give the same events.
#include "core/commentstream/sseparser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

// Declaring SseEvent lets QList<SseEvent>, the Events column type, be stored in QTest data rows.
Q_DECLARE_METATYPE(SseEvent)

namespace {

using Events = QList<SseEvent>;

// The same shape comes from the incremental parser and from plainReading, so the two are compared
// field by field; both flags start true and are only lowered.
struct Outcome {
    Events events;
    bool fed = true;      // every feed() succeeded
    bool finished = true; // finish() succeeded
};

// How the events of each chunk are taken: kept in the one list, or as the client does, the list
// cleared before every chunk (so that the parser writes the data it gets back over again), the
// events copied out byte by byte.
enum class Taking { Kept, Cleared };

// The stream is split at the cut positions, with its size added as the last end, and each slice is
// fed in order. For a 10-byte stream with cuts {3,7} the slices are [0,3), [3,7) and [7,10); equal
// cuts give empty slices. A failed feed lowers fed but feeding goes on, and finish is called once
// after the last slice.
Outcome parse(const QByteArray &stream, const QList<qsizetype> &cuts, Taking taking = Taking::Kept)
{
    SseParser parser;
    Outcome o;
    Events chunkEvents;
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    ends.append(stream.size());
    for (qsizetype end : ends) {
        Events &out = taking == Taking::Kept ? o.events : chunkEvents;
        // Cleared in both modes; in Kept mode nothing writes to it, so the copy loop below adds
        // nothing.
        chunkEvents.clear();
        if (!parser.feed(QByteArrayView(stream).sliced(from, end - from), out))
            o.fed = false;
        for (const SseEvent &e : std::as_const(chunkEvents))
            o.events.append(SseEvent{QString(e.event.constData(), e.event.size()), QByteArray(e.data.constData(), e.data.size())});
        from = end;
    }
    o.finished = parser.finish();
    return o;
}

// Each event becomes "[name|data]" with the data percent-encoded, so control bytes and non-ASCII
// stay readable in failure messages.
QString describe(const Events &events)
{
    QStringList parts;
    for (const SseEvent &e : events)
        parts << u"[%1|%2]"_s.arg(e.event, QString::fromLatin1(e.data.toPercentEncoding()));
    return parts.join(u' ');
}

// Events whose data is the UTF-8 of a text.
SseEvent ev(const QString &event, const QString &data) { return SseEvent{event, data.toUtf8()}; }
// "message" is the name the table rows expect when a stream gives no event line.
SseEvent msg(const QString &data) { return SseEvent{u"message"_s, data.toUtf8()}; }


// A plain reading of a whole stream, one rule at a time, to hold the incremental parser against:
// where the bytes stop being UTF-8, then the lines before that point, each field as it comes.
Outcome plainReading(const QByteArray &s)
{
    // The first pass finds bad, the first byte that cannot belong to a character, with per lead
    // byte the number of continuation bytes and the range the first of them may take. E0 needs
    // A0..BF, ED needs 80..9F, F0 needs 90..BF and F4 needs 80..8F; C0, C1, F5..FF and stray
    // continuation bytes are bad at once. For "\xed\xa0\x80", A0 lies above 9F, so bad is the A0
    // byte.
    Outcome o;
    // The first byte that cannot belong to a character (n when none), and whether the stream ends
    // inside one.
    const auto *u = reinterpret_cast<const unsigned char *>(s.constData());
    const qsizetype n = s.size();
    qsizetype bad = n;
    bool open = false;
    // The loop stops at the first bad byte, since nothing after it is read.
    for (qsizetype i = 0; i < n && bad == n;) {
        const unsigned c = u[i];
        int need = 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (c < 0x80)
            need = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            need = 1;
        else if (c == 0xE0)
            need = 2, lo = 0xA0;
        else if (c == 0xED)
            need = 2, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF)
            need = 2;
        else if (c == 0xF0)
            need = 3, lo = 0x90;
        else if (c == 0xF4)
            need = 3, hi = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3)
            need = 3;
        else {
            bad = i;
            break;
        }
        ++i;
        // The increment resets lo and hi, so the narrow range applies only to the first
        // continuation byte. For a stream ending in "\xe2\x82", i reaches n with one byte still
        // needed, so open is set and bad stays n.
        for (; need > 0; --need, ++i, lo = 0x80, hi = 0xBF) {
            if (i == n) {
                open = true;
                break;
            }
            if (u[i] < lo || u[i] > hi) {
                bad = i;
                break;
            }
        }
    }

    QByteArray data;
    bool named = false;
    QString name;
    qsizetype at = 0;
    bool overLimit = false;
    // The second pass reads lines only up to bad, each ended by LF, CR or CRLF, and applies each
    // field as its line completes.
    while (!overLimit) {
        qsizetype end = at;
        while (end < bad && s[end] != '\n' && s[end] != '\r')
            ++end;
        // Length is checked before the end test, so an unended line, or one running into the
        // malformed byte, still counts as over the bound.
        if (end - at > SseParser::maxLineBytes) {
            overLimit = true;
            break;
        }
        // An unterminated line is never applied, so its fields have no effect.
        if (end == bad)
            break; // the line never ends before the stream or its first malformed byte
        const QByteArray line = s.mid(at, end - at);
        // CRLF counts as one line end only when the LF lies before bad; a lone CR or LF each ends
        // one line. In "data: 1\r\n\r" the CRLF ends the data line and the lone CR makes the blank
        // line that dispatches.
        at = end + (s[end] == '\r' && end + 1 < bad && s[end + 1] == '\n' ? 2 : 1);
        // A blank line dispatches. QString::trimmed also removes Unicode white space such as
        // U+00A0 and U+2003, and the newline added after each data line. Non-empty text gives an
        // event named by the last event line, or "message"; data and name are reset either way.
        if (line.isEmpty()) {
            // Trimmed as a text, given as its UTF-8.
            const QString text = QString::fromUtf8(data).trimmed();
            if (!text.isEmpty())
                o.events.append(SseEvent{named ? name : u"message"_s, text.toUtf8()});
            data.clear();
            named = false;
        } else if (line.startsWith("data:")) {
            QByteArray value = line.mid(5);
            if (value.startsWith(' '))
                value.remove(0, 1);
            // The bound counts the kept bytes together with the newline each data line adds.
            if (data.size() + value.size() + 1 > SseParser::maxDataBytes) {
                overLimit = true;
                break;
            }
            data += value + '\n';
        } else if (line.startsWith("event:")) {
            // named is set even for an empty name, so "event:" yields an event with an empty name
            // rather than "message".
            name = QString::fromUtf8(line.mid(6)).trimmed();
            named = true;
        }
    }
    // A malformed byte or an exceeded bound fails the feeding; finishing also fails when the
    // stream ends inside a character, as in the row where the last bytes are "\xe2\x82".
    o.fed = bad == n && !overLimit;
    o.finished = o.fed && !open;
    return o;
}

// Random streams of the pieces event streams are made of, good and bad.
QByteArray randomStream(QRandomGenerator &rng)
{
    // Line ends are weighted by repetition; there are field prefixes and near misses such as "dat"
    // and "Data:", Unicode white space, and, from index 32 on, malformed or cut-off sequences.
    static const QByteArray pieces[] = {
        "data:", "data: ", "event:", "event: ", "id: 7", ":", ": keep-alive", "retry: 5", "dat", "Data:",
        "\n", "\n", "\n", "\r", "\r\n", "\r\n", " ", "  ", "\t", "x", "abc", "{\"ticketId\":12}",
        "comment", "ready", "\xc3\xa8", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc2\xa0", "\xe2\x80\x83",
        "\xc2\x85", "\xe3\x80\x80", ":b: c",
        "\xe2\x82", "\xc3", "\xff", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80",
    };
    constexpr int good = 32; // the pieces before this one are valid UTF-8 on their own
    QByteArray s;
    // bounded(1, 120) excludes its upper end, so a stream has 1 to 119 pieces.
    const int count = int(rng.bounded(1, 120));
    // One stream in four draws from the whole table; the others use only whole valid pieces, so
    // their concatenation is valid UTF-8.
    const bool malformed = rng.bounded(4) == 0;
    for (int i = 0; i < count; ++i) {
        const int k = int(rng.bounded(malformed ? int(std::size(pieces)) : good));
        // Index 19 is "x"; one time in eight it becomes a run of 1 to 199 x's.
        if (k == 19 && rng.bounded(8) == 0)
            s += QByteArray(int(rng.bounded(1, 200)), 'x'); // a long run, past the scanner's blocks
        else
            s += pieces[k];
    }
    return s;
}
} // namespace

// Table rows are checked under every cut, and random streams are held against plainReading, in
// both ways of taking events.
class TestSseParser : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a stream, the events expected, whether every feed succeeds and whether finish
    // succeeds. In the malformed rows the events dispatched before the bad byte are still expected
    // while fed is false, and a stream ending inside a character still feeds but fails finish.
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
        QTest::newRow("unicode and ascii white space mixed at the ends")
            << "data: \t\xc2\x85 \xe3\x80\x80\xc3\xa8 x\xe2\x82\xac\xc2\xa0 \n\ndata: \xe2\x80\x83\ndata: \xc2\xa0\n\n"_ba
            << Events{msg(u"\u00e8 x\u20ac"_s)} << true << true;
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

    // The stream is fed whole, then cut at every pair i ≤ j, including both ends and equal
    // positions that make empty chunks, then one byte at a time. A 10-byte stream gives (11 × 12)
    // / 2 = 66 pairs.
    void cutsEverywhere()
    {
        QFETCH(QByteArray, stream);
        QFETCH(Events, expected);
        QFETCH(bool, fed);
        QFETCH(bool, finished);

        // QTest::qFail records the failure but does not leave cutsEverywhere, so check returns
        // false and the loops stop at the first bad cut instead of reporting thousands.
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
        // Cuts at 1..n−1 give n chunks of one byte each.
        for (qsizetype i = 1; i < n; ++i)
            bytes.append(i);
        check(bytes);
    }

    // A CR at the end of a chunk may be the first half of a CRLF; the empty chunk must not settle
    // it, so the LF after it joins the CR as one line end and only the second LF makes the blank
    // line that dispatches.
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
        // 0xFE cannot start a character, so the first feed fails and failed() stays set; later
        // well-formed input is refused with no events, and finish fails too.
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
    // Round 0 feeds whole, round 1 in chunks of up to 100 bytes, and rounds 2 and 3 in chunks of
    // up to 200000; the fixed seed makes the cuts the same on every run.
    void bounds()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, fails);
        QFETCH(int, events);
        QRandomGenerator rng(7);
        for (int round = 0; round < 4; ++round) {
            QList<qsizetype> cuts;
            for (qsizetype at = 0; round > 0;) {
                // 1 + bounded(k) lies in 1..k, so cuts strictly increase and no chunk is empty.
                at += 1 + rng.bounded(round == 1 ? 100 : 200000);
                if (at >= stream.size())
                    break;
                cuts.append(at);
            }
            const Outcome o = parse(stream, cuts);
            QCOMPARE(o.fed && o.finished, !fails);
            QCOMPARE(o.events.size(), events);
        }
        // A fresh parser fed the whole stream must fail in its feed and report overLimit() exactly
        // in the failing rows, so the failure comes from the bound and not from malformed input.
        SseParser parser;
        Events out;
        QCOMPARE(parser.feed(stream, out), !fails);
        QCOMPARE(parser.overLimit(), fails);
    }

    // Random streams in random chunks give what a plain reading of the whole stream gives: the
    // same events, and a failure exactly where the plain reading fails.
    void matchesAPlainReadingInRandomChunks()
    {
        // The fixed seed makes the 4000 streams the same on every run.
        QRandomGenerator rng(20261216);
        for (int round = 0; round < 4000; ++round) {
            const QByteArray stream = randomStream(rng);
            const Outcome expected = plainReading(stream);
            for (int cutting = 0; cutting < 4; ++cutting) {
                QList<qsizetype> cuts;
                // Step 0 feeds the stream whole; the others cut it into chunks of up to 3, 17 or
                // 300 bytes.
                const int step = cutting == 0 ? 0 : cutting == 1 ? 3 : cutting == 2 ? 17 : 300;
                for (qsizetype at = 0; step > 0;) {
                    at += 1 + rng.bounded(step);
                    if (at >= stream.size())
                        break;
                    cuts.append(at);
                }
                for (const Taking taking : {Taking::Kept, Taking::Cleared}) {
                    const Outcome o = parse(stream, cuts, taking);
                    // The failing stream is printed percent-encoded so it can be copied into a
                    // table row.
                    if (o.events != expected.events || o.fed != expected.fed || o.finished != expected.finished)
                        QFAIL(qPrintable(u"stream %1 in %2 cuts: got %3 (fed %4, finished %5), expected %6 (fed %7, finished %8)"_s.arg(
                            QString::fromLatin1(stream.toPercentEncoding()), QString::number(cuts.size()), describe(o.events),
                            QString::number(o.fed), QString::number(o.finished), describe(expected.events),
                            QString::number(expected.fed), QString::number(expected.finished))));
                }
            }
        }
    }

    // Lines and data near their bounds, in random chunks, fail where the plain reading fails.
    void matchesAPlainReadingNearTheBounds()
    {
        // The streams are: a CRLF line exactly at the line bound; a line of 6 + (line − 7) + 2 =
        // line + 1 bytes whose last character straddles the bound; an over-long comment line
        // running into a malformed byte; the same line under the bound, so only the byte fails it;
        // and 256 CR-ended data lines holding 4096 bytes each with their newlines, closed either
        // by a blank line or by one more short data line. Parser and plain reading must agree on
        // whichever side of the bounds these fall.
        const qsizetype line = SseParser::maxLineBytes;
        const QByteArray streams[] = {
            "data: " + QByteArray(line - 6, 'y') + "\r\n\r\ndata: 2\n\n",
            "data: " + QByteArray(line - 7, 'y') + "\xc3\xa8\n\n",
            "data: 1\n\n" + QByteArray(line + 1, ':') + "\xff",
            "data: 1\n\n" + QByteArray(line - 1, ':') + "\xff",
            "data: 1\n\n" + QByteArray("data:" + QByteArray(4095, 'z') + "\r").repeated(256) + "\r",
            "data: 1\n\n" + QByteArray("data:" + QByteArray(4095, 'z') + "\r").repeated(256) + "data:x\n\n",
        };
        QRandomGenerator rng(11);
        for (const QByteArray &stream : streams) {
            const Outcome expected = plainReading(stream);
            for (int round = 0; round < 3; ++round) {
                QList<qsizetype> cuts;
                for (qsizetype at = 0; round > 0;) {
                    at += 1 + rng.bounded(round == 1 ? 5000 : 300000);
                    if (at >= stream.size())
                        break;
                    cuts.append(at);
                }
                const Outcome o = parse(stream, cuts);
                QCOMPARE(o.events, expected.events);
                QCOMPARE(o.fed, expected.fed);
                QCOMPARE(o.finished, expected.finished);
            }
        }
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
            const Outcome o = parse(stream, cuts, round % 2 == 0 ? Taking::Kept : Taking::Cleared);
            QVERIFY(o.fed && o.finished);
            QCOMPARE(o.events.size(), expected.size());
            QCOMPARE(o.events, expected);
        }
    }

    // The storage of an event's data is written over for a later event only once nothing but the
    // parser holds it: data the caller still holds keeps what it says.
    void onlyTextsNobodyHoldsAreWrittenOver()
    {
        // Three comment events per chunk, numbered from the given value, each with a two-byte
        // character in its snippet.
        const auto chunk = [](int from) {
            QByteArray bytes;
            for (int i = from; i < from + 3; ++i)
                bytes += "event: comment\ndata: {\"commentId\":" + QByteArray::number(i) + ",\"snippet\":\"gi\xc3\xa0\"}\n\n";
            return bytes;
        };
        const auto text = [](int i) { return u"{\"commentId\":%1,\"snippet\":\"gi\u00e0\"}"_s.arg(i); };
        SseParser parser;
        Events out;
        QVERIFY(parser.feed(chunk(10), out));
        QCOMPARE(out.size(), 3);
        // Copying a QByteArray shares its buffer, so held keeps out[1]'s storage referenced after
        // out is cleared.
        const QByteArray held = out[1].data;
        QList<const char *> storage;
        for (const SseEvent &e : std::as_const(out))
            storage.append(e.data.constData());
        // After clearing, only the parser still references the first and third events' buffers.
        out.clear();
        QVERIFY(parser.feed(chunk(20), out));
        QCOMPARE(out, (Events{ev(u"comment"_s, text(20)), ev(u"comment"_s, text(21)), ev(u"comment"_s, text(22))}));
        QCOMPARE(held, text(11).toUtf8());
        // The two let go were written over; the held one was not.
        int reused = 0;
        for (const SseEvent &e : std::as_const(out)) {
            // The buffer still held by the caller is never reused for a new event.
            QVERIFY(e.data.constData() != held.constData());
            reused += storage.contains(e.data.constData()) ? 1 : 0;
        }
        // Exactly two of the three recorded buffers, those nobody else held, are reused.
        QCOMPARE(reused, 2);
        // Events still in the list the caller passes are its own too.
        QVERIFY(parser.feed(chunk(30), out));
        QCOMPARE(out.size(), 6);
        QCOMPARE(out[0].data, text(20).toUtf8());
        QCOMPARE(out[5].data, text(32).toUtf8());
        QVERIFY(parser.finish());
        // The held copy still reads comment 11 after the third feed and the finish.
        QCOMPARE(held, text(11).toUtf8());
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, since the parser needs no GUI.
QTEST_GUILESS_MAIN(TestSseParser)
#include "tst_sseparser.moc"
