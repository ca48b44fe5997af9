/*
 * Qt Test suite for the application's custom controls: the keyboard focus outline and focus
 * parking, wheel forwarding off tab bars, the page header, the primary button, text fields and
 * their decoration, the label, the status and priority badges, skeleton placeholders, the progress
 * ring, the message bar and the long-text line edit helpers. Each slot builds its widgets afresh.
 * Most slots show them through shown(), whose unique_ptr holder deletes the top-level window when
 * the slot returns. initTestCase sets up fonts, colours and the theme once. init reapplies the
 * default colour pair before every slot, so a slot that applies other colours does not leak them
 * into the next one. Data-driven slots pair a _data method, which adds columns and rows, with a
 * body that fetches those values by column name.
 */
#include "core/controls/applabel.h"
#include "core/controls/focusring.h"
#include "core/controls/wheelpass.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/badges.h"
#include "core/controls/iconview.h"
#include "core/controls/longlineview.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/controls/progressring.h"
#include "core/controls/skeletonbox.h"
#include "core/controls/textlength.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "support/quiet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a QColor from a packed 0xAARRGGBB value with its alpha kept, so expected colours can be
// written as the same hex numbers the tests compare against rgba().
QColor c(quint32 argb) { return QColor::fromRgba(argb); }

// Shows `w` in a window of its own and waits until it is exposed.
template<class W>
W *shown(std::unique_ptr<QWidget> &holder, W *w)
{
    // The holder takes ownership before show, so the window is deleted when the caller's holder
    // leaves scope, even if a QVERIFY returns early; any widget the holder already held is deleted
    // here.
    holder.reset(w);
    w->show();
    // A window that never becomes exposed only logs a warning; the caller still gets the widget,
    // and its own checks decide the outcome.
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    return w;
}

} // namespace

// Test object run by QTEST_MAIN: each private slot is one test case, with initTestCase run once
// before all of them and init run before each.
class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once for the whole suite; every widget built later is created under this
        // application-wide theme and font setup.
        AppFonts::registerAll();
        AppColors::apply({c(0xFF3B82F6u), c(0xFF000000u)});
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }
    // Restores the 0xFF3B82F6 accent before every slot, because pageHeaderLook,
    // primaryButtonLoadingShowsRing and textFieldFocusOutline apply their own pairs, while other
    // slots expect this accent in their colour checks.
    void init() { AppColors::apply({c(0xFF3B82F6u), c(0xFF000000u)}); }

    // ---- keyboard focus --------------------------------------------------------------------

    // Tab gives the primary button the outline and Space or Enter presses it; focus given back
    // any other way (a closed dialog, a click) shows no outline.
    void primaryButtonByKeyboard()
    {
        std::unique_ptr<QWidget> holder;
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        auto *field = new QLineEdit(box);
        int presses = 0;
        // The false argument is the loading flag, in the same position as in primaryButton, so the
        // button starts active and the counter records each press.
        auto *button = new AppPrimaryButton(u"Send code"_s, [&presses] { ++presses; }, false, box);
        layout->addWidget(field);
        layout->addWidget(button);
        shown(holder, box);
        // Focus reasons and key clicks only take effect in the active window, so the test waits
        // for activation before it sets any focus.
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        // OtherFocusReason gives the field focus without a ring; this sets the starting state that
        // Tab then moves away from.
        field->setFocus(Qt::OtherFocusReason);
        QVERIFY(!FocusRing::target());
        QTest::keyClick(box, Qt::Key_Tab);
        // QTRY_COMPARE polls, since the focus change from the key click may be processed after
        // keyClick returns.
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QCOMPARE(FocusRing::target(), button);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
        // Space and Return each count as one press, so the two key clicks give 2.
        QCOMPARE(presses, 2);
        field->setFocus(Qt::OtherFocusReason);
        QVERIFY(!FocusRing::target());
        // Focus returned with ActiveWindowFocusReason, as when a window is activated again, must
        // not bring the ring back.
        button->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(!FocusRing::target());
        // A text field is outlined by its own frame.
        field->setFocus(Qt::TabFocusReason);
        // Even with the Tab reason, FocusRing leaves a line edit alone, so the target stays null.
        QVERIFY(!FocusRing::target());
    }

    // Qt hands the focus of a control that goes away to the next one with the Tab reason; only
    // the Tab key itself outlines, and a control Tab reaches in a scrolled area is brought into
    // view.
    void ringOnlyForTheTabKey()
    {
        std::unique_ptr<QWidget> holder;
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        auto *first = new QPushButton(u"First"_s, box);
        auto *second = new QPushButton(u"Second"_s, box);
        auto *area = new QScrollArea(box);
        // A 60 px view against ten 30 px buttons, which take over 300 px with spacing, keeps most
        // of the column out of view, so the later Backtab has something to scroll to.
        area->setFixedHeight(60);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        for (int i = 0; i < 10; ++i) {
            auto *b = new QPushButton(u"In %1"_s.arg(i), content);
            b->setFixedHeight(30);
            column->addWidget(b);
        }
        area->setWidget(content);
        area->setWidgetResizable(true);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(area);
        shown(holder, box);
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        first->setFocus(Qt::OtherFocusReason);
        // Hiding the focused button makes Qt move focus to the next widget with the Tab reason;
        // the check after next shows that this hand-off does not light the ring.
        first->hide();
        QCOMPARE(QApplication::focusWidget(), second);
        QVERIFY(!FocusRing::target());
        QTest::keyClick(second, Qt::Key_Tab);
        QPushButton *in0 = content->findChildren<QPushButton *>().first();
        QTRY_COMPARE(QApplication::focusWidget(), in0);
        QCOMPARE(FocusRing::target(), in0);

        // The last button inside, far below the area's view: Backtab from the button before the
        // area reaches it round the window's chain, and the area scrolls to show it.
        QPushButton *in9 = content->findChildren<QPushButton *>().last();
        // Scrolling back to the top first puts in9 out of view, so the final containment check can
        // only pass if focusing it by Backtab scrolled it into view.
        area->verticalScrollBar()->setValue(0);
        second->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(second, Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), in9);
        // in9's rectangle, mapped into viewport coordinates, must lie wholly inside the viewport's
        // rect.
        QVERIFY(area->viewport()->rect().contains(QRect(in9->mapTo(area->viewport(), QPoint()), in9->size())));
    }

    // A control going out of use parks the focus on the nearest view that may hold it: one
    // marked as a holder (a page) keeps it rather than the window.
    void parkedFocusStaysInItsHolder()
    {
        std::unique_ptr<QWidget> holder;
        auto *window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        auto *page = new QWidget(window);
        auto *inner = new QVBoxLayout(page);
        auto *save = new QPushButton(u"Save"_s, page);
        auto *other = new QPushButton(u"Other"_s, page);
        inner->addWidget(save);
        inner->addWidget(other);
        layout->addWidget(page);
        shown(holder, window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));

        save->setFocus(Qt::OtherFocusReason);
        // With no holder marked, park moves focus to the top-level window and returns that window.
        QCOMPARE(focuskeep::park(save), window);
        QCOMPARE(QApplication::focusWidget(), window);

        // Marking the page makes it the nearest holder above save, so parking now stops at the
        // page instead of the window.
        focuskeep::holdHere(page);
        save->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focuskeep::park(save), page);
        QCOMPARE(QApplication::focusWidget(), page);
        // Hiding save after it was parked leaves focus on the page; Qt does not hand it to another
        // control.
        save->hide();
        QCOMPARE(QApplication::focusWidget(), page);
        // Tab goes on into the page from there.
        QTest::keyClick(page, Qt::Key_Tab);
        // Tab from the page reaches other, because save is now hidden.
        QCOMPARE(QApplication::focusWidget(), other);
    }

    // The wheel over a tab bar scrolls the page around it; the tab stays.
    void wheelKeepsTheTab()
    {
        std::unique_ptr<QWidget> holder;
        auto *page = new QWidget;
        auto *area = new QScrollArea(page);
        auto *content = new QWidget;
        // Content 2000 px tall in a 300 px area leaves room to scroll, so the downward wheel at
        // the end can move the scroll bar.
        content->setFixedSize(300, 2000);
        auto *tabs = new QTabBar(content);
        tabs->addTab(u"Overview"_s);
        tabs->addTab(u"Work Logs"_s);
        // keepChoice is applied only to this bar; the plain bar built below shows what an
        // unguarded QTabBar does with the same wheel.
        wheelpass::keepChoice(tabs);
        area->setWidget(content);
        area->resize(320, 300);
        page->resize(320, 300);
        shown(holder, page);
        // An angle delta of 120 is one standard wheel notch; both directions are tried, and the
        // current tab must stay at 0 after each.
        for (const int dy : {-120, 120}) {
            const QPointF pos(20, 10);
            QWheelEvent e(pos, tabs->mapToGlobal(pos), {}, QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &e);
            QCOMPARE(tabs->currentIndex(), 0);
        }
        QTabBar plain;
        plain.addTab(u"A"_s);
        plain.addTab(u"B"_s);
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plain, &e);
        QCOMPARE(plain.currentIndex(), 1); // what the guard keeps from happening
        // A downward notch over the guarded bar must reach the scroll area, whose vertical value
        // then rises above 0; the failure message prints the scroll bar's maximum to help diagnose
        // a failure.
        QWheelEvent down(QPointF(20, 10), tabs->mapToGlobal(QPointF(20, 10)), {}, QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tabs, &down);
        QVERIFY2(area->verticalScrollBar()->value() > 0, qPrintable(QString::number(area->verticalScrollBar()->maximum())));
    }

    // ---- PageHeader ----------------------------------------------------------------------

    void pageHeader_data()
    {
        // Each row gives the title passed in and the upper-case text the header must show,
        // accented letters included.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mixed case") << u"Miei ticket"_s << u"MIEI TICKET"_s;
        QTest::newRow("already upper case") << u"WORK REPORTS"_s << u"WORK REPORTS"_s;
        QTest::newRow("accented") << u"Attività"_s << u"ATTIVITÀ"_s;
    }
    void pageHeader()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        PageHeader header(title);
        QCOMPARE(header.title(), shown);
        QCOMPARE(header.height(), 54);
        QVERIFY(header.actions().isEmpty());
        const QFont f = header.titleLabel()->font();
        QCOMPARE(f.pixelSize(), 12);
        QCOMPARE(f.weight(), QFont::DemiBold);
        QVERIFY(qAbs(f.letterSpacing() - 1.6) < 0.02); // stored in 1/64 px
    }

    void pageHeaderLook()
    {
        // Applies a different pair for this slot only; init restores the default before the next
        // slot.
        AppColors::apply({c(0xFF3B82F6u), c(0xFF202020u)});
        auto *refresh = new QToolButton;
        auto *add = new QToolButton;
        std::unique_ptr<QWidget> holder;
        // The two tool buttons are handed to the header, which must report them back as its
        // actions in the same order.
        auto *header = shown(holder, new PageHeader(u"Ticket"_s, {refresh, add}));
        header->resize(600, 54);
        QCOMPARE(header->actions(), (QList<QWidget *>{refresh, add}));
        // Lets the layout run after the resize, so the geometry checks below see the final
        // positions.
        QCoreApplication::processEvents();
        QVERIFY(refresh->x() < add->x());
        // The actions sit on the right inside a 22 px margin, matching the title's 22 px left
        // inset checked next.
        QVERIFY(add->geometry().right() <= header->width() - 22);
        QCOMPARE(header->titleLabel()->x(), 22);
        const QImage shot = header->grab().toImage();
        // At x 300, row 10 must be the surfaceAlt fill, and the bottom row (53 of a 54 px header)
        // must be the border colour.
        QCOMPARE(shot.pixelColor(300, 10).rgba(), AppColors::surfaceAlt.rgba());
        QCOMPARE(shot.pixelColor(300, 53).rgba(), AppColors::border.rgba());
    }

    // ---- AppPrimaryButton ----------------------------------------------------------------

    void primaryButton_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("loading");
        QTest::newRow("enabled") << true << false;
        QTest::newRow("loading") << true << true;
        QTest::newRow("no action") << false << false;
        QTest::newRow("loading, no action") << false << true;
    }
    void primaryButton()
    {
        QFETCH(bool, withAction);
        QFETCH(bool, loading);
        int calls = 0;
        // An Action left default-constructed makes the button inactive, as the enabled formula
        // below expects.
        AppPrimaryButton::Action action;
        if (withAction)
            action = [&calls] { ++calls; };
        std::unique_ptr<QWidget> holder;
        auto *b = shown(holder, new AppPrimaryButton(u"Sign in"_s, action, loading));
        const bool enabled = withAction && !loading;
        QCOMPARE(b->isActive(), enabled);
        QCOMPARE(b->height(), 44);
        // 0x59 is 89 of 255, about 35 % alpha, over the same RGB as the active fill.
        QCOMPARE(b->fill().rgba(), enabled ? 0xFF3B82F6u : 0x593B82F6u); // 35 % when disabled

        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        // A press on an active button animates its scale down to 0.96 within a second; on an
        // inactive one, the scale must still be 1.0 after testing::nothingMoreFor(150).
        if (enabled) {
            QTRY_COMPARE_WITH_TIMEOUT(b->scale(), 0.96, 1000);
        } else {
            testing::nothingMoreFor(150);
            QCOMPARE(b->scale(), 1.0);
        }
        QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
        // The action runs on release, at most once, and the repeated check after the scale returns
        // to 1.0 shows that the end of the animation does not call it again.
        QCOMPARE(calls, enabled ? 1 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(b->scale(), 1.0, 1000);
        QCOMPARE(calls, enabled ? 1 : 0);
    }

    void primaryButtonCancelledTap()
    {
        int calls = 0;
        std::unique_ptr<QWidget> holder;
        auto *b = shown(holder, new AppPrimaryButton(u"Save"_s, [&calls] { ++calls; }));
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        // A move with the left button still held takes the pointer 30 px past the right edge, so
        // the release outside the button must not run the action, while the press scale still
        // returns to 1.0.
        QMouseEvent move(QEvent::MouseMove, QPointF(b->width() + 30, 5), b->mapToGlobal(QPointF(b->width() + 30, 5)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() + 30, 5));
        QTRY_COMPARE_WITH_TIMEOUT(b->scale(), 1.0, 1000);
        QCOMPARE(calls, 0);
    }

    void primaryButtonLoadingShowsRing()
    {
        // With a fully opaque 0xFFFFFFFF accent, the 35 % loading fill reads as 0x59FFFFFF.
        AppColors::apply({c(0xFFFFFFFFu), c(0xFF000000u)});
        std::unique_ptr<QWidget> holder;
        auto *b = shown(holder, new AppPrimaryButton(u"A much longer label"_s, [] {}));
        const int labelWidth = b->sizeHint().width();
        QCOMPARE(b->sizeHint().height(), 44);
        b->setLoading(true);
        QVERIFY(!b->isActive());
        // While loading, the size hint width is 18 + 44 whatever the label is, so it is narrower
        // than the long label's hint taken before.
        QCOMPARE(b->sizeHint().width(), 18 + 44);
        QVERIFY(labelWidth > b->sizeHint().width());
        // The fill change animates over 150 ms to the accent at 35 %.
        QTRY_COMPARE_WITH_TIMEOUT(b->fill().rgba(), 0x59FFFFFFu, 1000);
        b->setLoading(false);
        QTRY_COMPARE_WITH_TIMEOUT(b->fill().rgba(), 0xFFFFFFFFu, 1000);
    }

    // ---- AppTextField --------------------------------------------------------------------

    void textFieldSubmitsOnEnter()
    {
        std::unique_ptr<QWidget> holder;
        // Designated initializers fill only the named option fields; an Email field with no
        // maxLines gets a single-line editor, which the next two checks confirm.
        auto *f = shown(holder, new AppTextField({.hint = u"Work email"_s, .keyboardType = InputKind::Email}));
        QVERIFY(f->lineEdit());
        QVERIFY(!f->textEdit());
        QSignalSpy submitted(f, &AppTextField::submitted);
        QTest::keyClicks(f->lineEdit(), u"a@b.it"_s);
        QTest::keyClick(f->lineEdit(), Qt::Key_Return);
        // Return in the single-line editor emits submitted exactly once, carrying the text as the
        // signal's first argument.
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.first().first().toString(), u"a@b.it"_s);
        QCOMPARE(f->text(), u"a@b.it"_s);
        QCOMPARE(f->lineEdit()->font().pixelSize(), 14);
    }

    void textFieldHint()
    {
        std::unique_ptr<QWidget> holder;
        auto *f = shown(holder, new AppTextField({.hint = u"Title *"_s}));
        QCOMPARE(f->hint(), u"Title *"_s);
        QVERIFY(f->isHintVisible());
        // 0x52 is 82 of 255, about 32 % alpha, on white.
        QCOMPARE(f->decoration().hintColor.rgba(), 0x52FFFFFFu);
        QCOMPARE(f->decoration().hintPixelSize, 13);
        QCOMPARE(f->decoration().padding, QMargins(14, 11, 14, 11));
        f->setText(u"x"_s);
        // The hint hides as soon as there is text and shows again once the field is cleared.
        QVERIFY(!f->isHintVisible());
        f->clear();
        QVERIFY(f->isHintVisible());
    }

    void textFieldLengthLimit_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::newRow("one line") << 1;
        QTest::newRow("three lines") << 3;
    }
    void textFieldLengthLimit()
    {
        QFETCH(int, maxLines);
        std::unique_ptr<QWidget> holder;
        // maxLength 6 against eight typed characters leaves only 123456, in both the one-line and
        // the three-line editor.
        auto *f = shown(holder, new AppTextField({.maxLines = maxLines, .maxLength = 6}));
        QWidget *editor = f->input();
        QTest::keyClicks(editor, u"12345678"_s);
        QCOMPARE(f->text(), u"123456"_s);
        // No counter: the field holds no text but the editor's.
        for (QLabel *label : f->findChildren<QLabel *>())
            QVERIFY(label->isHidden() || label->text().isEmpty());
        // The paste case runs only when the field made a text edit: insertPlainText goes around
        // typing, and 3 typed plus 7 inserted characters must still be cut to the first 6, abcdef.
        if (f->textEdit()) {
            f->clear();
            QTest::keyClicks(editor, u"abc"_s);
            f->textEdit()->insertPlainText(u"defghij"_s); // a paste past the limit
            QCOMPARE(f->text(), u"abcdef"_s);
        }
    }

    void textFieldHidden()
    {
        std::unique_ptr<QWidget> holder;
        auto *f = shown(holder, new AppTextField({.obscure = true}));
        QTest::keyClicks(f->lineEdit(), u"abc"_s);
        QCOMPARE(f->text(), u"abc"_s);
        // An obscured field keeps the real text but displays one U+2022 bullet per character.
        QCOMPARE(f->lineEdit()->displayText(), u"\u2022\u2022\u2022"_s);
    }

    void textFieldMultiline_data()
    {
        // The column holds an optional, so the first row can leave keyboardType unset.
        QTest::addColumn<std::optional<InputKind>>("kind");
        QTest::addColumn<bool>("newLine");
        QTest::newRow("no kind: multi-line") << std::optional<InputKind>() << true;
        QTest::newRow("multi-line kind") << std::optional<InputKind>(InputKind::Multiline) << true;
        QTest::newRow("text kind") << std::optional<InputKind>(InputKind::Text) << false;
    }
    void textFieldMultiline()
    {
        QFETCH(std::optional<InputKind>, kind);
        QFETCH(bool, newLine);
        std::unique_ptr<QWidget> holder;
        auto *f = shown(holder, new AppTextField({.keyboardType = kind, .maxLines = 4}));
        QVERIFY(f->textEdit());
        QSignalSpy submitted(f, &AppTextField::submitted);
        QTest::keyClicks(f->textEdit(), u"ab"_s);
        // Return inserts a newline in a multi-line kind; in the Text kind it emits submitted with
        // ab and inserts nothing, so the c typed next gives abc.
        QTest::keyClick(f->textEdit(), Qt::Key_Return);
        QTest::keyClicks(f->textEdit(), u"c"_s);
        if (newLine) {
            QCOMPARE(f->text(), u"ab\nc"_s);
            QCOMPARE(submitted.size(), 0);
        } else {
            QCOMPARE(f->text(), u"abc"_s);
            QCOMPARE(submitted.size(), 1);
            QCOMPARE(submitted.first().first().toString(), u"ab"_s);
        }
        // Four lines high.
        const int line = QFontMetrics(f->textEdit()->font()).lineSpacing();
        QVERIFY(f->textEdit()->height() >= 4 * line);
        QVERIFY(f->textEdit()->height() < 5 * line);
    }

    void textFieldFocusOutline()
    {
        AppColors::apply({c(0xFFF59E0Bu), c(0xFF000000u)});
        std::unique_ptr<QWidget> holder;
        auto *f = shown(holder, new AppTextField({.hint = u"Search"_s}));
        // The expected fill is a fixed 0xFF14181E, not the 0xFFF59E0B accent applied above.
        QCOMPARE(f->decoration().fill.rgba(), 0xFF14181Eu);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->lineEdit()->setFocus();
        QTRY_VERIFY(f->hasInputFocus());
        // Focused, the border is 1.5 wide in the accent; unfocused, it is 1.0 wide in 0x1AFFFFFF,
        // which is alpha 26 of 255, about 10 %.
        QCOMPARE(f->currentBorderWidth(), 1.5);
        QCOMPARE(f->currentBorderColor().rgba(), 0xFFF59E0Bu);
        f->lineEdit()->clearFocus();
        QTRY_VERIFY(!f->hasInputFocus());
        QCOMPARE(f->currentBorderWidth(), 1.0);
        QCOMPARE(f->currentBorderColor().rgba(), 0x1AFFFFFFu);
    }

    void decorationWithPrefix()
    {
        auto *icon = new IconView(u"search"_s, AppColors::white(0.54), 18);
        // InputFrame wraps a bare line edit with a decoration whose prefix is the icon; the frame
        // must reparent the icon to itself and mark the editor with a true decorated property.
        InputFrame frame(new QLineEdit, inputdecoration::appInputDecoration(u"Search customers…"_s, icon));
        QCOMPARE(frame.prefix(), icon);
        QCOMPARE(icon->parentWidget(), &frame);
        QCOMPARE(frame.input()->property("decorated").toBool(), true);
        QVERIFY(frame.isHintVisible());
    }

    // ---- AppLabel ------------------------------------------------------------------------

    void label()
    {
        AppLabel label(u"Work email"_s);
        QCOMPARE(label.text(), u"Work email"_s);
        QCOMPARE(label.font().pixelSize(), 12);
        QCOMPARE(label.font().weight(), QFont::Medium);
        QVERIFY(qAbs(label.font().letterSpacing() - 0.3) < 0.02);
        // The colour is checked as text inside the label's style sheet, with the alpha written to
        // three decimals.
        QVERIFY(label.styleSheet().contains(u"rgba(255, 255, 255, 0.620)"_s));
    }

    // ---- badges --------------------------------------------------------------------------

    void statusBadge_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("icon");
        QTest::newRow("OPEN") << u"OPEN"_s << u"OPEN"_s << 0xFF3B82F6u << u"radio_button_unchecked"_s;
        QTest::newRow("IN_PROGRESS") << u"IN_PROGRESS"_s << u"IN PROGRESS"_s << 0xFFF59E0Bu << u"timelapse"_s;
        QTest::newRow("RESOLVED") << u"RESOLVED"_s << u"RESOLVED"_s << 0xFF10B981u << u"check_circle"_s;
        QTest::newRow("CLOSED") << u"CLOSED"_s << u"CLOSED"_s << 0xFF6B7280u << u"cancel"_s;
        // Matching is case-sensitive: lower-case open gets the same colour and icon as CLOSED, and
        // every underscore in an unknown status becomes a space.
        QTest::newRow("open (lower case)") << u"open"_s << u"open"_s << 0xFF6B7280u << u"cancel"_s;
        QTest::newRow("several underscores") << u"ON_HOLD_X"_s << u"ON HOLD X"_s << 0xFF6B7280u << u"cancel"_s;
    }
    void statusBadge()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(quint32, colour);
        QFETCH(QString, icon);
        AppStatusBadge badge(status);
        QCOMPARE(badge.text(), text);
        QCOMPARE(badge.color().rgba(), colour);
        QCOMPARE(badge.icon(), icon);
        // Icons::exists confirms that each chosen name is one the icon set can draw.
        QVERIFY(Icons::exists(icon));
        auto *iconView = badge.findChild<IconView *>();
        QVERIFY(iconView);
        QCOMPARE(iconView->size(), QSize(13, 13));
        QCOMPARE(iconView->color().rgba(), colour);
        QCOMPARE(badge.layout()->spacing(), 5);
        auto *label = badge.findChild<QLabel *>();
        QCOMPARE(label->font().pixelSize(), 11);
        QCOMPARE(label->font().weight(), QFont::DemiBold);
    }

    void priorityBadge_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("icon");
        QTest::newRow("HIGH") << u"HIGH"_s << 0xFFEF4444u << u"keyboard_double_arrow_up"_s;
        QTest::newRow("LOW") << u"LOW"_s << 0xFF10B981u << u"keyboard_double_arrow_down"_s;
        QTest::newRow("MEDIUM") << u"MEDIUM"_s << 0xFFF59E0Bu << u"drag_handle"_s;
        // A null priority gets the MEDIUM colour and icon, and the badge text stays empty.
        QTest::newRow("empty") << QString() << 0xFFF59E0Bu << u"drag_handle"_s;
    }
    void priorityBadge()
    {
        QFETCH(QString, priority);
        QFETCH(quint32, colour);
        QFETCH(QString, icon);
        AppPriorityBadge badge(priority);
        QCOMPARE(badge.text(), priority);
        QCOMPARE(badge.color().rgba(), colour);
        QCOMPARE(badge.icon(), icon);
        QVERIFY(Icons::exists(icon));
        QCOMPARE(badge.findChild<IconView *>()->color().rgba(), colour);
        QCOMPARE(badge.layout()->spacing(), 4);
        QCOMPARE(badge.findChild<QLabel *>()->font().weight(), QFont::Medium);
    }

    // ---- SkeletonBox ---------------------------------------------------------------------

    void skeletonLerp()
    {
        QCOMPARE(SkeletonBox::lerp(c(0xFF0B0F14u), c(0xFF12171Du), 0.0).rgba(), 0xFF0B0F14u);
        QCOMPARE(SkeletonBox::lerp(c(0xFF0B0F14u), c(0xFF12171Du), 1.0).rgba(), 0xFF12171Du);
        // Halfway between opaque black and 0x80 white, each channel is averaged: alpha (255 + 128)
        // / 2 = 191.5, which gives 0xC0, and RGB (0 + 255) / 2 = 127.5, which gives 0x80.
        QCOMPARE(SkeletonBox::lerp(c(0xFF000000u), c(0x80FFFFFFu), 0.5).rgba(), 0xC0808080u);
    }

    void skeletonPulses()
    {
        std::unique_ptr<QWidget> holder;
        auto *box = new SkeletonBox(240, 12, 4);
        QCOMPARE(box->size(), QSize(240, 12));
        // Before it is shown, the box is filled with AppColors::surface and does not pulse;
        // pulsing starts only once the box is shown.
        QCOMPARE(box->currentFill().rgba(), AppColors::surface.rgba());
        QVERIFY(!box->isPulsing());
        shown(holder, box);
        QVERIFY(box->isPulsing());
        // Forward to the hover colour in 1,100 ms, then back.
        QTRY_VERIFY_WITH_TIMEOUT(box->progress() > 0.97, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(box->progress() < 0.9, 1000);
        QVERIFY(box->isPulsing());
        box->hide();
        // Hiding the box stops the pulse.
        QVERIFY(!box->isPulsing());
    }

    void skeletonFillsWidth()
    {
        // SkeletonBox::fill as the width gives an Expanding horizontal policy, while the height
        // stays the fixed 20.
        SkeletonBox box(SkeletonBox::fill, 20, 16);
        QCOMPARE(box.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(box.height(), 20);
    }

    // ---- ProgressRing and MessageBar -----------------------------------------------------

    void progressRing()
    {
        std::unique_ptr<QWidget> holder;
        auto *ring = new ProgressRing(16, 2, Qt::white);
        QCOMPARE(ring->size(), QSize(16, 16));
        QVERIFY(!ring->isAnimating());
        shown(holder, ring);
        // The ring animates only once shown; a default ring takes AppColors::primary as its
        // colour.
        QVERIFY(ring->isAnimating());
        ProgressRing accent;
        QCOMPARE(accent.color().rgba(), AppColors::primary.rgba());
    }

    void messageBar()
    {
        std::unique_ptr<QWidget> holder;
        auto *window = shown(holder, new QWidget);
        window->resize(800, 600);
        auto *child = new QWidget(window);
        // A bar shown on a child is found through its top-level window: current(window) returns
        // it, and it sits above the window's bottom edge.
        MessageBar *first = MessageBar::show(child, u"Ticket aggiornato"_s, 60000);
        QCOMPARE(MessageBar::current(window), first);
        QCOMPARE(first->text(), u"Ticket aggiornato"_s);
        QVERIFY(first->geometry().bottom() < window->height());
        QPointer<MessageBar> old = first;
        // A second show on the same window replaces the first: current moves to second, and the
        // first bar is deleted, which turns the QPointer null.
        MessageBar *second = MessageBar::show(window, u"Errore"_s, 50);
        // Watched from the start: its 50 ms may run out while the first bar is still going.
        QPointer<MessageBar> last = second;
        QCOMPARE(MessageBar::current(window), second);
        QTRY_VERIFY(old.isNull());
        // Once the 50 ms run out, the second bar is deleted as well, and current returns null.
        QTRY_VERIFY_WITH_TIMEOUT(last.isNull(), 2000);
        QCOMPARE(MessageBar::current(window), nullptr);
    }

    // Every line edit of the application takes a long text whole once it is polished, the field
    // controls' own from the start; a limit set on purpose stays.
    void lineEditsTakeLongTextsWhole()
    {
        textlength::installGuard(qApp);
        // 100,000 characters exceeds QLineEdit's default maximum length of 32767, so the bare edit
        // keeping all of them shows that the guard raised its limit.
        const QString text = u"x"_s.repeated(100000);
        QWidget window;
        auto *bare = new QLineEdit(&window);
        auto *limited = new QLineEdit(&window);
        limited->setMaxLength(10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bare->setText(text);
        QCOMPARE(bare->text().size(), text.size());
        limited->setText(text);
        QCOMPARE(limited->text().size(), 10);
        AppTextField field;
        field.setText(text);
        QCOMPARE(field.text().size(), text.size());
        AppTextFieldOptions six;
        six.maxLength = 6;
        AppTextField code(six);
        code.setText(text);
        // An AppTextField built with maxLength 6 still cuts the text to six characters, whatever
        // the guard does.
        QCOMPARE(code.text().size(), 6);
    }

    // A line edit holding a long text paints the characters in view only, where Qt's own paint
    // would shape the whole text again at every blink of the cursor; what it shows and where the
    // pointer lands are those of a short text.
    void longTextPaintsWhatIsInView()
    {
        QString words;
        // Builds words such as w00000 and w00001: w, a five-digit zero-padded number and a space
        // make 7 characters per word, so the loop stops after 85,715 words, at 600,005 characters.
        for (int i = 0; words.size() < 600000; ++i)
            words += u"w%1 "_s.arg(i, 5, 10, QLatin1Char('0'));
        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *reference = new QLineEdit(&window);
        // Both edits get the same font, width and helpers, so that their grabbed pictures can be
        // compared pixel for pixel.
        for (QLineEdit *e : {edit, reference}) {
            e->setFont(AppFonts::pixelFont(14));
            e->setFixedWidth(320);
            textlength::takeWholeText(e);
            longline::attach(e);
        }
        reference->move(0, 60);
        window.resize(340, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A text exactly longline::longText characters long does not yet count as long; the full
        // text does.
        edit->setText(words.left(longline::longText));
        QVERIFY(!longline::paintsLongText(edit));
        edit->setText(words);
        QVERIFY(longline::paintsLongText(edit));
        // setText leaves the cursor at the end of the whole text.
        QCOMPARE(edit->cursorPosition(), words.size());

        // Painting costs what a short text costs, wherever the cursor stands.
        for (int at : {0, int(words.size()) / 2, int(words.size())}) {
            edit->setCursorPosition(at);
            QElapsedTimer paint;
            paint.start();
            for (int i = 0; i < 5; ++i)
                edit->repaint();
            QVERIFY2(paint.elapsed() < 250, qPrintable(u"five paints took %1 ms"_s.arg(paint.elapsed())));
        }

        // At the start the text stands where a short line edit shows it.
        edit->setCursorPosition(0);
        // A 300-character text stays in Qt's own paint and serves as the reference picture for the
        // long edit at cursor 0.
        reference->setText(words.left(300));
        reference->setCursorPosition(0);
        window.setFocus();
        const QImage longImage = edit->grab().toImage();
        const QImage shortImage = reference->grab().toImage();
        QCOMPARE(longImage.size(), shortImage.size());
        QVERIFY(longImage == shortImage);

        // A double click selects the word under the pointer: the first one at the start...
        const int y = edit->height() / 2;
        // x 6 falls on the first word while the view shows position 0, so the double click must
        // select w00000.
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(6, y));
        QCOMPARE(edit->selectedText(), u"w00000"_s);
        // ...and one of the last ones once the cursor has gone to the end.
        QTest::keyClick(edit, Qt::Key_End);
        // After End, a double click 40 px from the right edge must pick a whole wNNNNN word among
        // the last five numbers, and the text at selectionStart must be that same word, so the
        // pointer maps to a real offset in the long text.
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 40, y));
        const QString last = words.trimmed().section(u' ', -1);
        const int lastNumber = last.mid(1).toInt();
        const QString picked = edit->selectedText();
        QVERIFY2(QRegularExpression(u"^w\\d{5}$"_s).match(picked).hasMatch(), qPrintable(picked));
        QVERIFY2(picked.mid(1).toInt() > lastNumber - 5, qPrintable(picked));
        QCOMPARE(words.mid(edit->selectionStart(), picked.size()), picked);

        // A click puts the cursor where it lands; Shift and a click further left select between.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, y));
        const int end = edit->cursorPosition();
        QVERIFY2(end > words.size() - 3, qPrintable(QString::number(words.size() - end)));
        // Shift-click at x 6 keeps end as the selection end and moves the start 20 to 200
        // characters back, about one view's width; the selected text must equal that slice of
        // words.
        QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(6, y));
        QCOMPARE(edit->selectionEnd(), end);
        QVERIFY(edit->selectionStart() < end - 20 && edit->selectionStart() > end - 200);
        QCOMPARE(edit->selectedText(), words.mid(edit->selectionStart(), end - edit->selectionStart()));

        // Keys move through the whole text as ever; a shorter text is Qt's to paint again.
        QTest::keyClick(edit, Qt::Key_Home);
        // Home reaches position 0 of the whole text, and setting a short text turns the long-text
        // paint off again.
        QCOMPARE(edit->cursorPosition(), 0);
        edit->setText(u"short"_s);
        QVERIFY(!longline::paintsLongText(edit));
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need, and runs every slot of
// TestControls.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
