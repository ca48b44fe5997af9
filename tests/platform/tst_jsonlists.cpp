// Lists read element by element while their text is parsed: the rest of the value, the elements
// each taker gets, and the errors, which are those of reading the whole value.
#include "platform/jsonlists.h"
#include "platform/jsonnotes.h"

#include <QtTest>

#include <concepts>
#include <memory>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// A kept list is no QList: it has no subscript and no iterator that would hand out copies
// passing for its own records, reads only through functions that say what they give, and its
// cut form for rows is a type of its own that nothing taking a record accepts.
struct JlRecord {
    qint64 id = 0;
    QString title;
};
void jlSaves(const JlRecord &) {}
template<class L>
concept JlSubscripted = requires(const L &l) { l[0]; };
template<class L>
concept JlIterated = requires(const L &l) { l.begin(); };
template<class L>
concept JlAtLikeAList = requires(const L &l) { l.at(0); };
template<class L>
concept JlValueLikeAList = requires(const L &l) { l.value(0); } || requires(const L &l) { l.first(); };
using JlKept = json::KeptRecords<JlRecord>;
using JlNoted = json::NotedRecords<JlRecord, bool>;
// The checks themselves catch a QList.
static_assert(JlSubscripted<QList<JlRecord>> && JlIterated<QList<JlRecord>> && JlAtLikeAList<QList<JlRecord>>);
static_assert(!JlSubscripted<JlKept> && !JlSubscripted<JlNoted>);
static_assert(!JlIterated<JlKept> && !JlIterated<JlNoted>);
static_assert(!JlAtLikeAList<JlKept> && !JlAtLikeAList<JlNoted>);
static_assert(!JlValueLikeAList<JlKept> && !JlValueLikeAList<JlNoted>);
static_assert(std::same_as<decltype(std::declval<const JlKept &>().read(0)), JlRecord>);
static_assert(std::same_as<decltype(std::declval<const JlKept &>().tryRead(0)), std::optional<JlRecord>>);
static_assert(!std::is_convertible_v<json::ShownRecord<JlRecord>, const JlRecord &>);
static_assert(!std::is_convertible_v<json::ShownRecord<JlRecord>, JlRecord>);
template<class R>
concept JlSavable = requires(const R &r) { jlSaves(r); };
static_assert(JlSavable<JlRecord> && !JlSavable<json::ShownRecord<JlRecord>>);
static_assert(!std::is_default_constructible_v<json::ShownRecord<JlRecord>>);
static_assert(!std::is_constructible_v<json::ShownRecord<JlRecord>, JlRecord>);

// Reads an element's "id"; fails every read while jlReadsFail is set.
bool jlReadsFail = false;
JlRecord jlReadRecord(const Json &e)
{
    if (jlReadsFail)
        throw TypeError(u"Expected a number for 'id'"_s);
    return JlRecord{json::reqInt(e, "id"), json::optString(e, "title").value_or(QString())};
}

// Keeps the compact text of every element it takes.
class TextKeeper final : public json::ListTaker {
public:
    using json::ListTaker::ListTaker;
    void restart() override
    {
        kept.clear();
        ++starts;
    }
    void take(Json &&element) override { kept.append(json::dump(element).toUtf8()); }
    void expect(qsizetype elements, qsizetype) override { expected = elements; }
    QByteArrayList kept;
    int starts = 0;
    qsizetype expected = -1;
};

QString failureOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const AppError &e) {
        return e.text();
    }
    return QString();
}

} // namespace

class TestJsonLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitsTheTakenList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<QByteArrayList>("taken");
        QTest::addColumn<int>("starts");
        // The size the list was said to have before the parse (-1: none told).
        QTest::addColumn<int>("expected");
        QTest::newRow("top-level list") << QByteArray("[{\"id\":1},2,\"x\",[3,[4]],null]") << QByteArray() << QByteArray("[]")
                                        << QByteArrayList{"{\"id\":1}", "2", "\"x\"", "[3,[4]]", "null"} << 1 << 5;
        QTest::newRow("envelope with totals")
            << QByteArray("{\"total\":2,\"quotes\":[{\"id\":1,\"items\":[{\"a\":{}}]},{\"id\":2}],\"page\":{\"n\":1}}")
            << QByteArray("quotes") << QByteArray("{\"total\":2,\"quotes\":[],\"page\":{\"n\":1}}")
            << QByteArrayList{"{\"id\":1,\"items\":[{\"a\":{}}]}", "{\"id\":2}"} << 1 << 2;
        QTest::newRow("empty list") << QByteArray("{\"quotes\":[]}") << QByteArray("quotes") << QByteArray("{\"quotes\":[]}") << QByteArrayList{}
                                    << 1 << 0;
        QTest::newRow("absent") << QByteArray("{\"tickets\":[1]}") << QByteArray("quotes") << QByteArray("{\"tickets\":[1]}")
                                << QByteArrayList{} << 0 << -1;
        QTest::newRow("not a list: text") << QByteArray("{\"quotes\":\"[1]\"}") << QByteArray("quotes") << QByteArray("{\"quotes\":\"[1]\"}")
                                          << QByteArrayList{} << 0 << -1;
        QTest::newRow("not a list: object") << QByteArray("{\"quotes\":{\"q\":[1]}}") << QByteArray("quotes")
                                            << QByteArray("{\"quotes\":{\"q\":[1]}}") << QByteArrayList{} << 0 << -1;
        QTest::newRow("not a list: null") << QByteArray("{\"quotes\":null}") << QByteArray("quotes") << QByteArray("{\"quotes\":null}")
                                          << QByteArrayList{} << 0 << -1;
        QTest::newRow("deeper, same name") << QByteArray("{\"a\":{\"quotes\":[1,2]},\"b\":[{\"quotes\":[3]}]}") << QByteArray("quotes")
                                           << QByteArray("{\"a\":{\"quotes\":[1,2]},\"b\":[{\"quotes\":[3]}]}") << QByteArrayList{} << 0 << -1;
        QTest::newRow("top-level object, top-level taker") << QByteArray("{\"\":[1],\"x\":[2]}") << QByteArray()
                                                           << QByteArray("{\"\":[1],\"x\":[2]}") << QByteArrayList{} << 0 << -1;
        QTest::newRow("top-level list, member taker") << QByteArray("[{\"quotes\":[1]}]") << QByteArray("quotes")
                                                      << QByteArray("[{\"quotes\":[1]}]") << QByteArrayList{} << 0 << -1;
        QTest::newRow("named twice: the later list") << QByteArray("{\"quotes\":[1,2],\"n\":0,\"quotes\":[3]}") << QByteArray("quotes")
                                                     << QByteArray("{\"quotes\":[],\"n\":0}") << QByteArrayList{"3"} << 2 << 2;
        QTest::newRow("named twice: list, then text") << QByteArray("{\"quotes\":[1],\"quotes\":\"x\"}") << QByteArray("quotes")
                                                      << QByteArray("{\"quotes\":\"x\"}") << QByteArrayList{"1"} << 1 << 1;
        QTest::newRow("named twice: text, then list") << QByteArray("{\"quotes\":\"x\",\"quotes\":[4]}") << QByteArray("quotes")
                                                      << QByteArray("{\"quotes\":[]}") << QByteArrayList{"4"} << 1 << 1;
        QTest::newRow("scalar top level") << QByteArray("42") << QByteArray() << QByteArray("42") << QByteArrayList{} << 0 << -1;
        QTest::newRow("UTF-8 texts, a lone surrogate mended") << QByteArray("[\"Societ\xC3\xA0\",\"\\ud83d\"]") << QByteArray()
                                                     << QByteArray("[]") << QByteArrayList{"\"Societ\xC3\xA0\"", "\"\xEF\xBF\xBD\""}
                                                     << 1 << 2;
    }
    void splitsTheTakenList()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, rest);
        QFETCH(QByteArrayList, taken);
        QFETCH(int, starts);
        QFETCH(int, expected);
        auto keeper = std::make_shared<TextKeeper>(key.toStdString());
        const Json value = json::parseTaking(text, json::ListTakers{keeper});
        QCOMPARE(json::dump(value).toUtf8(), rest);
        QCOMPARE(keeper->kept, taken);
        QCOMPARE(keeper->starts, starts);
        QCOMPARE(keeper->expected, qsizetype(expected));
    }

    void twoListsAtOnce()
    {
        auto recent = std::make_shared<TextKeeper>("recentTickets");
        auto attention = std::make_shared<TextKeeper>("needsAttention");
        const Json value = json::parseTaking(
            "{\"openTickets\":3,\"needsAttention\":[{\"id\":1,\"reasons\":[\"high\"]}],\"recentTickets\":[{\"id\":2},{\"id\":3}]}",
            json::ListTakers{recent, attention});
        QCOMPARE(json::dump(value).toUtf8(), QByteArray("{\"openTickets\":3,\"needsAttention\":[],\"recentTickets\":[]}"));
        QCOMPARE(recent->kept, (QByteArrayList{"{\"id\":2}", "{\"id\":3}"}));
        QCOMPARE(attention->kept, (QByteArrayList{"{\"id\":1,\"reasons\":[\"high\"]}"}));
    }

    // Whatever the whole value's reader refuses, the split reader refuses with the same text.
    void errorsAsTheWholeReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("cut in a list") << QByteArray("{\"quotes\":[{\"id\":1},") << QByteArray("quotes");
        QTest::newRow("cut in an element") << QByteArray("[{\"id\":1,\"title\":\"x") << QByteArray();
        QTest::newRow("trailing comma") << QByteArray("{\"quotes\":[1,]}") << QByteArray("quotes");
        QTest::newRow("text after the value") << QByteArray("[1] [2]") << QByteArray();
        QTest::newRow("bad escape") << QByteArray("[\"\\x\"]") << QByteArray();
        QTest::newRow("number out of range") << QByteArray("{\"quotes\":[1e999]}") << QByteArray("quotes");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xC3\x28\"]") << QByteArray();
        QByteArray deep = "{\"quotes\":[";
        deep += QByteArray(600, '[') + QByteArray(600, ']') + "]}";
        QTest::newRow("nested too deep inside an element") << deep << QByteArray("quotes");
    }
    void errorsAsTheWholeReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        const QString whole = failureOf([&] { json::parse(text); });
        QVERIFY(!whole.isEmpty());
        auto keeper = std::make_shared<TextKeeper>(key.toStdString());
        QCOMPARE(failureOf([&] { json::parseTaking(text, json::ListTakers{keeper}); }), whole);
    }

    // A record reader's failure fails the list when its records are asked for, with the reader's
    // own text; a text that is not JSON fails as such first, wherever the bad record lies.
    void recordsFailAsTheListReaderFails()
    {
        const auto readId = [](const Json &e) { return json::reqInt(e, "id"); };
        const QString wholeFailure = failureOf([&] {
            json::mapList(json::parse(QByteArray("[{\"id\":1},{\"id\":\"2\"},{\"ID\":3}]")), readId);
        });
        QVERIFY(!wholeFailure.isEmpty());

        auto ids = json::takeRecords<qint64>(std::string(), readId);
        json::parseTaking("[{\"id\":1},{\"id\":\"2\"},{\"ID\":3}]", json::ListTakers{ids});
        QCOMPARE(failureOf([&] { ids->records(); }), wholeFailure);

        auto good = json::takeRecords<qint64>("quotes", readId);
        json::parseTaking("{\"quotes\":[{\"id\":1},{\"id\":5}],\"total\":2}", json::ListTakers{good});
        QCOMPARE(good->records(), (QList<qint64>{1, 5}));

        auto cut = json::takeRecords<qint64>(std::string(), readId);
        const QString malformed = failureOf([&] { json::parse(QByteArray("[{\"id\":\"1\"},{\"id\":2}")); });
        QCOMPARE(failureOf([&] { json::parseTaking("[{\"id\":\"1\"},{\"id\":2}", json::ListTakers{cut}); }), malformed);

        // A later list of the same name replaces a failed one, as it does in the whole value.
        auto replaced = json::takeRecords<qint64>("quotes", readId);
        json::parseTaking("{\"quotes\":[{\"id\":\"x\"}],\"quotes\":[{\"id\":7}]}", json::ListTakers{replaced});
        QCOMPARE(replaced->records(), (QList<qint64>{7}));

        // A list that leaves out what is not an object reads the objects only, and still fails
        // on a bad object.
        auto objects = json::takeRecords<qint64>("apps", readId, json::NonObjects::Skip);
        json::parseTaking("{\"apps\":[1,{\"id\":2},\"x\",null,[{\"id\":9}],{\"id\":3}]}", json::ListTakers{objects});
        QCOMPARE(objects->records(), (QList<qint64>{2, 3}));
        auto badObject = json::takeRecords<qint64>("apps", readId, json::NonObjects::Skip);
        json::parseTaking("{\"apps\":[1,{\"id\":\"2\"}]}", json::ListTakers{badObject});
        QVERIFY(!failureOf([&] { badObject->records(); }).isEmpty());
    }

    // A kept list holds each element as the text it has in the reply, and reads it into the same
    // record as the element read at once.
    void keepsEachElementsText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArrayList>("kept");
        // Whether the kept text is the reply's own (else the elements were copied out of it).
        QTest::addColumn<bool>("shared");
        QTest::newRow("blanks and lines around and inside")
            << QByteArray("{ \"quotes\" : [\n  {\"id\": 1 , \"n\":1.5e3} ,\r\n\t{ \"id\":2}\n ] }") << QByteArray("quotes")
            << QByteArrayList{"{\"id\": 1 , \"n\":1.5e3}", "{ \"id\":2}"} << true;
        QTest::newRow("a number, a literal, a list last") << QByteArray("[{\"a\":12},{\"b\":true},{\"c\":[1,{}]},{}]")
                                                         << QByteArray() << QByteArrayList{"{\"a\":12}", "{\"b\":true}", "{\"c\":[1,{}]}", "{}"}
                                                         << true;
        QTest::newRow("brackets and quotes in texts") << QByteArray("[{\"t\":\"}]\\\"{[\"},[\"]\",{\"y\":[]}]]") << QByteArray()
                                                      << QByteArrayList{"{\"t\":\"}]\\\"{[\"}", "[\"]\",{\"y\":[]}]"} << true;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"quotes\":[{\"id\":1},{\"id\":2}]}") << QByteArray("quotes")
                                         << QByteArrayList{"{\"id\":1}", "{\"id\":2}"} << true;
        QTest::newRow("scalars: their compact text") << QByteArray("[ 2 , \"x\" ,{\"id\":3}, null ]") << QByteArray()
                                                    << QByteArrayList{"2", "\"x\"", "{\"id\":3}", "null"} << false;
        QTest::newRow("named twice: the later list")
            << QByteArray("{\"quotes\":[{\"id\":1}],\"quotes\":[{\"id\":2},{\"id\":3}]}") << QByteArray("quotes")
            << QByteArrayList{"{\"id\":2}", "{\"id\":3}"} << true;
        QTest::newRow("a small list in a long reply")
            << QByteArray("{\"notes\":\"" + QByteArray(500, 'x') + "\",\"quotes\":[{\"id\":1}]}") << QByteArray("quotes")
            << QByteArrayList{"{\"id\":1}"} << false;
        QTest::newRow("a lone surrogate mended") << QByteArray("[{\"t\":\"\\ud800\"},{\"t\":\"Societ\xC3\xA0\"}]") << QByteArray()
                                                 << QByteArrayList{"{\"t\":\"\\ufffd\"}", "{\"t\":\"Societ\xC3\xA0\"}"} << true;
    }
    void keepsEachElementsText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArrayList, kept);
        QFETCH(bool, shared);
        const auto compact = [](const Json &e) { return json::dump(e).toUtf8(); };
        auto keeper = json::keepRecords<QByteArray>(key.toStdString(), compact);
        json::parseTaking(text, json::ListTakers{keeper});
        const json::KeptRecords<QByteArray> records = keeper->records();
        QCOMPARE(records.size(), kept.size());
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            QCOMPARE(records.elementText(i), kept.at(i));
            QCOMPARE(records.read(i), json::dump(json::parse(kept.at(i))).toUtf8());
            bytes += kept.at(i).size();
        }
        QCOMPARE(records.textBytes(), shared ? text.size() : bytes);
        // Out of range: an error, never an empty record.
        QVERIFY_THROWS_EXCEPTION(FormatError, records.read(kept.size()));
        QVERIFY_THROWS_EXCEPTION(FormatError, records.read(-1));
        QVERIFY(!records.tryRead(-1));
    }

    // A long element is shown from a form read when it came, its long texts cut at a character's
    // start and ended with "…"; asked for itself, it is read whole. A short one is shown as it is.
    void showsLongElementsCut()
    {
        using Kept = json::KeptRecords<QByteArray>;
        const auto title = [](const Json &e) { return json::reqString(e, "t").toUtf8(); };
        // "à" is two bytes: the cut falls inside one at the limit and moves back before it.
        const QByteArray longTitle = QByteArray(Kept::shownTextBytes - 1, 'x') + "\xC3\xA0" + QByteArray(Kept::shownFromBytes, 'y');
        auto keeper = json::keepRecords<QByteArray>(std::string(), title);
        json::parseTaking("[{\"t\":\"short\"},{\"t\":\"" + longTitle + "\",\"n\":[\"" + longTitle + "\"]}]",
                          json::ListTakers{keeper});
        const Kept records = keeper->records();
        QCOMPARE(records.shown(0).cut(), QByteArray("short"));
        QCOMPARE(records.shown(1).cut(), QByteArray(Kept::shownTextBytes - 1, 'x') + "\xE2\x80\xA6");
        QCOMPARE(records.read(1), longTitle);
        QVERIFY_THROWS_EXCEPTION(FormatError, records.shown(2));
        QVERIFY(!records.tryShown(2));
    }

    // A kept list fails as a list of records read at once fails.
    void keptRecordsFailAsTheListReaderFails()
    {
        const auto readId = [](const Json &e) { return json::reqInt(e, "id"); };
        const QString wholeFailure = failureOf([&] {
            json::mapList(json::parse(QByteArray("[{\"id\":1},{\"id\":\"2\"},{\"ID\":3}]")), readId);
        });
        auto ids = json::keepRecords<qint64>(std::string(), readId);
        json::parseTaking("[{\"id\":1},{\"id\":\"2\"},{\"ID\":3}]", json::ListTakers{ids});
        QCOMPARE(failureOf([&] { ids->records(); }), wholeFailure);

        auto replaced = json::keepRecords<qint64>("quotes", readId);
        json::parseTaking("{\"quotes\":[{\"id\":\"x\"}],\"quotes\":[{\"id\":7}]}", json::ListTakers{replaced});
        const json::KeptRecords<qint64> seven = replaced->records();
        QCOMPARE(seven.size(), 1);
        QCOMPARE(seven.read(0), 7);
    }

    // A noted list notes every element of the list it keeps, in order, and only of that list: a
    // later list of the same name starts the notes again. It fails as the kept list fails.
    void notesEveryElement()
    {
        const auto readId = [](const Json &e) { return json::reqInt(e, "id"); };
        const auto tagOf = [](const Json &e) { return json::optString(e, "tag").value_or(QString()); };
        auto noted = json::keepNotedRecords<qint64, QString>("jobs", readId, tagOf);
        json::parseTaking("{\"jobs\":[{\"id\":9,\"tag\":\"old\"}],\"other\":[{\"tag\":\"no\"}],"
                          "\"jobs\":[{\"id\":1,\"tag\":\"HIGH\"},{\"id\":2},{\"id\":3,\"tag\":\"LOW\"}]}",
                          json::ListTakers{noted});
        const json::NotedRecords<qint64, QString> jobs = noted->records();
        QCOMPARE(jobs.size(), 3);
        QCOMPARE(jobs.notes(), (QList<QString>{u"HIGH"_s, QString(), u"LOW"_s}));
        QCOMPARE(jobs.read(2), 3);
        QCOMPARE(jobs.note(3), QString());

        // A note that cannot be read is left at its default: the records alone fail the list.
        auto bad = json::keepNotedRecords<qint64, QString>(std::string(), readId, tagOf);
        json::parseTaking("[{\"id\":1,\"tag\":\"x\"},{\"id\":2,\"tag\":5}]", json::ListTakers{bad});
        QCOMPARE(bad->records().size(), 2);
        auto failing = json::keepNotedRecords<qint64, QString>(std::string(), readId, tagOf);
        json::parseTaking("[{\"id\":1},{\"id\":\"2\"}]", json::ListTakers{failing});
        QVERIFY(!failureOf([&] { failing->records(); }).isEmpty());

        // Records already read are noted as they are.
        const auto kept = json::NotedRecords<qint64, bool>::of(QList<qint64>{4, 7}, [](qint64 id) { return id > 5; });
        QCOMPARE(kept.notes(), (QList<bool>{false, true}));
        QCOMPARE(kept.read(1), 7);
    }

    // A filter's pick of a kept list: the rows asked for in that order, rows out of range left
    // out, each with its note and, for a long element, the shown form read when it came.
    void picksRowsOfAKeptList()
    {
        using Kept = json::KeptRecords<QByteArray>;
        const auto title = [](const Json &e) { return json::reqString(e, "t").toUtf8(); };
        const auto longOf = [](const Json &e) { return json::reqString(e, "t").size() > 10; };
        const QByteArray longTitle(Kept::shownFromBytes + 10, 'z');
        auto noted = json::keepNotedRecords<QByteArray, bool>(std::string(), title, longOf);
        json::parseTaking("[{\"t\":\"a\"},{\"t\":\"" + longTitle + "\"},{\"t\":\"c\"},{\"t\":\"d\"}]",
                          json::ListTakers{noted});
        const json::NotedRecords<QByteArray, bool> all = noted->records();
        const json::NotedRecords<QByteArray, bool> some = all.picked({3, 1, 7, -1, 0});
        QCOMPARE(some.size(), 3);
        QCOMPARE(some.read(0), QByteArray("d"));
        QCOMPARE(some.read(1), longTitle);
        QCOMPARE(some.shown(1).cut(), QByteArray(Kept::shownTextBytes, 'z') + "\xE2\x80\xA6");
        QCOMPARE(some.shown(2).cut(), QByteArray("a"));
        QCOMPARE(some.notes(), (QList<bool>{false, true, false}));
        QCOMPARE(some.records().textBytes(), all.records().textBytes());
        QCOMPARE(all.picked({}).size(), 0);

        // Records already read are picked as they are.
        const auto read = json::NotedRecords<qint64, bool>::of(QList<qint64>{4, 7, 9}, [](qint64 id) { return id > 5; });
        const auto two = read.picked({2, 0});
        QCOMPARE(two.size(), 2);
        QCOMPARE(two.read(0), 9);
        QCOMPARE(two.read(1), 4);
        QCOMPARE(two.notes(), (QList<bool>{true, false}));
    }

    // A record whose text does not read again is the reader's error, never a default record
    // with id 0: read() throws it, tryRead() and tryShown() give none, a view's recent rows show
    // it blank, and a copy of its element's text outlives the list.
    void aFailedReadIsAnError()
    {
        jlReadsFail = false;
        auto keeper = json::keepRecords<JlRecord>(std::string(), &jlReadRecord);
        json::parseTaking("[{\"id\":4,\"title\":\"Sito\"},{\"id\":5}]", json::ListTakers{keeper});
        QByteArray text;
        {
            const JlKept records = keeper->records();
            QCOMPARE(records.size(), 2);
            QCOMPARE(records.read(0).id, 4);
            QCOMPARE(records.shown(1)->id, 5);
            jlReadsFail = true;
            QCOMPARE(failureOf([&] { records.read(1); }), u"TypeError: Expected a number for 'id'"_s);
            QVERIFY_THROWS_EXCEPTION(TypeError, records.shown(0));
            QVERIFY(!records.tryRead(0));
            QVERIFY(!records.tryShown(1));
            QVERIFY_THROWS_EXCEPTION(TypeError, records.readAll());
            const json::RecentlyShown<JlRecord> recent;
            QCOMPARE(recent.get(records, 0)->title, QString());
            QVERIFY(failureOf([&] { records.read(7); }).startsWith(u"FormatException: "_s));
            text = records.elementText(0);
        }
        jlReadsFail = false;
        QCOMPARE(text, QByteArray("{\"id\":4,\"title\":\"Sito\"}"));
    }

    // No takers: the whole value, as json::parse reads it.
    void noTakersReadsTheWholeValue()
    {
        const QByteArray text = "{\"quotes\":[1,2],\"b\":{\"c\":[true,null]}}";
        QCOMPARE(json::parseTaking(text, {}), json::parse(text));
    }
};

QTEST_GUILESS_MAIN(TestJsonLists)
#include "tst_jsonlists.moc"
