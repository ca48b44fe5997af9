// The stacking row: side by side while the width holds its parts, one under the other otherwise,
// and always as high as the parts it shows, whether they were hidden when it was built, hidden
// later or shown again, with the page around it making room at once.
#include "widgets/reflowrow.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A part that wants a given size.
class ReflowBlock : public QWidget {
public:
    explicit ReflowBlock(QSize hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

constexpr int reflowSpacing = 8;

// A window holding a row of three parts (A takes the stretch, 30 high; B 80×50; C 60×20) and,
// under the row, a marker whose place shows the room the page gives the row.
struct ReflowPage {
    QWidget window;
    QWidget *parts[3];
    ReflowRow *row;
    QWidget *below;

    // `besideWidth`: what A needs beside the others.
    explicit ReflowPage(int besideWidth = 0)
    {
        parts[0] = new ReflowBlock(QSize(100, 30));
        parts[1] = new ReflowBlock(QSize(80, 50));
        parts[2] = new ReflowBlock(QSize(60, 20));
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        row = new ReflowRow({{parts[0], 1, besideWidth}, {parts[1], 0}, {parts[2], 0}}, reflowSpacing, &window);
        column->addWidget(row);
        below = new ReflowBlock(QSize(10, 10));
        column->addWidget(below);
        column->addStretch(1);
    }
    void show(int width)
    {
        window.resize(width, 400);
        window.show();
    }
};

} // namespace

class TestReflowRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heightOfTheShownParts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("hiddenAtBuild"); // a part hidden before the window is shown, or -1
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<int>("height");
        // All three need 0 + 80 + 60 and two gaps: 156.
        QTest::newRow("side by side") << 400 << -1 << false << 50;
        QTest::newRow("stacked") << 150 << -1 << true << 30 + 50 + 20 + 2 * reflowSpacing;
        QTest::newRow("side by side, tallest hidden") << 400 << 1 << false << 30;
        // Without B the other two fit side by side.
        QTest::newRow("narrow, tallest hidden") << 150 << 1 << false << 30;
        QTest::newRow("stacked, first hidden") << 120 << 0 << true << 50 + 20 + reflowSpacing;
    }
    void heightOfTheShownParts()
    {
        QFETCH(int, width);
        QFETCH(int, hiddenAtBuild);
        QFETCH(bool, stacked);
        QFETCH(int, height);
        ReflowPage page;
        if (hiddenAtBuild >= 0)
            page.parts[hiddenAtBuild]->hide();
        page.show(width);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QTRY_COMPARE(page.row->height(), height);
        QCOMPARE(page.row->isStacked(), stacked);
        QCOMPARE(page.below->y(), height);
        int x = 0;
        int y = 0;
        for (int i = 0; i < 3; ++i) {
            QWidget *part = page.parts[i];
            if (i == hiddenAtBuild) {
                QVERIFY(!part->isVisible());
                continue;
            }
            QVERIFY(part->isVisible());
            const QRect g = part->geometry();
            QVERIFY2(!g.isEmpty() && page.row->rect().contains(g), qPrintable(QStringLiteral("part %1").arg(i)));
            if (stacked) {
                QCOMPARE(g.width(), width);
                QCOMPARE(g.top(), y);
                y = g.bottom() + 1 + reflowSpacing;
            } else {
                QCOMPARE(g.left(), x);
                QCOMPARE(g.height(), height);
                x = g.right() + 1 + reflowSpacing;
            }
        }
        if (!stacked)
            QCOMPARE(x - reflowSpacing, width); // the stretched part takes what is left
    }

    // Showing or hiding a part after the row is shown changes the row's height, and the page
    // makes room for it (or takes it back) at once.
    void followsShowAndHide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("full");
        QTest::addColumn<int>("withoutB");
        QTest::newRow("side by side") << 400 << 50 << 30;
        QTest::newRow("stacked") << 150 << 100 + 2 * reflowSpacing << 30;
    }
    void followsShowAndHide()
    {
        QFETCH(int, width);
        QFETCH(int, full);
        QFETCH(int, withoutB);
        ReflowPage page;
        page.show(width);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QTRY_COMPARE(page.row->height(), full);
        page.parts[1]->hide();
        QTRY_COMPARE(page.row->height(), withoutB);
        QCOMPARE(page.below->y(), withoutB);
        page.parts[1]->show();
        QTRY_COMPARE(page.row->height(), full);
        QCOMPARE(page.below->y(), full);
        QVERIFY(!page.parts[1]->geometry().isEmpty());
    }

    // A part that needs more room beside the others than its own least width sends the row to
    // stacking sooner, and stacked it still shrinks to the row's width.
    void besideWidthStacksSooner_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("room for A's 200 and the rest") << 356 << false;
        QTest::newRow("a pixel short") << 355 << true;
        QTest::newRow("narrower than A's 200") << 150 << true;
    }
    void besideWidthStacksSooner()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        ReflowPage page(200);
        page.show(width);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QCOMPARE(page.row->sideBySideWidth(), 200 + 80 + 60 + 2 * reflowSpacing);
        QTRY_COMPARE(page.row->height(), stacked ? 100 + 2 * reflowSpacing : 50);
        QCOMPARE(page.row->isStacked(), stacked);
        QCOMPARE(page.parts[0]->width(), stacked ? width : 200);
        QCOMPARE(page.row->width(), width);
    }

    // Parts whose height depends on their width (a wrapping text): side by side the row is as
    // high as the text at its share, stacked as high as the text at the whole width and the rest.
    void wrappingPartTakesItsHeight()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *text = new QLabel(QStringLiteral("parola ").repeated(60));
        text->setWordWrap(true);
        auto *button = new ReflowBlock(QSize(120, 24));
        auto *row = new ReflowRow({{text, 1}, {button, 0}}, reflowSpacing, &window);
        column->addWidget(row);
        column->addStretch(1);
        window.resize(700, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(row->height() > 24);
        QCOMPARE(row->height(), text->heightForWidth(text->width()));
        QCOMPARE(text->width(), 700 - 120 - reflowSpacing);
        QVERIFY(!row->isStacked());
        window.resize(text->minimumSizeHint().width() + 60, 600);
        QTRY_VERIFY(row->isStacked());
        QTRY_COMPARE(row->height(), text->heightForWidth(row->width()) + reflowSpacing + 24);
    }
};

QTEST_MAIN(TestReflowRow)
#include "tst_reflowrow.moc"
