// The painted JSON tree: key labels, each shape of value read back as rows of text and depth, the
// frames behind the indents and boxes, deep values up to the reader's nesting limit, and a large
// document that lays out without a widget per value.
#include "core/theme/fonts.h"
#include "core/theme/apptheme.h"
#include "platform/errors.h"
#include "platform/json.h"
#include "widgets/jsontreeview.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
using JtKind = JsonTreeModel::Kind;

// One row as text: kind letter, depth, badge, label and value.
QString jtRowText(const JsonTreeModel &model, const JsonTreeModel::Row &r)
{
    const QString label = model.labelOf(r);
    const QString value = model.valueOf(r);
    const char *kinds = "SHFMNET";
    QString s = QString(QChar::fromLatin1(kinds[int(r.kind)])) + QString::number(r.depth);
    if (r.badge)
        s += u'#' + QString::number(r.badge);
    if (!label.isEmpty())
        s += u' ' + label + u':';
    if (!value.isEmpty())
        s += u' ' + value;
    return s;
}

// The rows of a value alone, without the page's padding rows.
QStringList jtRowsOf(const QString &text)
{
    JsonTreeModel model;
    model.clear();
    model.addJson(std::make_shared<const Json>(json::parse(text)), QFont());
    model.publish();
    QStringList out;
    for (const auto &r : model.rows())
        if (!(r.kind == JtKind::Space && r.height == 0 && r.frame < 0))
            out << jtRowText(model, r);
    return out;
}

Json jtNested(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += i % 2 ? "[" : "{\"k\":";
    text += "1";
    for (int i = depth - 1; i >= 0; --i)
        text += i % 2 ? "]" : "}";
    return json::parse(text);
}
} // namespace

class TestJsonTreeView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }

    void humanKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("camel") << u"clientName"_s << u"Client Name"_s;
        QTest::newRow("snake") << u"signature_role"_s << u"Signature role"_s;
        QTest::newRow("cvss") << u"cvssScore"_s << u"Cvss Score"_s;
        QTest::newRow("digit before capital") << u"ipV6Address"_s << u"Ip V6 Address"_s;
        QTest::newRow("capital run") << u"aBC"_s << u"A BC"_s;
        QTest::newRow("all capitals") << u"URL"_s << u"URL"_s;
        QTest::newRow("leading underscore") << u"_count"_s << u" count"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one letter") << u"x"_s << u"X"_s;
        QTest::newRow("not ASCII capital") << u"caf\u00e9\u00c9t\u00e9"_s << u"Caf\u00e9\u00c9t\u00e9"_s;
        QTest::newRow("first not ASCII") << u"\u00e9tat"_s << u"\u00c9tat"_s;
        QTest::newRow("digits") << u"v2Beta3X"_s << u"V2 Beta3 X"_s;
        QTest::newRow("spaces kept") << u"a  b"_s << u"A  b"_s;
    }
    void humanKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(JsonTreeModel::humanKey(key), label);
    }

    void shapesAsRows_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("bare text") << uR"("only text")"_s << QStringList{u"T0 only text"_s};
        QTest::newRow("bare number") << u"97.5"_s << QStringList{u"T0 97.5"_s};
        QTest::newRow("bare integer") << u"12"_s << QStringList{u"T0 12"_s};
        QTest::newRow("bare false") << u"false"_s << QStringList{u"T0 false"_s};
        QTest::newRow("empty object") << u"{}"_s << QStringList{};
        QTest::newRow("empty array") << u"[]"_s << QStringList{u"T0 (empty)"_s};
        QTest::newRow("scalars in order")
            << uR"({"zeta": 1, "alpha": null, "ok": true, "no": false, "name": "<b>x</b>", "ratio": 0.5})"_s
            << QStringList{u"M0 Zeta: 1"_s, u"M0 Alpha: \u2014"_s, u"M0 Ok: true"_s, u"M0 No: false"_s,
                           u"M0 Name: <b>x</b>"_s, u"M0 Ratio: 0.5"_s};
        QTest::newRow("nested members")
            << uR"({"host": {"ipV6Address": "::1", "ports": [22, 443]}, "empty": {}, "none": []})"_s
            << QStringList{u"N0 Host:"_s,       u"M1 Ip V6 Address: ::1"_s, u"N1 Ports:"_s, u"E2#1 22"_s, u"E2#2 443"_s,
                           u"N0 Empty:"_s,      u"S1"_s,                  u"N0 None:"_s,  u"T1 (empty)"_s};
        QTest::newRow("array of arrays")
            << u"[[1, 2], [], [[null]], {}]"_s
            << QStringList{u"E1#1 1"_s, u"E1#2 2"_s, u"T1 (empty)"_s, u"E2#1 \u2014"_s, u"S1"_s};
        QTest::newRow("elements of any kind")
            << uR"([null, "a", {"k": 1}])"_s << QStringList{u"E0#1 \u2014"_s, u"E0#2 a"_s, u"M1 K: 1"_s};
    }
    void shapesAsRows()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, rows);
        QCOMPARE(jtRowsOf(json), rows);
    }

    void boxesAndIndentsComeFromTheFrames()
    {
        JsonTreeModel model;
        model.setPagePadding(16, 16, 16, 60);
        model.clear();
        model.beginSection(u"AUDIT DATA"_s, 0);
        model.addJson(std::make_shared<const Json>(json::parse(uR"({"a": [[1], {"b": 2}]})"_s)), QFont());
        model.endSection();
        model.publish();
        const auto &frames = model.frames();
        // The section, the indent of "a", and the boxes of its two elements beside badges 1 and 2.
        QCOMPARE(frames.size(), size_t(4));
        QCOMPARE(frames[0].type, JsonTreeModel::Frame::Section);
        QCOMPARE(frames[1].type, JsonTreeModel::Frame::Indent);
        QCOMPARE(frames[2].type, JsonTreeModel::Frame::Box);
        QCOMPARE(frames[2].badge, 1);
        QCOMPARE(frames[3].badge, 2);
        // Each level of members is indented by 16 more; a box stands beside its badge.
        QCOMPARE(frames[1].contentLeft - frames[0].contentLeft, 16);
        QCOMPARE(frames[2].left, frames[1].contentLeft + frames[2].badgeWidth + 8);
        QCOMPARE(frames[2].contentLeft, frames[2].left + 11);
        // The rows of each frame lie between its first and last row.
        for (const auto &f : frames)
            QVERIFY(f.firstRow >= 0 && f.lastRow >= f.firstRow);
        QCOMPARE(frames[3].lastRow, frames[1].lastRow);
    }

    void rowHeightsFollowTheGaps()
    {
        JsonTreeView view;
        view.resize(600, 400);
        JsonTreeModel *model = view.treeModel();
        model->clear();
        model->beginSection(u"H"_s, 16);
        model->addJson(std::make_shared<const Json>(json::parse(uR"([{}])"_s)), view.badgeFont());
        model->endSection();
        model->publish();
        // Heading, then the box of the empty object: 1 + 8 above, nothing inside, 4 + 1 below,
        // the element's gap of 8, the section's padding and line, and the gap after the section.
        const auto &rows = model->rows();
        int box = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == JtKind::Space && rows[i].frame >= 0)
                box = int(i);
        QVERIFY(box > 0);
        QCOMPARE(view.rowHeight(box), 9 + 0 + 5 + 8 + 15 + 16);
    }

    void longTextWraps()
    {
        JsonTreeView view;
        view.resize(400, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        JsonTreeModel *model = view.treeModel();
        model->clear();
        model->addJson(std::make_shared<const Json>(json::parse(u"{\"k\": \"short\", \"long\": \""_s + u"word "_s.repeated(80) + u"\"}"_s)),
                       view.badgeFont());
        model->publish();
        const int one = view.rowHeight(1);
        const int many = view.rowHeight(2);
        QVERIFY2(many > 3 * (one - 8), qPrintable(u"%1 vs %2"_s.arg(many).arg(one)));
        // Wider, fewer lines.
        view.resize(1200, 400);
        QTRY_VERIFY(view.rowHeight(2) < many);
    }

    void rowsAreMeasuredAsTheyComeIntoView()
    {
        QString text = u"["_s;
        for (int i = 0; i < 300; ++i)
            text += (i ? u","_s : QString()) + u"\""_s + u"long words wrap here "_s.repeated(12) + u"\""_s;
        text += u"]"_s;
        JsonTreeView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.treeModel()->clear();
        view.treeModel()->addJson(std::make_shared<const Json>(json::parse(text)), view.badgeFont());
        view.treeModel()->publish();
        const qint64 estimated = view.totalHeight();
        // Upwards from the end, a screen at a time: each row measured keeps the one cut by the top
        // edge in place.
        view.scrollToBottom();
        for (int guard = 0; guard < 10000 && view.verticalScrollBar()->value() > 0; ++guard) {
            QVERIFY(!view.grab().isNull());
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 250);
        }
        QVERIFY(!view.grab().isNull());
        qint64 exact = 0;
        for (int i = 0; i < view.treeModel()->rowCount(); ++i)
            exact += view.rowHeight(i);
        QCOMPARE(view.totalHeight(), exact);
        QVERIFY(exact > estimated);
    }

    void deepestValueOpensAndCopies()
    {
        const Json deep = jtNested(json::maxDepth);
        JsonTreeView view;
        view.resize(800, 600);
        view.treeModel()->clear();
        view.treeModel()->addJson(std::make_shared<const Json>(deep), view.badgeFont());
        view.treeModel()->publish();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int maxDepth = 0;
        for (const auto &r : view.treeModel()->rows())
            maxDepth = std::max(maxDepth, r.depth);
        QCOMPARE(maxDepth, json::maxDepth - 1);
        view.scrollToBottom();
        QVERIFY(!view.grab().isNull());
        const QString copied = json::pretty(deep);
        QVERIFY(copied.endsWith(u'}'));
        QCOMPARE(json::parse(copied), deep);
    }

    void deeperThanTheLimitIsAFormatError()
    {
        QByteArray text = QByteArray(json::maxDepth + 1, '[') + QByteArray(json::maxDepth + 1, ']');
        QVERIFY_THROWS_EXCEPTION(FormatError, json::parse(text));
        QByteArray fine = QByteArray(json::maxDepth, '[') + QByteArray(json::maxDepth, ']');
        QVERIFY(json::parse(fine).is_array());
    }

    void largeDocumentPaintsOnlyWhatIsInView()
    {
        // About 10 MB of findings: 40,000 hosts of a few members each.
        std::string text = "{\"hosts\":[";
        for (int i = 0; i < 40000; ++i) {
            if (i)
                text += ',';
            text += "{\"ipAddress\":\"10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256)
                    + "\",\"openPorts\":[22,80,443],\"notes\":\"" + std::string(160, 'x')
                    + "\",\"patched\":false}";
        }
        text += "]}";
        QVERIFY(text.size() > 9000000);
        auto doc = std::make_shared<const Json>(json::parse(QByteArray::fromStdString(text)));
        JsonTreeView view;
        view.resize(1000, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QElapsedTimer t;
        t.start();
        view.treeModel()->clear();
        view.treeModel()->addJson(doc, view.badgeFont());
        view.treeModel()->publish();
        QVERIFY(view.treeModel()->rowCount() > 250000);
        // The rows are laid out at once at their estimated height; only those in view are measured.
        QVERIFY(!view.grab().isNull());
        qInfo() << "built and first shown in" << t.elapsed() << "ms";
        QVERIFY(view.rowAt(20) >= 0 && view.rowAt(20) < 5);
        QVERIFY(view.totalHeight() > 250000 * 10);
        // Scrolling to the end measures the last rows; the middle stays estimated and cheap.
        view.scrollToBottom();
        QVERIFY(!view.grab().isNull());
        // The last row is the bottom padding, of no height here.
        QCOMPARE(view.rowAt(view.viewport()->height() - 1), view.treeModel()->rowCount() - 2);
    }
};

QTEST_MAIN(TestJsonTreeView)
#include "tst_jsontreeview.moc"
