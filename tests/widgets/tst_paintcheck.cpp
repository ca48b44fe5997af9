// The check the sweeps share for "the user sees it" (support/paintcheck.h): each way a widget can
// fail to be seen is told apart, and a widget that is seen passes, also one that a scroll area
// has to bring into view first.
#include "support/paintcheck.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A widget painting one flat colour, and text in its upper half when given one.
class Painted : public QWidget {
public:
    // An invalid fill, as the default QColor() passed in the half-part cases, means no fill is
    // painted, so the window's own background shows through wherever no text is drawn.
    Painted(const QColor &fill, const QString &text, QWidget *parent) : QWidget(parent), m_fill(fill), m_text(text) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_fill.isValid())
            p.fillRect(rect(), m_fill);
        p.setPen(Qt::white);
        // The text is drawn only in the upper half: in the 120 x 48 widget of the half-part cases
        // it lies within rows 0 to 23, which is why the part QRect(0, 0, 120, 24) has ink and
        // QRect(0, 26, 120, 22) shows only background.
        p.drawText(QRect(0, 0, width(), height() / 2), Qt::AlignCenter, m_text);
    }

private:
    QColor m_fill;
    QString m_text;
};

// Each value picks one arrangement in cases(); the data rows carry it as an int and cases() casts
// it back with Case(arrangement).
enum Case {
    Shown,
    HiddenParent,
    NoSize,
    FarDownInScrollArea,
    CutByParent,
    OutsideParent,
    InkLikeBackground,
    FlatSwatch,
    FlatSwatchNeedingInk,
    UpperHalfPart,
    LowerHalfPart,
};

} // namespace

class PaintCheck : public QObject {
    Q_OBJECT

private slots:
    void cases_data()
    {
        QTest::addColumn<int>("arrangement");
        // Only the first problem reported is checked, and only by its start, so the rest of its
        // wording may change.
        QTest::addColumn<QString>("problem"); // the start of the first problem, "" for none
        QTest::newRow("a label in the window") << int(Shown) << QString();
        QTest::newRow("a label of a hidden box") << int(HiddenParent) << u"hidden with QWidget box"_s;
        QTest::newRow("a label of no height") << int(NoSize) << u"no size"_s;
        QTest::newRow("a label far down a scroll area") << int(FarDownInScrollArea) << QString();
        QTest::newRow("a label half out of its box") << int(CutByParent) << u"cut by QWidget box"_s;
        QTest::newRow("a label beside its box") << int(OutsideParent) << u"out of view of QWidget box"_s;
        QTest::newRow("a text in the background's colour") << int(InkLikeBackground) << u"bare background"_s;
        QTest::newRow("a flat swatch") << int(FlatSwatch) << QString();
        QTest::newRow("a flat swatch that should show a text") << int(FlatSwatchNeedingInk) << u"no ink"_s;
        QTest::newRow("the part holding the text") << int(UpperHalfPart) << QString();
        QTest::newRow("the part without the text") << int(LowerHalfPart) << u"bare background"_s;
    }
    void cases()
    {
        QFETCH(int, arrangement);
        QFETCH(QString, problem);
        QWidget window;
        window.resize(400, 300);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        // The background is 0x101010 and the text white; InkLikeBackground gives the label the
        // colour #101010, the same as this background, so its text cannot be told apart from it.
        palette.setColor(QPalette::Window, QColor(0x10, 0x10, 0x10));
        palette.setColor(QPalette::WindowText, Qt::white);
        window.setPalette(palette);
        auto *box = new QWidget(&window);
        box->setObjectName(u"box"_s);
        box->setGeometry(20, 20, 200, 100);
        auto *label = new QLabel(u"Visible text"_s, box);
        // The label fits inside the box (10 + 120 < 200). CutByParent moves it to x = 140, so it
        // spans 140 to 260 past the box's width of 200; OutsideParent moves it to x = 240, wholly
        // beyond the box.
        label->setGeometry(10, 10, 120, 24);
        QWidget *checked = label;
        QRect part;
        // Required unless a case says otherwise; only FlatSwatch relaxes it to Any, so the same
        // flat swatch passes there and fails with "no ink" in FlatSwatchNeedingInk.
        testing::Ink ink = testing::Ink::Required;
        QScrollArea *area = nullptr;
        switch (Case(arrangement)) {
        case Shown:
            break;
        case HiddenParent:
            box->hide();
            break;
        case NoSize:
            label->resize(120, 0);
            break;
        // The content is 900 pixels tall and the label sits at y = 820 inside an area 120 pixels
        // high, so it starts out of view and is expected to pass only after the check scrolls the
        // area.
        case FarDownInScrollArea: {
            area = new QScrollArea(&window);
            area->setGeometry(240, 20, 140, 120);
            auto *content = new QWidget;
            content->resize(120, 900);
            auto *far = new QLabel(u"Far down"_s, content);
            far->setGeometry(0, 820, 100, 24);
            area->setWidget(content);
            checked = far;
            break;
        }
        case CutByParent:
            label->move(140, 10);
            break;
        case OutsideParent:
            label->move(240, 10);
            break;
        case InkLikeBackground:
            label->setStyleSheet(u"color: #101010;"_s);
            break;
        case FlatSwatch:
        case FlatSwatchNeedingInk:
            checked = new Painted(QColor(0x63, 0x66, 0xf1), {}, box);
            checked->setGeometry(10, 40, 40, 40);
            ink = arrangement == FlatSwatch ? testing::Ink::Any : testing::Ink::Required;
            break;
        case UpperHalfPart:
        case LowerHalfPart:
            checked = new Painted(QColor(), u"Painted"_s, box);
            checked->setGeometry(10, 40, 120, 48);
            part = arrangement == UpperHalfPart ? QRect(0, 0, 120, 24) : QRect(0, 26, 120, 22);
            break;
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // part stays a null QRect in every case but the two half-part ones.
        const QStringList problems = testing::unpainted(checked, part, ink);
        if (problem.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
        else
            QVERIFY2(!problems.isEmpty() && problems.first().startsWith(problem), qPrintable(problems.join(u"; "_s)));
        // Set only in the scroll-area case, where a passing check must also have moved the scroll
        // bar off zero.
        if (area)
            QVERIFY(area->verticalScrollBar()->value() > 0); // the area was scrolled to it
    }
};

QTEST_MAIN(PaintCheck)
#include "tst_paintcheck.moc"
