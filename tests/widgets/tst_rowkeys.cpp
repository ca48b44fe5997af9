// The keyboard, pointer and accessibility of a painted list: one Tab stop, the current row tied
// to its record's id, the frame only after the keyboard, the row's actions by key, hover that
// follows rows moving under a still pointer, a drag that is no tap, and rows for assistive
// technology.
#include "core/controls/focusring.h"
#include "widgets/paintedrowlist.h"
#include "widgets/rowkeys.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Rows of 40 pixels: the row itself opens, a square at its end deletes (the Delete key too).
class SampleRows : public PaintedRowList {
public:
    struct Record {
        qint64 id;
        QString name;
    };
    using PaintedRowList::PaintedRowList;
    ~SampleRows() override
    {
        if (dying)
            *dying = true;
    }
    bool *dying = nullptr; // set once the list's destruction begins
    void setRecords(QList<Record> records)
    {
        m_records = std::move(records);
        setCount(int(m_records.size()));
    }
    int rowOfId(qint64 id) const
    {
        for (int i = 0; i < m_records.size(); ++i)
            if (m_records.at(i).id == id)
                return i;
        return -1;
    }
    int rowHeight(int, int) const override { return 40; }
    void paintRow(QPainter &p, const QRect &box, int, bool hovered) const override
    {
        p.fillRect(box, hovered ? Qt::gray : Qt::darkGray);
    }
    QList<Zone> zones(const QRect &box, int) const override
    {
        return {{0, box, QString()}, {1, QRect(box.right() - 30, box.top() + 5, 30, 30), u"Delete"_s, Qt::Key_Delete}};
    }
    qint64 rowId(int row) const override { return m_records.value(row).id; }
    QString rowText(int row) const override { return m_records.value(row).name; }

private:
    QList<Record> m_records;
};

QList<SampleRows::Record> sampleRecords(int n, int firstId = 1)
{
    QList<SampleRows::Record> out;
    for (int i = 0; i < n; ++i)
        out.append({firstId + i, u"Record %1"_s.arg(firstId + i)});
    return out;
}

struct Window {
    QWidget box;
    QLineEdit *before;
    SampleRows *list;
    QPushButton *after;
    Window()
    {
        auto *col = new QVBoxLayout(&box);
        before = new QLineEdit(&box);
        list = new SampleRows(&box);
        list->setRowSpacing(0, 0, 0, 0);
        after = new QPushButton(u"After"_s, &box);
        col->addWidget(before);
        col->addWidget(list, 1);
        col->addWidget(after);
        box.resize(400, 300);
        list->setRecords(sampleRecords(40));
        box.show();
        box.activateWindow();
    }
    RowKeys *keys() const { return list->keys(); }
    QPoint inRow(int row) const { return list->rowRect(row).center() - QPoint(40, 0); }
};

} // namespace

class TestRowKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { FocusRing::install(*qApp); }

    void tabReachesTheListAsOneStop()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        w.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.before, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), w.list);
        // Framed on the first row in view, by its own frame rather than the ring's.
        QCOMPARE(w.keys()->current(), 0);
        QVERIFY(w.keys()->frameShown());
        QVERIFY(!FocusRing::target());
        QTest::keyClick(w.list, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), w.after);
        QVERIFY(!w.keys()->frameShown());
        QTest::keyClick(w.after, Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), w.list);
        QVERIFY(w.keys()->frameShown());
    }

    // The current row stays on its record: scrolled away, reloaded in another order, filtered
    // out and back.
    void currentRowFollowsItsRecord()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        w.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.before, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), w.list);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w.list, Qt::Key_Down);
        QCOMPARE(w.keys()->current(), 3);
        QCOMPARE(w.keys()->currentId(), std::optional<qint64>(4));
        QVERIFY(w.keys()->frameShown());

        w.list->verticalScrollBar()->setValue(w.list->verticalScrollBar()->maximum());
        QCOMPARE(w.keys()->current(), 3);

        QList<SampleRows::Record> reversed = sampleRecords(40);
        std::reverse(reversed.begin(), reversed.end());
        w.list->setRecords(reversed);
        QCOMPARE(w.keys()->current(), w.list->rowOfId(4));
        QCOMPARE(w.keys()->current(), 36);

        w.list->setRecords(sampleRecords(10, 20)); // the record filtered out
        QCOMPARE(w.keys()->current(), -1);
        QVERIFY(!w.keys()->frameShown());
        w.list->setRecords(sampleRecords(40));
        QCOMPARE(w.keys()->current(), 3);

        QTest::keyClick(w.list, Qt::Key_End);
        QCOMPARE(w.keys()->current(), 39);
        QTest::keyClick(w.list, Qt::Key_Home);
        QCOMPARE(w.keys()->current(), 0);
        QVERIFY(w.list->viewport()->rect().contains(w.list->rowRect(0)));
    }

    void keysRunTheRowsActions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("zone");
        QTest::newRow("return") << int(Qt::Key_Return) << 0;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 0;
        QTest::newRow("space") << int(Qt::Key_Space) << 0;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 1;
    }
    void keysRunTheRowsActions()
    {
        QFETCH(int, key);
        QFETCH(int, zone);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        QSignalSpy pressed(w.list, &PaintedRowList::zonePressed);
        w.list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.list, Qt::Key(key)); // no current row yet: nothing
        QCOMPARE(pressed.count(), 0);
        QTest::keyClick(w.list, Qt::Key_Down);
        QTest::keyClick(w.list, Qt::Key_Down);
        QTest::keyClick(w.list, Qt::Key(key));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 1);
        QCOMPARE(pressed.at(0).at(1).toInt(), zone);
    }

    // A press takes the frame away and makes its row current; a click gives no frame.
    void pointerGivesNoFrame()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        w.list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.list, Qt::Key_Down);
        QVERIFY(w.keys()->frameShown());
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.inRow(2));
        QCOMPARE(w.keys()->current(), 2);
        QVERIFY(!w.keys()->frameShown());
        QTest::keyClick(w.list, Qt::Key_Down);
        QCOMPARE(w.keys()->current(), 3);
        QVERIFY(w.keys()->frameShown());
    }

    // The rows move under a still pointer: the hover goes to the row now under it.
    void hoverFollowsRowsUnderAStillPointer()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        const QPoint at = w.inRow(1);
        QCursor::setPos(w.list->viewport()->mapToGlobal(at));
        QTest::mouseMove(w.list->viewport(), at);
        QTRY_COMPARE(w.list->hoveredRow(), 1);
        w.list->verticalScrollBar()->setValue(w.list->verticalScrollBar()->value() + 80);
        QTRY_COMPARE(w.list->hoveredRow(), 3);
        w.list->setRecords(sampleRecords(2));
        QTRY_COMPARE(w.list->hoveredRow(), 1);
    }

    // A list destroyed with the focus and under the pointer still gets events (the focus and
    // the pointer leave it) once its rows are gone: its keys tell nobody about them.
    void aListBeingDestroyedIsLeftAlone()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        w.list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.list, Qt::Key_Down);
        const QPoint at = w.inRow(1);
        QCursor::setPos(w.list->viewport()->mapToGlobal(at));
        QTest::mouseMove(w.list->viewport(), at);
        QTRY_COMPARE(w.list->hoveredRow(), 1);
        bool dying = false;
        w.list->dying = &dying;
        QStringList late;
        QObject watcher;
        connect(w.keys(), &RowKeys::hoverChanged, &watcher, [&](int, int row) {
            if (dying)
                late << u"hover %1"_s.arg(row);
        });
        connect(w.keys(), &RowKeys::currentChanged, &watcher, [&](int row) {
            if (dying)
                late << u"current %1"_s.arg(row);
        });
        delete w.list;
        QVERIFY(dying);
        QCOMPARE(late, QStringList());
    }

    void aDragIsNoTap_data()
    {
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("taps");
        const int drag = QGuiApplication::styleHints()->startDragDistance();
        QTest::newRow("still") << 0 << 1;
        QTest::newRow("within the drag distance") << std::max(0, drag - 2) << 1;
        QTest::newRow("past the drag distance") << drag + 3 << 0;
    }
    void aDragIsNoTap()
    {
        QFETCH(int, moved);
        QFETCH(int, taps);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        QSignalSpy pressed(w.list, &PaintedRowList::zonePressed);
        const QPoint from = w.inRow(1) - QPoint(0, 10);
        QTest::mousePress(w.list->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(w.list->viewport(), from + QPoint(moved, 0));
        QTest::mouseRelease(w.list->viewport(), Qt::LeftButton, {}, from + QPoint(moved, 0));
        QCOMPARE(pressed.count(), taps);
    }

    // Each row is a list item with its text and its actions, as a widget row would be.
    void rowsAreAccessible()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.box));
        QSignalSpy pressed(w.list, &PaintedRowList::zonePressed);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.list);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 40);
        QAccessibleInterface *row = list->child(1);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), u"Record 2"_s);
        QCOMPARE(list->indexOfChild(row), 1);
        QAccessibleActionInterface *actions = row->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList({QAccessibleActionInterface::pressAction(), u"Delete"_s}));
        actions->doAction(u"Delete"_s);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(1).toInt(), 1);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(pressed.at(1).at(1).toInt(), 0);
        w.list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->focusChild(), row);
    }

    // Assistive technology that read the list while it was being built, before its keys existed
    // (a screen reader reads it as its model is set), finds the rows and their actions all the
    // same, and no item for the space under the last row.
    void rowsOfAListReadBeforeItsKeys()
    {
        QStringListModel model({u"One"_s, u"Two"_s, u"(the space below)"_s});
        QListView view;
        view.setModel(&model);
        QAccessibleInterface *early = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(early);
        QCOMPARE(early->childCount(), 3);
        QList<int> ran;
        RowKeys::Rows rows;
        rows.count = [] { return 2; };
        rows.id = [](int row) { return qint64(row); };
        rows.rect = [&view, &model](int row) { return view.visualRect(model.index(row)); };
        rows.rowAt = [&view](const QPoint &pos) { return view.indexAt(pos).row(); };
        rows.actions = [](int) { return QList<RowKeys::Action>{{u"Open"_s, 0}, {u"Delete"_s, Qt::Key_Delete}}; };
        rows.run = [&ran](int row, int action) { ran.append(row * 10 + action); };
        rows.text = [&model](int row) { return model.index(row).data().toString(); };
        new RowKeys(&view, &view, std::move(rows));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(list);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface *row = list->child(1);
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Name), u"Two"_s);
        QVERIFY(row->actionInterface());
        QCOMPARE(row->actionInterface()->actionNames(),
                 QStringList({QAccessibleActionInterface::pressAction(), u"Delete"_s}));
        row->actionInterface()->doAction(u"Delete"_s);
        QCOMPARE(ran, QList<int>{11});
    }

    // A list lying in a scrolling page gets its keys there, and its frame lies in the page's
    // viewport: when the list goes (a section reloaded) the frame goes with it, and the page paints
    // on with nothing of the list left.
    void frameOfAListInAPageGoesWithTheList()
    {
        QScrollArea page;
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        auto *list = new QWidget(content);
        list->setMinimumHeight(10 * 30);
        col->addWidget(list);
        RowKeys::Rows rows;
        rows.count = [] { return 10; };
        rows.id = [](int row) { return qint64(row + 1); };
        rows.rect = [list](int row) { return QRect(0, row * 30, list->width(), 30); };
        rows.rowAt = [](const QPoint &pos) { return pos.y() >= 0 && pos.y() < 300 ? pos.y() / 30 : -1; };
        rows.actions = [](int) { return QList<RowKeys::Action>{{u"Open"_s, 0}}; };
        rows.run = [](int, int) {};
        rows.text = [](int row) { return u"Row %1"_s.arg(row); };
        RowKeys::attachInPage(list, std::move(rows));
        page.setWidget(content);
        page.setWidgetResizable(true);
        page.resize(300, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(RowKeys::of(list));
        const auto frames = [&page] {
            return page.viewport()->findChildren<QWidget *>(u"rowFocusFrame"_s, Qt::FindDirectChildrenOnly).size();
        };
        QCOMPARE(frames(), 1);
        // Framed from the keyboard, so that the frame paints.
        list->setFocus(Qt::TabFocusReason);
        RowKeys::of(list)->setCurrent(0, true);
        QVERIFY(RowKeys::of(list)->frameShown());
        page.viewport()->repaint();

        delete list;
        QCOMPARE(frames(), 0);
        page.viewport()->repaint();
        QApplication::processEvents();
    }
};

QTEST_MAIN(TestRowKeys)
#include "tst_rowkeys.moc"
