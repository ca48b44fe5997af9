// The security audit detail page against the local back-end peer: the details rows and their
// conditions, the findings box, the copy button and what it copies, the cache per id, and bad
// replies in the error view.
#include "core/controls/messagebar.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "models/security_audit.h"
#include "screens/securityaudits/securityauditdetail.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/jsontreeview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
using SdRows = QList<std::pair<QString, QString>>;
using SdState = SecurityAuditDetailScreen::State;

// Drives SecurityAuditDetailScreen against the scripted peer. Each case either scripts a reply for
// an id or relies on what the peer serves unscripted (ids 1, 3 to 8 and 10), opens the screen with
// open(), and waits with settled() until the state leaves Loading. It then checks rows, the
// clipboard, the message bar or the peer's request count. sdPath builds the single URL that
// peer.script and peer.requests both key on, so a scripted reply and the GET count refer to the
// same request. init clears the peer's request log after signing in, and cleanup destroys the
// screen before clear().
QString sdPath(qint64 id) { return u"/api/security-audits/"_s + QString::number(id); }
} // namespace

class TestSecurityAuditDetail : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<SecurityAuditDetailScreen> screen;

    // The new screen is built before the assignment destroys any previous one. The returned
    // pointer stays valid only until the next open() or cleanup.
    SecurityAuditDetailScreen *open(qint64 id, const QString &title = u"From the list"_s)
    {
        screen = std::make_unique<SecurityAuditDetailScreen>(id, title);
        screen->resize(900, 800);
        screen->show();
        return screen.get();
    }
    // Returns false if the state is still Loading after qWaitFor's default 5 s, which the callers'
    // QVERIFY turns into a failure.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return screen->state() != SdState::Loading; });
    }
    // Gives an empty string when no bar is current for the screen, which lets a case assert that
    // nothing was announced.
    QString barText() const
    {
        MessageBar *bar = MessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    // The findings box's rows as "depth label: value" after its heading.
    QStringList findingRows() const
    {
        const JsonTreeModel *model = screen->page()->treeModel();
        const auto &rows = model->rows();
        QStringList out;
        bool inFindings = false;
        for (const auto &r : rows) {
            // Each heading switches the filter, so only rows after the heading labelled AUDIT DATA
            // are kept, up to the next heading.
            if (r.kind == JsonTreeModel::Kind::Heading) {
                inFindings = model->labelOf(r) == u"AUDIT DATA"_s;
                continue;
            }
            // Space rows only add spacing and are dropped.
            if (!inFindings || r.kind == JsonTreeModel::Kind::Space)
                continue;
            // For example, a depth-1 row with badge 2 and value 80 gives "1#2 80", and a depth-2
            // row labelled Open with value false gives "2 Open: false". A zero badge adds nothing.
            QString s = QString::number(r.depth);
            if (r.badge)
                s += u'#' + QString::number(r.badge);
            if (!model->labelOf(r).isEmpty())
                s += u' ' + model->labelOf(r) + u':';
            if (!model->valueOf(r).isEmpty())
                s += u' ' + model->valueOf(r);
            out << s;
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        // Every case talks to the peer, so the run stops here if it is not up.
        QVERIFY(peer.isRunning());
    }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
        // Counts taken later cover only the requests made after sign-in.
        peer.clearRequests();
    }
    void cleanup()
    {
        // The screen goes first, so it never outlives the state that clear() resets.
        screen.reset();
        clear();
    }

    void detailsRows_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<SdRows>("rows");
        // The expected dates come from fmtDate of the same instant, so they follow the formatter
        // instead of a fixed string.
        const QDateTime at = QDateTime(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc());
        const QString day = securityaudits::fmtDate(at);
        QTest::newRow("everything")
            << QByteArray(R"({"id": 7, "title": "T", "clientName": "C", "clientEmail": "c@x.test",
                 "auditDate": "2025-03-05T12:00:00Z", "tenant": {"name": "Acme"}, "createdBy": {"name": "Ada", "email": "a@x"},
                 "createdAt": "2025-03-05T12:00:00Z", "signatureName": "S", "signatureRole": "R"})")
            << SdRows{{u"Title"_s, u"T"_s},       {u"Client"_s, u"C"_s},        {u"Client Email"_s, u"c@x.test"_s},
                      {u"Audit Date"_s, day},     {u"Tenant"_s, u"Acme"_s},     {u"Created By"_s, u"Ada"_s},
                      {u"Created"_s, day},        {u"Signature"_s, u"S"_s},     {u"Signature Role"_s, u"R"_s}};
        // Empty, null, unparsable ("soon") and empty-object values produce no row. Only Title
        // remains, with an empty value, even though the reply has no title.
        QTest::newRow("empty texts and absent values")
            << QByteArray(R"({"id": 7, "clientName": "", "clientEmail": null, "auditDate": "soon", "tenant": {"name": ""},
                 "createdBy": {}, "createdAt": "", "signatureRole": ""})")
            << SdRows{{u"Title"_s, QString()}};
    }
    void detailsRows()
    {
        QFETCH(QByteArray, reply);
        QFETCH(SdRows, rows);
        peer.script(testing::scripted(u"GET"_s, sdPath(7), reply));
        open(7);
        QVERIFY(settled());
        QCOMPARE(screen->state(), SdState::Loaded);
        // The rows are an ordered list of label/value pairs, so both order and content must match.
        QCOMPARE(screen->detailRows(), rows);
        // The bar keeps the list's title.
        QCOMPARE(screen->titleText(), u"From the list"_s);
        QVERIFY(screen->copyButton()->isVisible());
        QCOMPARE(screen->copyButton()->toolTip(), u"Copy audit data (JSON)"_s);
    }

    void findingsOfTheSample_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("rows");
        // A scalar shows as one depth-0 row. Null reads No data, an empty object gives no rows,
        // and an empty array gives a single "(empty)" row.
        QTest::newRow("null") << 3 << QStringList{u"0 No data"_s};
        QTest::newRow("bare text") << 4 << QStringList{u"0 Nessuna criticit\u00e0 rilevata"_s};
        QTest::newRow("number") << 5 << QStringList{u"0 97.5"_s};
        QTest::newRow("empty object") << 6 << QStringList{};
        QTest::newRow("empty array") << 7 << QStringList{u"0 (empty)"_s};
        // Array elements carry a 1-based index badge, as in 1#1 22. Unbadged rows followed by
        // deeper rows, as in 1 (empty) then 2#1 tcp, show nested containers.
        QTest::newRow("array of arrays")
            << 8 << QStringList{u"1#1 22"_s, u"1#2 80"_s,   u"1#3 443"_s,    u"1 (empty)"_s, u"2#1 tcp"_s, u"2#2 udp"_s,
                                u"2 Open: false"_s, u"1#1 \u2014"_s, u"1#2 true"_s, u"1#3 x"_s};
    }
    void findingsOfTheSample()
    {
        QFETCH(int, id);
        QFETCH(QStringList, rows);
        open(id);
        QVERIFY(settled());
        QCOMPARE(screen->state(), SdState::Loaded);
        QCOMPARE(findingRows(), rows);
    }

    void keysReadAsWordsInOrder()
    {
        open(10);
        QVERIFY(settled());
        QStringList labels;
        for (const QString &row : findingRows())
            labels << row.section(u':', 0, 0).mid(2);
        // Labels keep the received key order. The sixth keeps its leading space, so these are the
        // exact outputs of the key-to-words conversion.
        QCOMPARE(labels.mid(0, 8), (QStringList{u"Client Name"_s, u"Signature role"_s, u"Ip V6 Address"_s, u"A BC"_s, u"URL"_s,
                                                u" count"_s, u"Cvss Score"_s, u"Description"_s}));
        // A top-level Notes key shows an em dash as its value.
        QVERIFY(findingRows().contains(u"0 Notes: \u2014"_s));
    }

    void copyGivesTheFindingsAsReceived_data()
    {
        QTest::addColumn<QByteArray>("auditData");
        QTest::addColumn<QString>("copied");
        // The copy is reindented by two spaces but keeps the received order, with z before a.
        QTest::newRow("object in received order") << QByteArray(R"({"z": 1, "a": {"y": [true, null]}})")
                                                  << u"{\n  \"z\": 1,\n  \"a\": {\n    \"y\": [\n      true,\n      null\n    ]\n  }\n}"_s;
        QTest::newRow("bare text") << QByteArray(R"("ok")") << u"\"ok\""_s;
        QTest::newRow("number") << QByteArray("12") << u"12"_s;
        QTest::newRow("empty array") << QByteArray("[]") << u"[]"_s;
    }
    void copyGivesTheFindingsAsReceived()
    {
        QFETCH(QByteArray, auditData);
        QFETCH(QString, copied);
        // The bytes are spliced into the reply unchanged, so any JSON value can serve as the
        // findings.
        peer.script(testing::scripted(u"GET"_s, sdPath(20), R"({"id": 20, "title": "X", "auditData": )" + auditData + "}"));
        open(20);
        QVERIFY(settled());
        // Seeding the clipboard makes the comparison see what the click wrote, not a leftover.
        QGuiApplication::clipboard()->setText(u"before"_s);
        QTest::mouseClick(screen->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // QTRY is used because the bar may appear after the click returns.
        QTRY_COMPARE(barText(), u"Audit data copied"_s);
    }

    void copyWithoutFindingsDoesNothing()
    {
        // Id 3 has null findings (see the null case): the button stays visible, but a click writes
        // nothing and shows no bar.
        open(3);
        QVERIFY(settled());
        QVERIFY(screen->copyButton()->isVisible());
        QGuiApplication::clipboard()->setText(u"before"_s);
        QTest::mouseClick(screen->copyButton(), Qt::LeftButton);
        // The short wait catches a late clipboard write or bar.
        testing::nothingMoreFor(50);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
        QVERIFY(barText().isEmpty());
    }

    void badRepliesShowTheErrorWithoutCopy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("text");
        // An empty expected text checks only the "Error: " prefix. The 600 levels of brackets
        // below are rejected, while the 511 levels in deepestFindingsOpenAndCopy load.
        QTest::newRow("no id") << 200 << QByteArray(R"({"title": "X"})") << u"application/json"_s << QString();
        QTest::newRow("tenant as text") << 200 << QByteArray(R"({"id": 30, "tenant": "Acme"})") << u"application/json"_s
                                        << QString();
        QTest::newRow("a list") << 200 << QByteArray("[1, 2]") << u"application/json"_s << QString();
        QTest::newRow("not json") << 200 << QByteArray("<html/>") << u"text/html"_s << QString();
        // The body's error field reaches the text as "ApiException(404): " followed by the
        // message.
        QTest::newRow("not found") << 404 << QByteArray(R"({"error": "Security audit not found"})") << u"application/json"_s
                                   << u"Error: ApiException(404): Security audit not found"_s;
        QTest::newRow("nesting too deep") << 200
                                          << QByteArray(R"({"id": 30, "auditData": )") + QByteArray(600, '[')
                                                 + QByteArray(600, ']') + "}"
                                          << u"application/json"_s << QString();
    }
    void badRepliesShowTheErrorWithoutCopy()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, text);
        ScriptedReply r = testing::scripted(u"GET"_s, sdPath(30), body, status);
        // The content type is set after scripted() so the HTML case can send text/html.
        r.contentType = contentType;
        peer.script(r);
        open(30, u"Listed"_s);
        QVERIFY(settled());
        QCOMPARE(screen->state(), SdState::Error);
        QVERIFY(screen->errorText().startsWith(u"Error: "_s));
        if (!text.isEmpty())
            QCOMPARE(screen->errorText(), text);
        QVERIFY(!screen->copyButton()->isVisible());
        QCOMPARE(screen->titleText(), u"Listed"_s);
        // A failed load stays failed for the run.
        open(30, u"Listed"_s);
        // There is no settled() here: the new screen is in Error as soon as it is built, and the
        // peer still saw only the first GET.
        QCOMPARE(screen->state(), SdState::Error);
        QCOMPARE(peer.requests(u"GET"_s, sdPath(30)).size(), 1);
    }

    void deepestFindingsOpenAndCopy()
    {
        // Builds 511 alternating levels, starting {"level":[{"level":... The closers run from 510
        // down to 0 with the same parity test, so each one matches its opener.
        QByteArray deep;
        for (int i = 0; i < 511; ++i)
            deep += i % 2 ? "[" : "{\"level\":";
        deep += "true";
        for (int i = 510; i >= 0; --i)
            deep += i % 2 ? "]" : "}";
        peer.script(testing::scripted(u"GET"_s, sdPath(40), R"({"id": 40, "auditData": )" + deep + "}"));
        open(40);
        QVERIFY(settled());
        QCOMPARE(screen->state(), SdState::Loaded);
        // Scrolling to the bottom makes the grab paint the deepest rows as well as the top.
        screen->page()->scrollToBottom();
        QVERIFY(!screen->grab().isNull());
        QTest::mouseClick(screen->copyButton(), Qt::LeftButton);
        // Both sides go through json::parse, so the reindented copy need not match deep's compact
        // layout.
        QCOMPARE(json::parse(QGuiApplication::clipboard()->text()), json::parse(deep));
    }

    void aLargeDocumentOpens()
    {
        // 40000 hosts of roughly 230 bytes each, including 160-byte notes, push the body past the
        // 9 MB checked below.
        QByteArray big = R"({"id": 41, "title": "Big", "auditData": {"hosts": [)";
        for (int i = 0; i < 40000; ++i) {
            if (i)
                big += ',';
            big += "{\"ipAddress\": \"10.0.0." + QByteArray::number(i % 256) + "\", \"openPorts\": [22, 80, 443], \"notes\": \""
                   + QByteArray(160, 'n') + "\", \"patched\": false}";
        }
        big += "]}}";
        QVERIFY(big.size() > 9000000);
        peer.script(testing::scripted(u"GET"_s, sdPath(41), big));
        open(41);
        // Waits 20 s instead of settled()'s default, to leave time for parsing and row building.
        QVERIFY(QTest::qWaitFor([this] { return screen->state() != SdState::Loading; }, 20000));
        QCOMPARE(screen->state(), SdState::Loaded);
        // Each host adds several rows, so more than 250000 rows shows the whole array was
        // expanded.
        QVERIFY(screen->page()->treeModel()->rowCount() > 250000);
        QVERIFY(!screen->grab().isNull());
    }

    void anAuditIsCachedPerIdAndNeverReloaded()
    {
        open(1);
        QVERIFY(settled());
        QCOMPARE(peer.requests(u"GET"_s, sdPath(1)).size(), 1);
        // Deleted on the back end meanwhile: it still opens from the cache.
        peer.script(testing::scripted(u"GET"_s, sdPath(1), R"({"error": "gone"})", 404));
        // Destroying the first screen makes the second open find id 1 in a cache that outlives the
        // screen.
        screen.reset();
        open(1);
        // The screen is Loaded right after construction, with one GET in total and the title from
        // the first reply.
        QCOMPARE(screen->state(), SdState::Loaded);
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"GET"_s, sdPath(1)).size(), 1);
        QCOMPARE(screen->detailRows().first(), (std::pair<QString, QString>{u"Title"_s, u"Audit annuale Acme"_s}));
    }
};

QTEST_MAIN(TestSecurityAuditDetail)
#include "tst_securityauditdetail.moc"
