// The colour picker: applying untouched hands back the very colour it was opened with, "Cancel",
// Escape and a press outside hand back nothing, a drag in the area or along the hue slider
// changes the pending colour, and the hex bar takes six valid digits only.
#include "core/theme/appcolors.h"
#include "support/quiet.h"
#include "widgets/colorpicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Each test drives one picker opened over a fresh window by open(); m_calls and m_got record what
// reached the apply callback, so closing paths must leave m_calls at 0 and Apply must leave it at
// 1.
class TestColorPicker : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    int m_calls = 0;
    // Reset to an invalid QColor in open(), so a colour left over from an earlier data row cannot
    // satisfy a later comparison.
    QColor m_got;

    // pick() returns without calling back (looksAsItShould checks m_calls is 0), so the open
    // dialog is looked up afterwards with current(); a null result means nothing opened, and every
    // caller checks it with QVERIFY.
    ColorPickerDialog *open(const QColor &start)
    {
        m_calls = 0;
        m_got = QColor();
        ColorPickerDialog::pick(m_window.get(), start, [this](const QColor &c) {
            ++m_calls;
            m_got = c;
        });
        return ColorPickerDialog::current(m_window.get());
    }

    // Presses at the first point, sends one move per later point and releases at the last, so the
    // list needs at least one point. Each move names NoButton as the button that changed and
    // LeftButton as the button held, as a real drag would. sendEvent delivers each move before the
    // next is built.
    static void drag(QWidget *w, const QList<QPoint> &points)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, points.first());
        for (const QPoint &p : points.mid(1)) {
            // The global position is mapped from the widget, so the event is consistent whichever
            // coordinate the widget reads.
            QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(w, &move);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, points.last());
    }

private Q_SLOTS:
    // A new window for every test function and data row; waiting for exposure lets clicks and
    // grabs land on a window that is really shown.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Resetting deletes the window and any dialog parented to it; flushing DeferredDelete also
    // removes objects scheduled with deleteLater before the next row builds its own window.
    void cleanup()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void looksAsItShould()
    {
        ColorPickerDialog *d = open(QColor::fromRgba(0xFF6366F1u));
        QVERIFY(d);
        QVERIFY(!d->isWindow());
        QCOMPARE(d->heading()->text(), u"Pick a colour"_s);
        QCOMPARE(d->heading()->font().pixelSize(), 15);
        QCOMPARE(d->area()->size(), QSize(300, 300));
        QCOMPARE(d->hueSlider()->width(), 300);
        QCOMPARE(d->cancelButton()->text(), u"Cancel"_s);
        QCOMPARE(d->applyButton()->text(), u"Apply"_s);
        QVERIFY(!d->applyButton()->isDefault() && !d->applyButton()->autoDefault());
        QCOMPARE(d->hexField()->text(), u"6366f1"_s);
        // The content column is 340 pixels wide inside the box.
        QCOMPARE(d->scrollArea()->width(), ColorPickerDialog::contentWidth);
        // Returned at once: the dialog is open, nothing applied yet.
        QCOMPARE(m_calls, 0);
        // Closes the picker with no answer, leaving no open dialog behind when cleanup runs.
        QTest::keyClick(d, Qt::Key_Escape);
    }

    // Covers each channel at 0 and 255, greys just either side of the midpoint, near black and
    // near white, and a dark colour with almost no saturation. In such colours the hue is
    // undefined or poorly determined, yet an untouched Apply must hand back the exact rgba.
    void applyUntouchedGivesTheStartColour_data()
    {
        QTest::addColumn<QColor>("start");
        QTest::newRow("indigo") << QColor::fromRgba(0xFF6366F1u);
        QTest::newRow("black") << QColor::fromRgba(0xFF000000u);
        QTest::newRow("white") << QColor::fromRgba(0xFFFFFFFFu);
        QTest::newRow("grey 80") << QColor::fromRgba(0xFF808080u);
        QTest::newRow("grey 7f") << QColor::fromRgba(0xFF7F7F7Fu);
        QTest::newRow("near black") << QColor::fromRgba(0xFF010101u);
        QTest::newRow("near white") << QColor::fromRgba(0xFFFEFEFEu);
        QTest::newRow("red") << QColor::fromRgba(0xFFFF0000u);
        QTest::newRow("green") << QColor::fromRgba(0xFF00FF00u);
        QTest::newRow("blue") << QColor::fromRgba(0xFF0000FFu);
        QTest::newRow("odd mix") << QColor::fromRgba(0xFF123457u);
        QTest::newRow("dark low saturation") << QColor::fromRgba(0xFF0C0C0Fu);
    }
    void applyUntouchedGivesTheStartColour()
    {
        QFETCH(QColor, start);
        ColorPickerDialog *d = open(start);
        QVERIFY(d);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QCOMPARE(m_calls, 1);
        QCOMPARE(m_got.rgba(), start.rgba());
        QCOMPARE(ColorPickerDialog::hexOf(m_got), ColorPickerDialog::hexOf(start));
        // QTRY because the dialog may leave the window only after further event processing.
        QTRY_VERIFY(!ColorPickerDialog::current(m_window.get()));
    }

    // The accent is swapped only around the open() call and restored before any check, so the
    // dialog must read it at opening time. A failing QVERIFY cannot then leave the changed global
    // to later tests.
    void anInvalidStartOpensAtTheAccent()
    {
        const QColor saved = AppColors::primary;
        AppColors::primary = QColor::fromRgba(0xFF4ED8F0u);
        ColorPickerDialog *d = open(QColor());
        AppColors::primary = saved;
        QVERIFY(d);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QCOMPARE(m_got.rgba(), 0xFF4ED8F0u);
    }

    void closingWithoutApplyCallsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << u"cancel"_s;
        QTest::newRow("press outside") << u"outside"_s;
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("enter presses nothing, then cancel") << u"enter"_s;
    }
    void closingWithoutApplyCallsNothing()
    {
        QFETCH(QString, how);
        ColorPickerDialog *d = open(QColor::fromRgba(0xFF6366F1u));
        QVERIFY(d);
        // Something touched first: the change must still not reach anyone.
        drag(d->area(), {QPoint(20, 20), QPoint(200, 100)});
        if (how == u"cancel") {
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        } else if (how == u"outside") {
            // In the overlay's own coordinates, a point near its top-left corner, which this row
            // relies on lying outside the box.
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4));
        } else if (how == u"escape") {
            QTest::keyClick(d, Qt::Key_Escape);
        } else {
            // Return in the focused hex field must neither apply nor close: after a short quiet
            // spell the picker is still open and is then cancelled.
            d->hexField()->setFocus();
            QTest::keyClick(d->hexField(), Qt::Key_Return);
            testing::nothingMoreFor(20);
            QVERIFY(ColorPickerDialog::current(m_window.get()));
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(!ColorPickerDialog::current(m_window.get()));
        // Without flushing deferred deletes, a closed dialog removed with deleteLater would still
        // be found among the window's children below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_calls, 0);
        QVERIFY(m_window->findChildren<ColorPickerDialog *>().isEmpty());
    }

    // The area is 300 by 300 (see looksAsItShould): x gives saturation x/300 and y gives value 1 −
    // y/300. Only the last point counts: (240, 60) gives saturation 0.8 and value 0.8 at the
    // unchanged hue. The hex field shows the digits without the leading '#', hence mid(1).
    void dragInTheAreaChangesThePendingColour()
    {
        const QColor start = QColor::fromRgba(0xFF6366F1u);
        ColorPickerDialog *d = open(start);
        QVERIFY(d);
        const double hue = d->area()->hue();
        drag(d->area(), {QPoint(10, 290), QPoint(100, 150), QPoint(240, 60)});
        const QColor expected =
            QColor::fromHsvF(float(hue), float(240.0 / 300.0), float(1.0 - 60.0 / 300.0)).toRgb();
        QCOMPARE(d->pendingColor().rgba(), expected.rgba());
        QVERIFY(d->pendingColor() != start);
        QCOMPARE(d->hexField()->text(), ColorPickerDialog::hexOf(expected).mid(1));
        // The marker follows the pointer; the hue is untouched.
        QCOMPARE(d->area()->pointOf(d->area()->saturation(), d->area()->value()), QPointF(240, 60));
        // Compared exactly: a drag in the area must not round the hue through the RGB colour.
        QCOMPARE(d->area()->hue(), hue);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QCOMPARE(m_calls, 1);
        QCOMPARE(m_got.rgba(), expected.rgba());
        QCOMPARE(m_got.alpha(), 255);
    }

    // pendingColor is checked right after each move is sent, so it must change on the move itself.
    // For example, (90, 120) gives saturation 0.3 and value 0.6, and (200, 30) gives 2/3 and 0.9.
    void eachMoveChangesThePendingColourAtOnce()
    {
        ColorPickerDialog *d = open(QColor::fromRgba(0xFF6366F1u));
        QVERIFY(d);
        const double hue = d->area()->hue();
        QTest::mousePress(d->area(), Qt::LeftButton, {}, QPoint(60, 60));
        for (const QPoint p : {QPoint(90, 120), QPoint(200, 30)}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), d->area()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(d->area(), &move);
            const QColor expected =
                QColor::fromHsvF(float(hue), float(p.x() / 300.0), float(1.0 - p.y() / 300.0)).toRgb();
            QCOMPARE(d->pendingColor().rgba(), expected.rgba());
        }
        // The bar follows within a frame while dragging, and at once when the drag ends.
        QTRY_COMPARE(d->hexField()->text(), ColorPickerDialog::hexOf(d->pendingColor()).mid(1));
        // Released at a point other than the last move; whatever the pending colour now is, the
        // bar must match it without waiting.
        QTest::mouseRelease(d->area(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(d->hexField()->text(), ColorPickerDialog::hexOf(d->pendingColor()).mid(1));
        // Typing right after a drag is not overwritten.
        d->hexField()->selectAll();
        QTest::keyClicks(d->hexField(), u"abc"_s);
        // Long enough for any update of the bar still pending from the drag to run; the typed
        // "abc" must survive it.
        testing::nothingMoreFor(40);
        QCOMPARE(d->hexField()->text(), u"abc"_s);
        QTest::keyClick(d, Qt::Key_Escape);
        QCOMPARE(m_calls, 0);
    }

    // (900, −400) lies far right of and above the area: x is held to the right edge and y to the
    // top, giving saturation 1 and value 1.
    void dragsOutsideTheAreaStopAtItsEdges()
    {
        ColorPickerDialog *d = open(QColor::fromRgba(0xFF6366F1u));
        QVERIFY(d);
        drag(d->area(), {QPoint(150, 150), QPoint(900, -400)});
        QCOMPARE(d->area()->saturation(), 1.0);
        QCOMPARE(d->area()->value(), 1.0);
        QCOMPARE(d->pendingColor().rgba(), QColor::fromHsvF(float(d->area()->hue()), 1.0f, 1.0f).toRgb().rgba());
        QTest::keyClick(d, Qt::Key_Escape);
    }

    // pictureBuilds counts how often the area rebuilt its hue picture; repaint() paints at once,
    // so the count reflects each state right away. The start is red, with hue 0, so pressing the
    // slider at x = 0 keeps that hue and only the move to x = 150 (150/300 = 0.5) brings a new
    // one.
    void hueDragRedrawsTheAreaOncePerHue()
    {
        ColorPickerDialog *d = open(QColor::fromRgba(0xFFFF0000u));
        QVERIFY(d);
        // One paint first so the baseline already holds the picture for the start hue.
        d->area()->repaint();
        const int builds = d->area()->pictureBuilds();
        // Moves of the marker alone reuse the picture.
        drag(d->area(), {QPoint(10, 10), QPoint(50, 50), QPoint(120, 80)});
        d->area()->repaint();
        QCOMPARE(d->area()->pictureBuilds(), builds);
        drag(d->hueSlider(), {QPoint(0, 11), QPoint(150, 11)});
        d->area()->repaint();
        QCOMPARE(d->area()->pictureBuilds(), builds + 1);
        QCOMPARE(d->hueSlider()->hue(), 0.5);
        QCOMPARE(d->area()->hue(), 0.5);
        const QColor expected = QColor::fromHsvF(0.5f, float(d->area()->saturation()), float(d->area()->value())).toRgb();
        QCOMPARE(d->pendingColor().rgba(), expected.rgba());
        QTest::keyClick(d, Qt::Key_Escape);
    }

    // Dragging the 300-pixel slider to x = 100 gives hue exactly 1/3. Each sampled pixel is
    // compared at its centre: (0, 299) expects saturation and value of 0.5/300 each, near black. A
    // tolerance of 2 per channel allows for rounding in the painted gradient.
    void theAreaShowsEveryColourOfItsHue()
    {
        ColorPickerDialog *d = open(QColor::fromRgba(0xFF6366F1u));
        QVERIFY(d);
        drag(d->hueSlider(), {QPoint(0, 11), QPoint(100, 11)});
        const double hue = d->area()->hue();
        QCOMPARE(hue, 1.0 / 3.0);
        const QImage shot = d->area()->grab().toImage();
        // Away from the marker, each pixel is its saturation and value at the pixel's centre.
        for (const QPoint p : {QPoint(0, 299), QPoint(20, 280), QPoint(150, 150), QPoint(290, 200), QPoint(299, 299)}) {
            const QColor expected = QColor::fromHsvF(float(hue), float((p.x() + 0.5) / 300.0), float(1.0 - (p.y() + 0.5) / 300.0));
            const QRgb got = shot.pixel(p);
            QVERIFY2(std::abs(qRed(got) - expected.red()) <= 2 && std::abs(qGreen(got) - expected.green()) <= 2
                         && std::abs(qBlue(got) - expected.blue()) <= 2,
                     qPrintable(QColor(got).name() + u" instead of "_s + expected.name()));
        }
        QTest::keyClick(d, Qt::Key_Escape);
    }

    void theThumbLeavesNothingBehind()
    {
        // What the window shows after a drag along the slider, as painted move by move: where the
        // thumb stood at the start only the bar is left.
        ColorPickerDialog *d = open(QColor::fromRgba(0xFF6366F1u));
        QVERIFY(d);
        ColorHueSlider *slider = d->hueSlider();
        // The thumb's centre at the start hue, rounded to whole pixels; the drag path runs left
        // from it in steps of 7 while x stays at 20 or more.
        const QPoint start = slider->pointOf(slider->hue()).toPoint();
        QList<QPoint> path;
        for (int x = start.x(); x >= 20; x -= 7)
            path << QPoint(x, 11);
        drag(slider, path);
        QScreen *screen = m_window->screen();
        const QPoint at = slider->mapTo(m_window.get(), start);
        // Grabs what the screen shows rather than calling grab(), which would repaint the widget
        // afresh and hide anything left over from earlier paints.
        const auto shown = [&] { return screen->grabWindow(m_window->winId()).toImage(); };
        // The bar's colour under the old place, the thumb's ring around the new one.
        QCOMPARE(slider->hue(), path.last().x() / 300.0);
        // The bar's fully saturated, full-value colour at the centre of the thumb's old pixel; a
        // hue within 0.02 and saturation and value above 0.9 count as the bar.
        const QColor bar = QColor::fromHsvF(float((start.x() + 0.5) / 300.0), 1.0f, 1.0f);
        const auto barShown = [&] {
            const QColor under(shown().pixel(at));
            return std::abs(under.hueF() - bar.hueF()) < 0.02 && under.saturationF() > 0.9 && under.valueF() > 0.9;
        };
        QTRY_VERIFY2(barShown(), qPrintable(QColor(shown().pixel(at)).name() + u" instead of about "_s + bar.name()));
        // 8 pixels right of the thumb's new centre, where a light ring (lightness above 0.8) is
        // expected.
        const QPoint ring = slider->mapTo(m_window.get(), slider->pointOf(slider->hue()).toPoint() + QPoint(8, 0));
        QTRY_VERIFY(QColor(shown().pixel(ring)).lightnessF() > 0.8);
        QTest::keyClick(d, Qt::Key_Escape);
    }

    // Rows are typed key by key into a field whose text is fully selected. Fewer than six digits,
    // a non-hex character, a sign or a blank keep the start colour, and three digits are not read
    // as shorthand. A leading '#' and upper case are accepted.
    void theHexBarTakesSixValidDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint32>("pending");
        const quint32 start = 0xFF6366F1u;
        QTest::newRow("six digits") << u"ff8800"_s << 0xFFFF8800u;
        QTest::newRow("with a hash") << u"#00aa11"_s << 0xFF00AA11u;
        QTest::newRow("upper case") << u"ABCDEF"_s << 0xFFABCDEFu;
        QTest::newRow("three digits") << u"fff"_s << start;
        QTest::newRow("five digits") << u"12345"_s << start;
        // Typed key by key: the first six digits made a colour, the two after them do not.
        QTest::newRow("eight digits") << u"80ff0000"_s << 0xFF80FF00u;
        QTest::newRow("not hex") << u"12345g"_s << start;
        QTest::newRow("a sign") << u"+12345"_s << start;
        QTest::newRow("blank inside") << u"12 345"_s << start;
        QTest::newRow("empty") << QString() << start;
    }
    void theHexBarTakesSixValidDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(quint32, pending);
        ColorPickerDialog *d = open(QColor::fromRgba(0xFF6366F1u));
        QVERIFY(d);
        d->hexField()->setFocus();
        d->hexField()->selectAll();
        // keyClicks with an empty string types nothing, so Backspace erases the selected start
        // text instead.
        if (typed.isEmpty())
            QTest::keyClick(d->hexField(), Qt::Key_Backspace);
        else
            QTest::keyClicks(d->hexField(), typed);
        QCOMPARE(d->pendingColor().rgba(), pending);
        // What the user typed stays as typed.
        QCOMPARE(d->hexField()->text(), typed);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QCOMPARE(m_got.rgba(), pending);
    }

    // parseHex trims surrounding blanks and accepts one optional '#' and either case; every valid
    // row must come back from hexOf as "#6366f1", with the '#' and lower-case digits.
    void hexOfAndParseHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << u"6366f1"_s << true;
        QTest::newRow("hash") << u"#6366F1"_s << true;
        QTest::newRow("blanks around") << u"  #6366f1 "_s << true;
        QTest::newRow("two hashes") << u"##6366f1"_s << false;
        QTest::newRow("short") << u"#fff"_s << false;
        QTest::newRow("sign") << u"-12345"_s << false;
    }
    void hexOfAndParseHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const QColor c = ColorPickerDialog::parseHex(text);
        QCOMPARE(c.isValid(), valid);
        if (valid)
            QCOMPARE(ColorPickerDialog::hexOf(c), u"#6366f1"_s);
    }

    // With no anchor the callback is never run.
    void noAnchorOpensNothing()
    {
        bool called = false;
        ColorPickerDialog::pick(nullptr, QColor(Qt::red), [&called](const QColor &) { called = true; });
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestColorPicker)
#include "tst_colorpicker.moc"
