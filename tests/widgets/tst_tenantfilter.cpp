// The compact tenant filter of the record lists in its default look: the face's label and outline
// for each value, the menu's marked entry, and what choosing reports.
#include "core/theme/appcolors.h"
#include "widgets/choicepopup.h"
#include "widgets/tenantfilter.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each test slot builds its own TenantFilter, so nothing carries over between rows; QTest pairs
// face and choosing with their _data tables by name.
class TestTenantFilter : public QObject {
    Q_OBJECT

    static TenantOptionList choices()
    {
        // The third label is far wider than the 160-pixel face, which longLabelIsElided relies on
        // to force elision.
        return {{1, u"acme"_s}, {2, u"bellavista"_s}, {3, u"a tenant label far too long to fit in the face of the filter"_s}};
    }

private Q_SLOTS:
    void face_data()
    {
        QTest::addColumn<TenantOptionList>("options");
        QTest::addColumn<std::optional<qint64>>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("accent");
        // Menu entry 0 is "All tenants" and a tenant at option index i is entry i + 1, so id 2
        // (index 1) is entry 2; -1 means no entry is marked.
        QTest::addColumn<int>("marked");
        QTest::newRow("no filter") << choices() << std::optional<qint64>() << u"All tenants"_s << false << 0;
        QTest::newRow("a tenant") << choices() << std::optional<qint64>(2) << u"bellavista"_s << true << 2;
        // An id missing from the options still counts as an active filter: the face falls back to
        // "All tenants" but keeps the accent, and nothing is marked.
        QTest::newRow("stray id") << choices() << std::optional<qint64>(99) << u"All tenants"_s << true << -1;
        // With no options at all a set value behaves like a stray id.
        QTest::newRow("choices loading, filter set") << TenantOptionList{} << std::optional<qint64>(1)
                                                     << u"All tenants"_s << true << -1;
    }
    void face()
    {
        QFETCH(TenantOptionList, options);
        QFETCH(std::optional<qint64>, value);
        QFETCH(QString, label);
        QFETCH(bool, accent);
        QFETCH(int, marked);
        TenantFilter filter;
        QCOMPARE(filter.toolTip(), u"Filter by tenant"_s);
        QCOMPARE(filter.maximumWidth(), 160);
        filter.setOptions(options);
        filter.setValue(value);
        QCOMPARE(filter.faceText(), label);
        QCOMPARE(filter.isActive(), accent);
        QCOMPARE(filter.currentEntry(), marked);
        filter.show();
        ChoicePopup *menu = filter.openMenu();
        // The menu has one entry per option plus the leading "All tenants" entry, e.g. 3 + 1 = 4,
        // and still 1 when the options are empty.
        QCOMPARE(menu->count(), int(options.size()) + 1);
        menu->close();
    }

    void choosing_data()
    {
        QTest::addColumn<std::optional<qint64>>("value");
        QTest::addColumn<int>("entry");
        QTest::addColumn<std::optional<qint64>>("reported");
        QTest::newRow("all tenants clears") << std::optional<qint64>(2) << 0 << std::optional<qint64>();
        // Re-choosing the selected tenant still reports once, with the same id.
        QTest::newRow("same tenant again") << std::optional<qint64>(2) << 2 << std::optional<qint64>(2);
        QTest::newRow("another tenant") << std::optional<qint64>() << 1 << std::optional<qint64>(1);
    }
    void choosing()
    {
        QFETCH(std::optional<qint64>, value);
        QFETCH(int, entry);
        QFETCH(std::optional<qint64>, reported);
        TenantFilter filter;
        filter.setOptions(choices());
        filter.setValue(value);
        int calls = 0;
        // Starting at -1, which no row expects, lets the comparison tell a reported empty value
        // from a callback that never ran.
        std::optional<qint64> got = std::optional<qint64>(-1);
        filter.setOnChanged([&](std::optional<qint64> id) {
            ++calls;
            got = id;
        });
        filter.show();
        // choose takes a menu position, numbered as in the face test's marked column.
        filter.openMenu()->choose(entry);
        QCOMPARE(calls, 1);
        QCOMPARE(got, reported);
        // The filter keeps what the screen set until the screen sets another value.
        QCOMPARE(filter.value(), value);
    }

    void dismissingReportsNothing()
    {
        TenantFilter filter;
        filter.setOptions(choices());
        int calls = 0;
        filter.setOnChanged([&](std::optional<qint64>) { ++calls; });
        filter.show();
        // QPointer becomes null if the popup is deleted, so the check below passes whether Escape
        // destroys the menu or only hides it.
        QPointer<ChoicePopup> menu = filter.openMenu();
        QTest::keyClick(menu.data(), Qt::Key_Escape);
        QTRY_VERIFY(!menu || !menu->isVisible());
        QCOMPARE(calls, 0);
    }

    void longLabelIsElided()
    {
        TenantFilter filter;
        filter.setOptions(choices());
        filter.setValue(3);
        filter.show();
        QVERIFY(filter.width() <= 160);
        // faceText keeps the full label while shownText is what fits, ending in an ellipsis
        // (U+2026); QTRY_VERIFY polls until that holds.
        QTRY_VERIFY(filter.shownText().endsWith(QChar(0x2026)));
        QVERIFY(filter.shownText().size() < filter.faceText().size());
    }
};

// The .moc include supplies the meta-object for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestTenantFilter)
#include "tst_tenantfilter.moc"
