// The shared dialog frame and the views built on it: the overlay in the window, answers by button,
// press outside and Escape, the box keeping its place while its content grows, Enter pressing no
// button, the deletion question's look, the record-form frame's saving flag, the keyboard held by
// an open dialog (focus inside, Tab going round, Escape, focus given back), and the list states.
#include "core/controls/messagebar.h"
#include "core/controls/progressring.h"
#include "core/theme/appcolors.h"
#include "support/quiet.h"
#include "widgets/confirmdialog.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/liststateviews.h"
#include "widgets/recordformdialog.h"
#include "widgets/statuschoicedialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QShortcut>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A record form with one line field and a block that can grow; its action counts the presses.
class ProbeForm : public RecordFormDialog {
public:
    explicit ProbeForm(QWidget *anchor) : RecordFormDialog(anchor, u"New Probe"_s, u"Create"_s)
    {
        field = new RecordTextField(u"Name *"_s);
        addField(field);
        growing = new QLabel(u"grows"_s);
        growing->setFixedHeight(20);
        addField(growing, 0);
        validation = new QLabel(u"Name is required: a customer needs a name before it can be saved"_s);
        validation->setWordWrap(true);
        validation->setFixedHeight(60);
        validation->hide();
        addField(validation, 0);
    }
    void submit() override { ++submits; }

    RecordTextField *field;
    QLabel *growing;
    QLabel *validation;
    int submits = 0;
};

enum class DialogKind { Form, Question, Picker };

} // namespace

Q_DECLARE_METATYPE(DialogKind)

class TestDialogFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A message shown while a form is open never covers the form's buttons, whatever room the
    // window leaves under the form; it follows the form when the form grows.
    void messageClearsTheDialogButtons_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("growth");
        QTest::newRow("room under the form") << 700 << 0;
        QTest::newRow("form reaching the bottom") << 300 << 0;
        QTest::newRow("form growing while shown") << 520 << 200;
    }
    void messageClearsTheDialogButtons()
    {
        QFETCH(int, height);
        QFETCH(int, growth);
        m_window->resize(1000, height);
        auto *form = new ProbeForm(m_window.get());
        form->open();
        QTRY_VERIFY(form->isVisible());
        MessageBar *bar = MessageBar::show(form, u"Error: ApiException(500): the back end could not save this record"_s);
        QVERIFY(bar);
        if (growth) {
            form->growing->setFixedHeight(20 + growth);
            form->fitToContent();
        }
        auto inWindow = [this](QWidget *w) { return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size()); };
        QTRY_VERIFY(!inWindow(bar).intersects(inWindow(form->confirmButton())));
        QVERIFY(!inWindow(bar).intersects(inWindow(form->cancelButton())));
        QVERIFY(m_window->rect().contains(inWindow(bar)));
        // The bar stays along the bottom of the window, and the whole box (its title too) clear of it.
        QCOMPARE(inWindow(bar).bottom() + 1, m_window->height() - 16);
        QTRY_VERIFY(inWindow(form->box()).bottom() < inWindow(bar).top());
        QVERIFY(inWindow(form->box()).top() >= 0);
        form->done(QDialog::Rejected);
        delete form;
        // With the form gone the window keeps no strip for the bar once the bar has gone too.
        bar->hide();
        QVERIFY(!m_window->property(MessageBar::reserveProperty).isValid());
    }

    // Beside a navigation column the bar stands over the page, never over the column.
    void messageKeepsOffTheSidebar()
    {
        auto *row = new QHBoxLayout(m_window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *sidebar = new QWidget(m_window.get());
        sidebar->setFixedWidth(240);
        auto *page = new QWidget(m_window.get());
        page->setObjectName(u"pageHost"_s);
        row->addWidget(sidebar);
        row->addWidget(page, 1);
        m_window->resize(700, 600);
        QTRY_COMPARE(page->x(), 240);
        MessageBar *bar = MessageBar::show(page, u"Sent to 2 recipients"_s);
        QVERIFY(bar->x() >= 240);
        QVERIFY(bar->x() + bar->width() <= 700);
        QCOMPARE(bar->x() - 240, 700 - (bar->x() + bar->width())); // centred on the page
    }

    void confirmAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("delete") << u"confirm"_s << std::optional<bool>(true);
        QTest::newRow("cancel") << u"cancel"_s << std::optional<bool>(false);
        QTest::newRow("press outside") << u"outside"_s << std::optional<bool>();
        QTest::newRow("escape") << u"escape"_s << std::optional<bool>();
        QTest::newRow("enter presses nothing, then escape") << u"enter"_s << std::optional<bool>();
    }
    void confirmAnswers()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<bool>, expected);
        bool finished = false;
        std::optional<bool> answer;
        auto runner = [&]() -> QCoro::Task<> {
            QCoro::Task<std::optional<bool>> asking =
                DeleteConfirmDialog::ask(m_window.get(), u"Delete Customer"_s, u"Delete \"Acme\"? This cannot be undone."_s);
            answer = co_await std::move(asking);
            finished = true;
        };
        auto running = runner();
        ConfirmDialog *dialog = ConfirmDialog::current(m_window.get());
        QVERIFY(dialog);
        // An overlay inside the window, over all of it, not a window of its own.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->parentWidget(), m_window.get());
        QCOMPARE(dialog->geometry(), m_window->rect());
        QCOMPARE(dialog->title(), u"Delete Customer"_s);
        QCOMPARE(dialog->text(), u"Delete \"Acme\"? This cannot be undone."_s);
        QCOMPARE(dialog->cancelButton()->text(), u"Cancel"_s);
        QCOMPARE(dialog->confirmButton()->text(), u"Delete"_s);
        // Both are text buttons; "Delete" in red.
        QCOMPARE(dialog->confirmButton()->property("variant").toString(), u"text"_s);
        QVERIFY(dialog->confirmButton()->styleSheet().contains(AppColors::css(QColor::fromRgba(0xFFF44336u))));
        QVERIFY(dialog->confirmButton()->styleSheet().contains(u"background: transparent"_s));
        if (how == u"confirm")
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (how == u"cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (how == u"outside")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else if (how == u"escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else {
            dialog->confirmButton()->setFocus();
            QTest::keyClick(dialog->confirmButton(), Qt::Key_Return);
            testing::nothingMoreFor(20);
            QVERIFY(!finished);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        QTRY_VERIFY(finished);
        QCOMPARE(answer, expected);
        QTRY_VERIFY(!ConfirmDialog::current(m_window.get()));
    }

    void pressInsideTheBoxDoesNotClose()
    {
        ProbeForm form(m_window.get());
        form.open();
        QTest::mouseClick(&form, Qt::LeftButton, {}, form.box()->geometry().center());
        QTest::mouseClick(form.box(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(form.isVisible());
        QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(form.width() - 3, form.height() - 3));
        QVERIFY(!form.isVisible());
        QVERIFY(!form.answer().has_value());
    }

    void boxKeepsItsTopWhenContentGrows()
    {
        ProbeForm form(m_window.get());
        form.open();
        const QRect before = form.box()->geometry();
        QCOMPARE(before.width(), RecordFormDialog::contentWidth + 48);
        // Centred at first.
        QVERIFY(std::abs(before.center().y() - m_window->height() / 2) <= 1);
        form.growing->setFixedHeight(200);
        form.fitToContent();
        const QRect after = form.box()->geometry();
        QCOMPARE(after.top(), before.top());
        QVERIFY(after.height() > before.height());
        // Grown past the window: it moves up only as far as needed and never leaves the window.
        form.growing->setFixedHeight(2000);
        form.fitToContent();
        QVERIFY(form.box()->geometry().top() >= 0);
        QVERIFY(form.box()->geometry().bottom() <= m_window->height());
        // A new window size centres it again.
        form.growing->setFixedHeight(20);
        m_window->resize(800, 600);
        QTRY_VERIFY(std::abs(form.box()->geometry().center().y() - 300) <= 1);
        QVERIFY(std::abs(form.box()->geometry().center().x() - 400) <= 1);
    }

    // A validation text appears after the user pressed in the form: the box keeps its top edge,
    // whether it has room to grow below or already reaches the window's bottom margin (then its
    // content scrolls, to the new text).
    void validationTextKeepsTheTop_data()
    {
        QTest::addColumn<int>("grown"); // the growing block's height before the user acts
        QTest::newRow("room below") << 20;
        QTest::newRow("at the bottom margin") << 420;
    }
    void validationTextKeepsTheTop()
    {
        QFETCH(int, grown);
        ProbeForm form(m_window.get());
        form.open();
        // What the form shows while its lists arrive, before the user acts.
        form.growing->setFixedHeight(grown);
        form.fitToContent();
        QTest::mouseClick(form.field->lineEdit(), Qt::LeftButton);
        const QRect before = form.box()->geometry();
        form.validation->show();
        form.fitToContent();
        QTRY_VERIFY(form.validation->isVisible());
        const QRect after = form.box()->geometry();
        QCOMPARE(after.topLeft(), before.topLeft());
        QVERIFY(after.height() >= before.height());
        QVERIFY(after.bottom() <= m_window->height() - DialogFrame::windowMargin);
        // The text is in view once the form has laid it out (at first it stands squeezed in the
        // content's former height).
        QScrollArea *area = form.scrollArea();
        const auto textShown = [&] {
            const QRect text(form.validation->mapTo(area->viewport(), QPoint(0, 0)), form.validation->size());
            return form.contentWidget()->height() >= form.contentWidget()->sizeHint().height() &&
                   area->viewport()->rect().contains(text);
        };
        QTRY_VERIFY(textShown());
        QCOMPARE(form.box()->geometry().topLeft(), before.topLeft());
    }

    void enterInALineFieldPressesNoButton()
    {
        auto *form = new ProbeForm(m_window.get());
        bool finished = false;
        std::optional<bool> answer;
        auto runner = [&]() -> QCoro::Task<> {
            QCoro::Task<std::optional<bool>> asking = RecordFormDialog::ask(form);
            answer = co_await std::move(asking);
            finished = true;
        };
        auto running = runner();
        QVERIFY(form->isVisible());
        for (QPushButton *b : form->findChildren<QPushButton *>()) {
            QVERIFY(!b->autoDefault());
            QVERIFY(!b->isDefault());
        }
        form->field->lineEdit()->setFocus();
        QTest::keyClicks(form->field->lineEdit(), u"Acme"_s);
        QTest::keyClick(form->field->lineEdit(), Qt::Key_Return);
        QTest::keyClick(form->field->lineEdit(), Qt::Key_Enter);
        testing::nothingMoreFor(20);
        QVERIFY(!finished);
        QCOMPARE(form->submits, 0);
        QCOMPARE(form->field->text(), u"Acme"_s);
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        QCOMPARE(form->submits, 1);
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(finished);
        QCOMPARE(answer, std::optional<bool>(false));
    }

    void savingFlag()
    {
        ProbeForm form(m_window.get());
        form.open();
        QCOMPARE(form.confirmButton()->text(), u"Create"_s);
        form.setSaving(true);
        QVERIFY(!form.confirmButton()->isEnabled());
        QVERIFY(form.confirmButton()->text().isEmpty());
        QVERIFY(form.savingRing()->isVisible());
        QCOMPARE(form.savingRing()->diameter(), 16);
        QCOMPARE(form.savingRing()->color(), QColor(Qt::white));
        // "Cancel" stays usable and answers no.
        QVERIFY(form.cancelButton()->isEnabled());
        form.setSaving(false);
        QVERIFY(form.confirmButton()->isEnabled());
        QCOMPARE(form.confirmButton()->text(), u"Create"_s);
        QVERIFY(!form.savingRing()->isVisible());
        form.setSaving(true);
        QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
        QCOMPARE(form.answer(), std::optional<bool>(false));
        form.open();
        form.closeWithYes();
        QCOMPARE(form.answer(), std::optional<bool>(true));
    }

    void floatingLabelField()
    {
        RecordTextField one(u"Email"_s, 1, RecordTextField::Kind::Email, m_window.get());
        RecordTextField four(u"Description"_s, 4, RecordTextField::Kind::Text, m_window.get());
        QVERIFY(one.lineEdit() && !one.textEdit());
        QVERIFY(four.textEdit() && !four.lineEdit());
        QCOMPARE(one.label(), u"Email"_s);
        QCOMPARE(one.labelView()->textFormat(), Qt::PlainText);
        four.setText(u"a\nb"_s);
        QCOMPARE(four.text(), u"a\nb"_s);
        one.show();
        QCOMPARE(one.currentBorderColor(), AppColors::border);
        one.lineEdit()->setFocus();
        QTRY_VERIFY(one.hasInputFocus());
        QCOMPARE(one.currentBorderColor(), AppColors::borderFocus);
    }

    void keyboardStaysInTheDialog_data()
    {
        QTest::addColumn<DialogKind>("kind");
        QTest::addColumn<int>("stops");
        QTest::newRow("form") << DialogKind::Form << 3; // the field, "Cancel", "Create"
        QTest::newRow("question") << DialogKind::Question << 2;
        QTest::newRow("picker") << DialogKind::Picker << 2;
    }
    void keyboardStaysInTheDialog()
    {
        QFETCH(DialogKind, kind);
        QFETCH(int, stops);
        // A window with controls behind the dialog: the one that opens it, a list entry that
        // reacts to Enter and Space, and a window shortcut.
        auto *column = new QVBoxLayout(m_window.get());
        auto *opener = new QPushButton(u"New"_s, m_window.get());
        auto *behind = new QPushButton(u"Dashboard"_s, m_window.get());
        column->addWidget(opener);
        column->addWidget(behind);
        int behindPresses = 0;
        connect(behind, &QPushButton::clicked, this, [&behindPresses] { ++behindPresses; });
        int shortcuts = 0;
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F5), m_window.get());
        connect(shortcut, &QShortcut::activated, this, [&shortcuts] { ++shortcuts; });
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        opener->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), opener);

        DialogFrame *dialog = nullptr;
        switch (kind) {
        case DialogKind::Form:
            dialog = new ProbeForm(m_window.get());
            break;
        case DialogKind::Question:
            dialog = new ConfirmDialog(m_window.get(), DeleteConfirmDialog::options(u"Delete"_s, u"Sure?"_s));
            break;
        case DialogKind::Picker:
            dialog = new StatusChoiceDialog(m_window.get(), {{u"OPEN"_s, u"Open"_s}, {u"CLOSED"_s, u"Closed"_s}},
                                            u"OPEN"_s);
            break;
        }
        dialog->open();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->opener(), opener);

        // The focus is on the dialog's first control.
        const QList<QWidget *> inside = dialog->tabStops();
        QCOMPARE(int(inside.size()), stops);
        QTRY_COMPARE(QApplication::focusWidget(), inside.first());
        if (kind == DialogKind::Form)
            QCOMPARE(QApplication::focusWidget(), static_cast<ProbeForm *>(dialog)->field->editor());

        // Tab goes round the dialog's controls and back to the first; Shift+Tab the other way.
        for (int i = 1; i <= stops; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), inside[i % stops]);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), inside.last());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), inside.first());

        // Nothing behind reacts: no shortcut, no key to a control there; focus put there comes back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(shortcuts, 0);
        QTest::keyClick(behind, Qt::Key_Space);
        QTest::keyClick(behind, Qt::Key_Return);
        QCOMPARE(behindPresses, 0);
        behind->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(dialog->isVisible());

        // Escape closes it without an answer, and the focus goes back to the opener.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(DialogFrame::NoAnswer));
        QTRY_COMPARE(QApplication::focusWidget(), opener);
        // The window's keys work again.
        QTest::keyClick(opener, Qt::Key_F5);
        QCOMPARE(shortcuts, 1);
        delete dialog;
    }

    // The barrier takes the presses but draws nothing: the window beneath, a light accent button
    // included, looks as it did while any kind of dialog is open.
    void windowKeepsItsLookUnderTheDialog_data()
    {
        QTest::addColumn<DialogKind>("kind");
        QTest::newRow("form") << DialogKind::Form;
        QTest::newRow("question") << DialogKind::Question;
        QTest::newRow("picker") << DialogKind::Picker;
    }
    void windowKeepsItsLookUnderTheDialog()
    {
        QFETCH(DialogKind, kind);
        m_window->setStyleSheet(u"QWidget { background-color: #05070a; }"
                                u" QPushButton { background-color: #ffffff; color: #000000; border: none; }"_s);
        auto *column = new QVBoxLayout(m_window.get());
        auto *button = new QPushButton(u"New"_s, m_window.get());
        button->setFixedSize(120, 40);
        column->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
        QApplication::processEvents();
        const auto shot = [this] { return m_window->grab(QRect(0, 0, 200, 80)).toImage(); };
        const QImage before = shot();
        std::unique_ptr<DialogFrame> dialog;
        switch (kind) {
        case DialogKind::Form:
            dialog = std::make_unique<ProbeForm>(m_window.get());
            break;
        case DialogKind::Question:
            dialog = std::make_unique<ConfirmDialog>(m_window.get(), DeleteConfirmDialog::options(u"Delete"_s, u"Sure?"_s));
            break;
        case DialogKind::Picker:
            dialog = std::make_unique<StatusChoiceDialog>(
                m_window.get(), QList<StatusChoice>{{u"OPEN"_s, u"Open"_s}, {u"CLOSED"_s, u"Closed"_s}},
                u"OPEN"_s);
            break;
        }
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(!dialog->box()->geometry().intersects(QRect(0, 0, 200, 80)));
        QCOMPARE(shot(), before);
        // The button is still out of reach: a press there lands on the barrier.
        QCOMPARE(m_window->childAt(button->geometry().center()), dialog.get());
    }

    // A dialog closed by a press outside also gives the focus back; so does one opened over a
    // dialog, to the control of the dialog under it.
    void focusComesBackFromNestedDialogs()
    {
        auto *column = new QVBoxLayout(m_window.get());
        auto *opener = new QPushButton(u"New"_s, m_window.get());
        column->addWidget(opener);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        opener->setFocus(Qt::OtherFocusReason);
        ProbeForm form(m_window.get());
        QTRY_COMPARE(QApplication::focusWidget(), opener);
        form.open();
        QCOMPARE(form.opener(), opener);
        QTRY_COMPARE(QApplication::focusWidget(), form.field->editor());
        form.confirmButton()->setFocus(Qt::TabFocusReason);
        ConfirmDialog question(m_window.get(), DeleteConfirmDialog::options(u"Discard"_s, u"Sure?"_s));
        question.open();
        QTRY_COMPARE(QApplication::focusWidget(), question.cancelButton());
        QTest::mouseClick(&question, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!question.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), form.confirmButton());
        QVERIFY(form.isVisible());
        QCOMPARE(form.opener(), opener);
        QTest::keyClick(form.confirmButton(), Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), opener);
    }

    void errorViewText_data()
    {
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty text form") << QString() << u"Error: "_s;
        QTest::newRow("api error") << u"ApiException(500): boom"_s << u"Error: ApiException(500): boom"_s;
        QTest::newRow("markup stays text") << u"<b>x</b>"_s << u"Error: <b>x</b>"_s;
    }
    void errorViewText()
    {
        QFETCH(QString, errorText);
        QFETCH(QString, shown);
        ListErrorView view(errorText);
        QCOMPARE(view.text(), shown);
        QCOMPARE(view.findChild<QLabel *>()->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestDialogFrame)
#include "tst_dialogframe.moc"
