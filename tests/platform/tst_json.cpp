/*
 * Checks the JSON layer and the ISO 8601 time handling against the library they wrap. The typed
 * member readers must refuse a value of the wrong JSON kind with a TypeError. Parsing must agree
 * with the library's own reader, both in the value it gives and, when it refuses, in the error
 * text, which comes wrapped as a FormatError. Further cases cover long texts cut across 64 KiB
 * edges, dropping long texts from raw bytes, a nesting limit checked on a small stack, and lone
 * surrogate escapes mended to U+FFFD. The time cases read UTC, offset and local texts, including
 * 24:00 and local hours that the clocks skip in an overridden zone.
 */
#include "platform/iso8601.h"
#include "platform/json.h"
#include "platform/localzone.h"
#include "support/smallstack.h"

#include <QtTest>

class TestJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names a reader by its text, and result is compared only when throws is false;
    // "none" stands for an empty optional.
    void strictReaders_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("result");
        QTest::newRow("int") << R"({"v": 5})" << "reqInt" << false << "5";
        // The int reader is strict about the JSON kind, not the value: 5.0 and the text "5" are
        // both refused.
        QTest::newRow("int as fraction") << R"({"v": 5.0})" << "reqInt" << true << "";
        QTest::newRow("int as text") << R"({"v": "5"})" << "reqInt" << true << "";
        QTest::newRow("int absent") << R"({})" << "reqInt" << true << "";
        QTest::newRow("optInt null") << R"({"v": null})" << "optInt" << false << "none";
        QTest::newRow("optInt absent") << R"({})" << "optInt" << false << "none";
        // optInt forgives only null and absence; a value of another kind still throws.
        QTest::newRow("optInt bool") << R"({"v": true})" << "optInt" << true << "";
        QTest::newRow("string") << R"({"v": "a"})" << "reqString" << false << "a";
        QTest::newRow("string number") << R"({"v": 1})" << "reqString" << true << "";
        QTest::newRow("optString null") << R"({"v": null})" << "optString" << false << "none";
        QTest::newRow("optString list") << R"({"v": []})" << "optString" << true << "";
        QTest::newRow("number int") << R"({"v": 2})" << "reqNumber" << false << "2";
        QTest::newRow("number fraction") << R"({"v": 2.5})" << "reqNumber" << false << "2.5";
        // optDecimal takes a number written as text, so "12.5" reads as 12.5, while an object is
        // refused.
        QTest::newRow("decimal text") << R"({"v": "12.5"})" << "optDecimal" << false << "12.5";
        QTest::newRow("decimal object") << R"({"v": {}})" << "optDecimal" << true << "";
        // A document that is not an object fails a member reader with a TypeError as well.
        QTest::newRow("not an object") << R"([1])" << "reqInt" << true << "";
    }
    void strictReaders()
    {
        QFETCH(QString, doc);
        QFETCH(QString, reader);
        QFETCH(bool, throws);
        QFETCH(QString, result);
        const Json j = json::parse(doc);
        QString got;
        // The checks sit inside the try, so a reader that throws skips them; a reader meant to
        // throw that returns instead fails the QVERIFY2 below, with what it returned in the
        // message.
        try {
            if (reader == QLatin1String("reqInt"))
                got = QString::number(json::reqInt(j, "v"));
            else if (reader == QLatin1String("optInt")) {
                auto v = json::optInt(j, "v");
                got = v ? QString::number(*v) : QStringLiteral("none");
            } else if (reader == QLatin1String("reqString"))
                got = json::reqString(j, "v");
            else if (reader == QLatin1String("optString"))
                got = json::optString(j, "v").value_or(QStringLiteral("none"));
            else if (reader == QLatin1String("reqNumber"))
                got = QString::number(json::reqNumber(j, "v"));
            else if (reader == QLatin1String("optDecimal"))
                got = QString::number(*json::optDecimal(j, "v"));
            QVERIFY2(!throws, qPrintable(QStringLiteral("expected a TypeError, got ") + got));
            QCOMPARE(got, result);
        } catch (const TypeError &e) {
            QVERIFY2(throws, qPrintable(e.text()));
            QVERIFY(e.text().startsWith(QLatin1String("TypeError: ")));
        }
    }

    void parseKeepsScalarsOrderAndFormatsTwoSpaces()
    {
        // A bare scalar is a whole document, but empty input and an HTML page raise FormatError.
        QVERIFY(json::parse(QByteArray("null")).is_null());
        QCOMPARE(json::toInt(json::parse(QByteArray("7"))), 7);
        QVERIFY_THROWS_EXCEPTION(FormatError, json::parse(QByteArray("")));
        QVERIFY_THROWS_EXCEPTION(FormatError, json::parse(QByteArray("<html>")));
        const Json j = json::parse(QByteArray(R"({"z":1,"a":[true,1.5]})"));
        // The compact dump keeps "z" before "a", so members stay in the order they were read, not
        // sorted.
        QCOMPARE(json::dump(j), QStringLiteral(R"({"z":1,"a":[true,1.5]})"));
        // pretty indents two spaces per level and puts each array element on its own line.
        QCOMPARE(json::pretty(j), QStringLiteral("{\n  \"z\": 1,\n  \"a\": [\n    true,\n    1.5\n  ]\n}"));
        // textForm gives a string's bare text, without the quotes that dump adds.
        QCOMPARE(json::textForm(Json("x")), QStringLiteral("x"));
        QCOMPARE(json::textForm(Json(3)), QStringLiteral("3"));
    }

    // A long text goes into a value and out as a request's body a slice at a time: the bytes are
    // those of the whole text's encoding and of the library's own writing, a surrogate pair across
    // a slice's edge and a half pair included; reading them back gives the value again, and a
    // member named twice keeps the later value in the earlier one's place.
    void longTextsWrittenAndReadWhole_data()
    {
        using namespace Qt::StringLiterals;
        QTest::addColumn<QString>("text");
        const QString face = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("short") << u"Ciao \"tutti\"\n\t\x01 è"_s;
        // 65535 letters end one unit short of 64 KiB, so the two halves of the surrogate pair fall
        // on either side of that edge.
        QTest::newRow("a pair across a slice's edge") << QString(QString(64 * 1024 - 1, u'a') + face + u"fine"_s);
        // A lone high half ends the text with no low half to pair with.
        QTest::newRow("a half pair at the end") << QString(QString(70 * 1024, u'b') + QChar(0xD83D));
        // A lone low half sits right at the 64 KiB edge, with no high half before it.
        QTest::newRow("a half pair at a slice's edge") << QString(QString(64 * 1024 - 1, u'c') + QChar(0xDE00) + u"d"_s);
        QString mixed;
        // Each round adds 7 UTF-16 units: an accented letter, a quote, a backslash, a carriage
        // return, a pair and one control character from 0 to 31. Over 40000 rounds that is 280000
        // units, with every escape kind repeated.
        for (int i = 0; i < 40000; ++i)
            mixed += u"à\"\\\r"_s + face + QChar(char16_t(i % 32));
        QTest::newRow("a long text of everything") << mixed;
    }
    void longTextsWrittenAndReadWhole()
    {
        QFETCH(QString, text);
        // toStd must give the same UTF-8 as Qt's own conversion, halves of pairs included.
        const std::string utf8 = json::toStd(text);
        QCOMPARE(utf8, text.toStdString());
        Json body = Json::object();
        body["body"] = utf8;
        body["n"] = 1;
        // dumpUtf8 must write exactly the bytes the library's dump writes for the same value.
        const QByteArray written = json::dumpUtf8(body);
        QCOMPARE(written, QByteArray::fromStdString(body.dump()));
        // A blank after the value is accepted.
        const Json read = json::parse(written + QByteArray(R"( )"));
        QCOMPARE(read, body);
        QCOMPARE(json::reqString(read, "body"), QString::fromStdString(utf8));
        // "a" is named twice: the later value, the whole body, replaces "x" but keeps the first
        // place, so the object has two members, "a" then "b".
        const Json twice = json::parse(QByteArray(R"({"a": "x", "b": 2, "a": )") + written + QByteArray("}"));
        QCOMPARE(twice.size(), std::size_t(2));
        QCOMPARE(twice.begin().key(), std::string("a"));
        QCOMPARE(twice.at("a"), body);
    }
    void longTextsEscapedAsTheValueIsWritten_data() { longTextsWrittenAndReadWhole_data(); }
    void longTextsEscapedAsTheValueIsWritten()
    {
        QFETCH(QString, text);
        // The library's dump of the string is the quoted escape; dropping its first and last byte
        // leaves what appendEscaped must write.
        const std::string dumped = Json(json::toStd(text)).dump();
        QByteArray escaped;
        json::appendEscaped(escaped, text);
        QCOMPARE(escaped, QByteArray::fromStdString(dumped.substr(1, dumped.size() - 2)));
        // escapedSize must predict exactly the number of bytes appendEscaped appends.
        QCOMPARE(json::escapedSize(text), escaped.size());
    }
    void longTextsLeftOutUnread()
    {
        // The body text ends with an escaped quote, an x and an escaped backslash, all inside one
        // string, so the scan must not end the string at the escaped quote.
        QByteArray text = QByteArray(R"J({"body":")J") + QByteArray(5000, 'x') + R"J(\"x\\","k\"ey":"short","n":[1,")J"
            + QByteArray(5000, 'y') + R"J("],"reopened":true})J";
        // Texts over 4096 bytes become empty strings in place, as member values or as array
        // elements; the short value and the key holding an escaped quote stay as they were.
        json::dropLongTexts(text, 4096);
        QCOMPARE(text, QByteArray(R"J({"body":"","k\"ey":"short","n":[1,""],"reopened":true})J"));
        // The result still parses, and the member after the dropped texts keeps its value.
        QCOMPARE(json::parse(text).at("reopened"), Json(true));
        // A text still open at the end of the input is left alone, and the bytes come back
        // unchanged.
        QByteArray open = QByteArray(R"J({"a":")J") + QByteArray(5000, 'z');
        const QByteArray before = open;
        json::dropLongTexts(open, 4096);
        QCOMPARE(open, before);
    }
    // Long texts of a reply are read on their own, each at its exact size: what comes of it is the
    // value the library's own reader gives, and a text it refuses is refused with its own words
    // (where in the whole text the fault lies included).
    void longTextsReadAsTheLibraryReadsThem_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Each long text is 40 KiB, placed around the parts under test so that they sit deep
        // inside it.
        const QByteArray many(40 * 1024, 'x');
        const QByteArray escapes = R"(\"\\\/\b\f\n\r\t\u0000\u00e9\u20ac\ud83d\ude00)";
        const QByteArray wide = "\xC3\xA8\xE2\x82\xAC\xF0\x9F\x98\x80\x7F";
        QTest::newRow("every escape and width") << QByteArray("{\"a\":\"" + many + escapes + wide + many + "\",\"b\":1}");
        QTest::newRow("a long key") << QByteArray("{\"" + many + "\":[\"\",\"" + many + "\"]}");
        QTest::newRow("among short texts") << QByteArray("[\"\",\"" + many + "\",\"x\",\"\",\"" + many + "y\",{\"\":\"\"}]");
        QTest::newRow("a text alone") << QByteArray("\"" + many + "\"");
        // From here the rows carry a fault inside, after or before a long text; whatever the
        // library says of it, json::parse must say the same.
        QTest::newRow("a control character") << QByteArray("{\"a\":\"" + many + "\x01\"}");
        QTest::newRow("an unknown escape") << QByteArray("{\"a\":\"" + many + "\\x\"}");
        QTest::newRow("a short escape") << QByteArray("{\"a\":\"" + many + "\\u12\"}");
        QTest::newRow("an overlong form") << QByteArray("{\"a\":\"" + many + "\xC0\x80\"}");
        QTest::newRow("a surrogate as UTF-8") << QByteArray("{\"a\":\"" + many + "\xED\xA0\x80\"}");
        QTest::newRow("past the last character") << QByteArray("{\"a\":\"" + many + "\xF4\x90\x80\x80\"}");
        QTest::newRow("a cut sequence") << QByteArray("{\"a\":\"" + many + "\xE2\x82\"}");
        QTest::newRow("unclosed") << QByteArray("{\"a\":\"" + many);
        QTest::newRow("a fault after it") << QByteArray("{\"a\":\"" + many + "\",\"b\":\"" + many + "\" x}");
        QTest::newRow("a fault before it") << QByteArray("{\"a\" 1,\"b\":\"" + many + "\"}");
    }
    void longTextsReadAsTheLibraryReadsThem()
    {
        QFETCH(QByteArray, text);
        QString expected;
        try {
            // The expectation comes from the library's own reader; a refusal becomes the text of a
            // FormatError built from the library's message.
            expected = QString::fromStdString(Json::parse(text.constBegin(), text.constEnd()).dump());
        } catch (const nlohmann::json::exception &e) {
            expected = FormatError(QString::fromUtf8(e.what())).text();
        }
        QString got;
        try {
            // json::parse must match that dump or that error text exactly.
            got = QString::fromStdString(json::parse(text).dump());
        } catch (const FormatError &e) {
            got = e.text();
        }
        QCOMPARE(got, expected);
    }
    void writingRefusesWhatTheLibraryRefuses()
    {
        // Bytes that are not UTF-8 are refused when written, with the library's own type_error
        // rather than a FormatError.
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::type_error, json::dumpUtf8(Json(std::string("\xFF\xFE"))));
        // Text after the value and a value cut short are both refused.
        QVERIFY_THROWS_EXCEPTION(FormatError, json::parse(QByteArray(R"({"a": 1} x)")));
        QVERIFY_THROWS_EXCEPTION(FormatError, json::parse(QByteArray(R"({"a": )")));
    }

    // Arrays and objects up to maxDepth levels are read and can be copied, printed and compared on
    // a 1 MiB stack; deeper nesting anywhere is a FormatError before anything recurses over it.
    void nestingLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // lists(3) gives "[[[]]]", and objects(2) gives {"a":{"a":1}}.
        auto lists = [](int depth) -> QByteArray { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
        auto objects = [](int depth) -> QByteArray {
            QByteArray t;
            for (int i = 0; i < depth; ++i)
                t += "{\"a\":";
            return t + "1" + QByteArray(depth, '}');
        };
        QTest::newRow("lists at the limit") << lists(json::maxDepth) << true;
        QTest::newRow("objects at the limit") << objects(json::maxDepth) << true;
        QTest::newRow("one list too deep") << lists(json::maxDepth + 1) << false;
        QTest::newRow("one object too deep") << objects(json::maxDepth + 1) << false;
        // These rows run to tens of thousands of levels, inside an ordinary member or never
        // closed, and each must be refused with the same text.
        QTest::newRow("deep member of a record") << QByteArray("{\"id\":1,\"title\":" + lists(100000) + "}") << false;
        QTest::newRow("deep error member") << QByteArray("{\"error\":" + objects(40000) + "}") << false;
        QTest::newRow("deep and unclosed") << QByteArray(100000, '[') << false;
        // Fifty shallow lists come first, then a list maxDepth deep inside the outer bracket,
        // which makes maxDepth + 1 levels.
        QTest::newRow("deep after siblings") << QByteArray("[" + lists(10).repeated(50) + lists(json::maxDepth) + "]") << false;
        // Brackets inside strings, also after an escaped quote, do not count as nesting.
        QTest::newRow("brackets in a string") << QByteArray("{\"t\":\"" + QByteArray(5000, '[') + "\"}") << true;
        QTest::newRow("escaped quote in a string") << QByteArray("[\"\\\"" + QByteArray(5000, '{') + "\"]") << true;
        // Twenty lists maxDepth - 1 deep inside one outer list reach maxDepth at most, because
        // depth is counted along one path, not summed over siblings.
        QTest::newRow("siblings do not add up") << QByteArray("[" + QByteArray(lists(json::maxDepth - 1) + ",").repeated(20) + "0]") << true;
    }
    void nestingLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        // Test macros stay on the test thread: the small-stack thread only reports what happened.
        QString outcome;
        // The body runs on the small-stack thread, so only the outcome string comes back to be
        // checked.
        testing::onSmallStack([&] {
            try {
                const Json j = json::parse(text);
                const Json copy = j;
                // The copy, the comparison, the dump and reparse and the pretty form are the
                // recursive walks that must fit in the stack at the limit.
                const bool same = copy == j && json::parse(json::dump(copy)) == j && !json::pretty(j).isEmpty();
                outcome = same ? QStringLiteral("read") : QStringLiteral("copy differs");
            } catch (const FormatError &e) {
                outcome = e.text();
            }
        });
        // The refusal text names 512 levels.
        QCOMPARE(outcome, valid ? QStringLiteral("read") : QStringLiteral("FormatException: Nesting deeper than 512 levels"));
    }

    // A \u escape of half a surrogate pair reads as U+FFFD; pairs, other escapes and texts that
    // merely look like escapes are read as before.
    void loneSurrogateEscapes_data()
    {
        using namespace Qt::StringLiterals;
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text"); // empty: the input is refused
        const QString fffd(QChar(0xFFFD));
        const QString face = QString::fromUcs4(U"\U0001F600");
        // A high half at the end of the string becomes U+FFFD.
        QTest::newRow("high at the end") << QByteArray(R"("Chat \ud83d")") << QString(u"Chat "_s + fffd);
        QTest::newRow("low alone") << QByteArray(R"("\uDE00x")") << QString(fffd + u"x"_s);
        QTest::newRow("high before a letter") << QByteArray(R"("\ud83dA")") << QString(fffd + u"A"_s);
        // The first high half has no low half after it and is mended; the second pairs with the
        // low half into one character.
        QTest::newRow("two highs, then a pair") << QByteArray(R"("\ud83d\ud83d\ude00")") << QString(fffd + face);
        QTest::newRow("high before another escape") << QByteArray(R"("\ud83d\u0041\n")") << QString(fffd + u"A\n"_s);
        // A low half before a high half is not a pair, so both are mended.
        QTest::newRow("low before high") << QByteArray(R"("\ude00\ud83d")") << QString(fffd + fffd);
        QTest::newRow("a pair") << QByteArray(R"("\ud83d\ude00")") << face;
        QTest::newRow("upper-case pair") << QByteArray(R"("\uD83D\uDE00")") << face;
        // The escaped backslash makes "ud83d" plain text, not an escape.
        QTest::newRow("escaped backslash") << QByteArray(R"("\\ud83d")") << QStringLiteral("\\ud83d");
        QTest::newRow("escaped backslash, then high") << QByteArray("\"\\\\\\ud83d\"") << QString(u"\\"_s + fffd);
        // Mending covers only complete four-digit escapes; a short escape and a cut one are still
        // refused.
        QTest::newRow("short escape stays refused") << QByteArray(R"("\ud83")") << QString();
        QTest::newRow("cut after the backslash") << QByteArray("\"\\") << QString();
    }
    void loneSurrogateEscapes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        if (text.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(FormatError, json::parse(json));
            return;
        }
        QCOMPARE(json::toString(json::parse(json)), text);
        // The QString overload must read the same; the inputs are ASCII, so fromLatin1 keeps every
        // byte.
        QCOMPARE(json::toString(json::parse(QString::fromLatin1(json))), text);
    }

    // The same reading inside a larger reply and in keys; the input itself is not changed.
    void loneSurrogateInAList()
    {
        using namespace Qt::StringLiterals;
        // The body holds a lone high half in a value, a pair in a value and a lone low half as a
        // key.
        const QByteArray body(R"([{"title": "a \ud83d", "n": 1}, {"title": "\ud83d\ude00 ok", "\udc01": 2}])");
        const QByteArray copy = body;
        const Json j = json::parse(body);
        QCOMPARE(json::toString(j.at(0).at("title")), QString(u"a "_s + QChar(0xFFFD)));
        QCOMPARE(json::toInt(j.at(0).at("n")), 1);
        QCOMPARE(json::toString(j.at(1).at("title")), QString(QString::fromUcs4(U"\U0001F600") + u" ok"_s));
        // The lone low half in a key is mended as in a value, so the key is looked up by its
        // mended UTF-8 bytes.
        QCOMPARE(json::toInt(j.at(1).at("\xEF\xBF\xBD")), 2);
        // Mending must not write into the caller's bytes.
        QCOMPARE(body, copy);
    }

    void isoReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("asUtc"); // for utc inputs
        QTest::newRow("Z millis") << "2026-01-02T03:04:05.678Z" << true << true << "2026-01-02T03:04:05.678Z";
        QTest::newRow("offset micros") << "2026-01-02T03:04:05.123456+00:00" << true << true << "2026-01-02T03:04:05.123456Z";
        // 05:04:05 at +02:00 is 03:04:05 UTC; whole seconds are written with .000.
        QTest::newRow("plus two") << "2026-01-02T05:04:05+02:00" << true << true << "2026-01-02T03:04:05.000Z";
        // A compact offset without a colon is read: 22:04:05 at -05:00 on 1 January is 03:04:05
        // UTC on 2 January.
        QTest::newRow("minus compact") << "2026-01-01T22:04:05-0500" << true << true << "2026-01-02T03:04:05.000Z";
        // Nanoseconds are cut to microseconds, not rounded, so .123456789 keeps .123456.
        QTest::newRow("nanos cut") << "2026-01-02T03:04:05.123456789Z" << true << true << "2026-01-02T03:04:05.123456Z";
        // Without a zone the text is local time, and isUtc is false.
        QTest::newRow("local") << "2026-01-02T03:04:05" << true << false << "";
        QTest::newRow("date only") << "2026-01-02" << true << false << "";
        // A space may stand in place of the T.
        QTest::newRow("space") << "2026-01-02 03:04:05Z" << true << true << "2026-01-02T03:04:05.000Z";
        QTest::newRow("garbage") << "yesterday" << false << false << "";
        QTest::newRow("bad month") << "2026-13-02T03:04:05Z" << false << false << "";
        // 30 February is refused, not rolled over into March.
        QTest::newRow("bad day") << "2026-02-30T03:04:05Z" << false << false << "";
        QTest::newRow("empty") << "" << false << false << "";
        QTest::newRow("year beyond the range") << "300000-01-01Z" << false << false << "";
        QTest::newRow("local year beyond the range") << "300000-01-01T00:00:00" << false << false << "";
        QTest::newRow("negative year beyond the range") << "-300000-01-01Z" << false << false << "";
        // Year 292000 is still in range; 300000 with either sign is refused.
        QTest::newRow("last year in range") << "292000-12-31T23:59:59Z" << true << true << "292000-12-31T23:59:59.000Z";
        // 24:00 ends the day: it is the next day's midnight, also across a month and a year.
        QTest::newRow("end of day") << "2026-01-02T24:00Z" << true << true << "2026-01-03T00:00:00.000Z";
        QTest::newRow("end of day, seconds") << "2026-12-31T24:00:00.000Z" << true << true << "2027-01-01T00:00:00.000Z";
        // 24:00 on 28 February at +01:00 is midnight of 1 March there, which is 23:00 UTC on 28
        // February.
        QTest::newRow("end of day, offset") << "2026-02-28T24:00:00+01:00" << true << true << "2026-02-28T23:00:00.000Z";
        // Only exactly 24:00 is accepted: any minute, second or fraction after it, down to the
        // seventh fractional digit, is refused.
        QTest::newRow("past the end of day, minutes") << "2026-01-02T24:01Z" << false << false << "";
        QTest::newRow("past the end of day, seconds") << "2026-01-02T24:00:01Z" << false << false << "";
        QTest::newRow("past the end of day, fraction") << "2026-01-02T24:00:00.5Z" << false << false << "";
        QTest::newRow("past the end of day, micro") << "2026-01-02T24:00:00.0000001Z" << false << false << "";
        QTest::newRow("hour 25") << "2026-01-02T25:00Z" << false << false << "";
        QTest::newRow("local end of day") << "2026-01-02T24:00" << true << false << "";
    }
    void isoReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, utc);
        QFETCH(QString, asUtc);
        const auto i = iso8601::parse(text);
        // Validity is checked first, and the other columns matter only for valid rows.
        QCOMPARE(i.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(i->isUtc, utc);
        if (utc)
            QCOMPARE(iso8601::toUtcString(i->usecSinceEpoch), asUtc);
        else
            QCOMPARE(i->toDateTime().timeSpec(), Qt::LocalTime);
    }

    void localTimeMeansTheLocalClock()
    {
        const auto i = iso8601::parse(QStringLiteral("2026-07-01T12:30:00"));
        QVERIFY(i);
        // A local text's instant must equal what the local zone gives for the same date and time,
        // at microsecond scale.
        const QDateTime local = localzone::at(QDate(2026, 7, 1), QTime(12, 30));
        QCOMPARE(i->usecSinceEpoch, local.toMSecsSinceEpoch() * 1000);
    }

    // Local texts in the local zone's rules: 24:00 is the next local midnight, and a time the clocks
    // skip moves on by the length of the skip.
    void localTimesAroundClockChanges_data()
    {
        using namespace Qt::StringLiterals;
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asUtc");
        QTest::addColumn<QString>("stored");
        // Rome in January is at +01:00: 24:00 on the 2nd is local midnight of the 3rd, which is
        // 23:00 UTC on the 2nd.
        QTest::newRow("Rome, end of day") << QByteArray("Europe/Rome") << u"2026-01-02T24:00:00"_s
                                          << u"2026-01-02T23:00:00.000Z"_s << u"2026-01-03T00:00:00.000"_s;
        // The data has 02:00 to 03:00 skipped on this day: 02:30 moves on one hour to 03:30 local,
        // which is 01:30 UTC at +02:00.
        QTest::newRow("Rome, in the skipped hour") << QByteArray("Europe/Rome") << u"2026-03-29T02:30:00"_s
                                                   << u"2026-03-29T01:30:00.000Z"_s << u"2026-03-29T03:30:00.000"_s;
        QTest::newRow("Rome, start of the skipped hour") << QByteArray("Europe/Rome") << u"2026-03-29T02:00:00.250"_s
                                                         << u"2026-03-29T01:00:00.250Z"_s << u"2026-03-29T03:00:00.250"_s;
        // One second before the skip is an ordinary time at +01:00.
        QTest::newRow("Rome, just before the skip") << QByteArray("Europe/Rome") << u"2026-03-29T01:59:59"_s
                                                    << u"2026-03-29T00:59:59.000Z"_s << u"2026-03-29T01:59:59.000"_s;
        QTest::newRow("Rome, after the skip") << QByteArray("Europe/Rome") << u"2026-03-29T03:00:00"_s
                                              << u"2026-03-29T01:00:00.000Z"_s << u"2026-03-29T03:00:00.000"_s;
        // Santiago's midnight is skipped here: 00:30 moves on to 01:30 local, which is 04:30 UTC.
        QTest::newRow("Santiago, skipped midnight") << QByteArray("America/Santiago") << u"2024-09-08T00:30:00"_s
                                                    << u"2024-09-08T04:30:00.000Z"_s << u"2024-09-08T01:30:00.000"_s;
        // A date alone means its midnight, so it also moves on to 01:00.
        QTest::newRow("Santiago, date alone on a skipped midnight")
            << QByteArray("America/Santiago") << u"2024-09-08"_s << u"2024-09-08T04:00:00.000Z"_s
            << u"2024-09-08T01:00:00.000"_s;
        // 24:00 on the 7th is the 8th's skipped midnight, so it lands on 01:00 as well.
        QTest::newRow("Santiago, end of the day before") << QByteArray("America/Santiago") << u"2024-09-07T24:00"_s
                                                         << u"2024-09-08T04:00:00.000Z"_s << u"2024-09-08T01:00:00.000"_s;
    }
    void localTimesAroundClockChanges()
    {
        using namespace Qt::StringLiterals;
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QString, asUtc);
        QFETCH(QString, stored);
        // Makes zone the local zone for the readings that follow.
        const localzone::Override local{QTimeZone(zone)};
        const auto i = iso8601::parse(text);
        QVERIFY(i);
        QVERIFY(!i->isUtc);
        QCOMPARE(iso8601::toUtcString(i->usecSinceEpoch), asUtc);
        // The stored form keeps the moved local wall time, without a Z.
        QCOMPARE(iso8601::toStoredString(*i), stored);
        QVERIFY(i->toDateTime().isValid());
        // parseDateTime must agree with parse to the millisecond; every row has whole
        // milliseconds, so multiplying by 1000 gives the same count.
        QCOMPARE(iso8601::parseDateTime(text)->toMSecsSinceEpoch() * 1000, i->usecSinceEpoch);
    }

    void writingConvertsToUtc()
    {
        // 10:00:00.005 at +3600 seconds is 09:00:00.005 UTC, with the milliseconds kept.
        const QDateTime dt = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0, 5), Qt::OffsetFromUTC, 3600);
        QCOMPARE(iso8601::toUtcString(dt), QStringLiteral("2026-03-04T09:00:00.005Z"));
    }

    // Local wall-clock texts are written from their own fields, also on a day whose midnight the
    // clocks skip (Santiago, 8 September 2024), and stored instants go back as they were read.
    void writesLocalAndStoredTexts()
    {
        const localzone::Override santiago{QTimeZone("America/Santiago")};
        // The date alone is written as its midnight even though Santiago skips that midnight,
        // because the text comes from the fields, not from an instant.
        QCOMPARE(iso8601::toLocalString(QDate(2024, 9, 8)), QStringLiteral("2024-09-08T00:00:00.000"));
        QCOMPARE(iso8601::toLocalString(QDate(2025, 3, 5), QTime(14, 7)), QStringLiteral("2025-03-05T14:07:00.000"));
        // The third argument adds microseconds after the milliseconds, so 2 ms and 3 give .002003.
        QCOMPARE(iso8601::toLocalString(QDate(2025, 3, 5), QTime(14, 7, 1, 2), 3), QStringLiteral("2025-03-05T14:07:01.002003"));

        const auto utc = iso8601::parse(QStringLiteral("2025-03-01T23:30:00Z"));
        QVERIFY(utc);
        // A UTC reading is stored as UTC with a Z, and 01:30 at +02:00 below stores as the same
        // 23:30 UTC on 1 March.
        QCOMPARE(iso8601::toStoredString(*utc), QStringLiteral("2025-03-01T23:30:00.000Z"));
        // dayText writes day/month/year without leading zeros.
        QCOMPARE(iso8601::dayText(iso8601::calendarDate(*utc)), QStringLiteral("1/3/2025"));
        const auto offset = iso8601::parse(QStringLiteral("2025-03-02T01:30:00+02:00"));
        QVERIFY(offset);
        QCOMPARE(iso8601::toStoredString(*offset), QStringLiteral("2025-03-01T23:30:00.000Z"));
        const auto local = iso8601::parse(QStringLiteral("2025-03-01T10:15:00.250"));
        QVERIFY(local);
        // A local reading is stored as it was read, with no Z and with its milliseconds.
        QCOMPARE(iso8601::toStoredString(*local), QStringLiteral("2025-03-01T10:15:00.250"));
        QCOMPARE(iso8601::dayText(iso8601::calendarDate(*local)), QStringLiteral("1/3/2025"));
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
