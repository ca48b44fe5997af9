// The shared base of the hand-drawn controls: the keyboard, the focus outline and what a screen
// reader is told, as a user meets them.
#include "core/controls/clickable.h"
#include "core/controls/focusring.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A square that counts its clicks.
class Tile : public Clickable {
public:
    explicit Tile(QWidget *parent) : Clickable(parent)
    {
        setFixedSize(40, 40);
        setOnClicked([this] { ++clicks; });
    }
    int clicks = 0;
};

struct Stage {
    std::unique_ptr<QWidget> window{new QWidget};
    QLineEdit *field = new QLineEdit(window.get());
    Tile *tile = new Tile(window.get());
    Stage()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(field);
        layout->addWidget(tile);
        window->show();
        window->activateWindow();
    }
};

} // namespace

class TestClickable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppColors::apply({QColor(0xFF3B82F6u), QColor(0xFF000000u)});
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }

    // Tab reaches it with the outline; Space (on its release) and Return press it; Return with
    // a modifier, an auto-repeated Return and the arrows do not.
    void keyboard()
    {
        Stage s;
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        s.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(s.field, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), s.tile);
        QCOMPARE(FocusRing::target(), s.tile);
        QTest::keyPress(s.tile, Qt::Key_Space);
        QVERIFY(s.tile->isDown());
        QCOMPARE(s.tile->clicks, 0);
        QTest::keyRelease(s.tile, Qt::Key_Space);
        QCOMPARE(s.tile->clicks, 1);
        QTest::keyClick(s.tile, Qt::Key_Return);
        QTest::keyClick(s.tile, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(s.tile->clicks, 3);
        QTest::keyClick(s.tile, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyEvent(QTest::Press, s.tile, Qt::Key_Return, Qt::NoModifier, -1);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(s.tile, &repeat);
        QTest::keyClick(s.tile, Qt::Key_Down);
        QCOMPARE(s.tile->clicks, 4);
        QCOMPARE(QApplication::focusWidget(), s.tile);
        // Disabled, it leaves the Tab chain.
        s.tile->setEnabled(false);
        s.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(s.field, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != s.tile);
    }

    // A click presses it without taking the focus or leaving an outline, also when the
    // keyboard had outlined it before; a press dragged off it presses nothing; the right
    // button passes through.
    void mouse()
    {
        Stage s;
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        s.field->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(s.tile, Qt::LeftButton);
        QCOMPARE(s.tile->clicks, 1);
        QCOMPARE(QApplication::focusWidget(), s.field);
        QVERIFY(!FocusRing::target());

        QTest::keyClick(s.field, Qt::Key_Tab);
        QTRY_COMPARE(FocusRing::target(), s.tile);
        QTest::mouseClick(s.tile, Qt::LeftButton);
        QCOMPARE(s.tile->clicks, 2);
        QVERIFY(!FocusRing::target());

        QSignalSpy pressed(s.tile, &QAbstractButton::pressed);
        QSignalSpy released(s.tile, &QAbstractButton::released);
        QTest::mousePress(s.tile, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(s.tile->isDown());
        QTest::mouseRelease(s.tile, Qt::LeftButton, {}, QPoint(200, 20));
        QVERIFY(!s.tile->isDown());
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(released.size(), 1);
        QTest::mouseClick(s.tile, Qt::RightButton);
        QCOMPARE(s.tile->clicks, 2);
    }

    // A screen reader finds a push button with its name, and its press action clicks it.
    void accessible()
    {
        Stage s;
        s.tile->setAccessibleName(u"Remove Q&A"_s);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(s.tile);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), u"Remove Q&A"_s);
        QVERIFY(iface->state().focusable);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(s.tile->clicks, 1);
    }
};

QTEST_MAIN(TestClickable)
#include "tst_clickable.moc"
