// A megabyte pasted into the form fields, in words and as one run without a blank: the window
// answers within a quarter of a second, the text arrives whole and stays editable, and a field
// with normal text keeps Qt's own wrapping and shaping.
#include "core/controls/apptextfield.h"
#include "core/controls/longlineview.h"
#include "core/controls/longtextedit.h"
#include "core/controls/textlength.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "support/responsiveness.h"
#include "widgets/floatinglabelfield.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using FieldMaker = std::function<QWidget *(QWidget *parent)>;

QWidget *editorOf(QWidget *field)
{
    if (auto *f = qobject_cast<AppTextField *>(field))
        return f->textEdit() ? static_cast<QWidget *>(f->textEdit()) : f->lineEdit();
    if (auto *f = qobject_cast<RecordTextField *>(field))
        return f->editor();
    if (auto *c = qobject_cast<ticketdetail::CommentInput *>(field))
        return c->field()->textEdit();
    return field;
}

QString editorText(QWidget *editor)
{
    if (auto *e = qobject_cast<QPlainTextEdit *>(editor))
        return e->toPlainText();
    return qobject_cast<QLineEdit *>(editor)->text();
}

// What the editor does to keep its text cheap: wraps anywhere, lays out without shaping.
QPair<bool, bool> cheapModes(QWidget *editor)
{
    if (auto *e = qobject_cast<LongTextEdit *>(editor))
        return {e->wrapsAnywhere(), !e->shapesText()};
    return {false, !longline::shapesText(qobject_cast<QLineEdit *>(editor))};
}

// Random lower-case words of 1 to 11 letters, or (no blanks) a single run of letters.
QString letters(qsizetype size, bool blanks)
{
    QString text;
    text.reserve(size);
    QRandomGenerator random(7);
    while (text.size() < size) {
        const int word = blanks ? int(random.bounded(1, 12)) : int(size);
        for (int i = 0; i < word && text.size() < size; ++i)
            text += QChar(u'a' + random.bounded(26));
        if (blanks && text.size() < size)
            text += u' ';
    }
    return text;
}

struct Window {
    QWidget window;
    QWidget *field = nullptr;
    QWidget *editor = nullptr;
};

std::unique_ptr<Window> showField(const FieldMaker &make)
{
    auto w = std::make_unique<Window>();
    w->window.resize(700, 500);
    auto *layout = new QVBoxLayout(&w->window);
    QWidget *field = make(&w->window);
    w->field = field;
    layout->addWidget(field);
    layout->addStretch();
    w->window.show();
    if (!QTest::qWaitForWindowExposed(&w->window))
        return nullptr;
    w->editor = editorOf(field);
    w->editor->setFocus();
    return w;
}

const QList<QPair<const char *, FieldMaker>> &fields()
{
    static const QList<QPair<const char *, FieldMaker>> list{
        {"comment box", [](QWidget *p) -> QWidget * { return new ticketdetail::CommentInput([] {}, p); }},
        {"ticket description (4 lines)",
         [](QWidget *p) -> QWidget * {
             AppTextFieldOptions o;
             o.maxLines = 4;
             return new AppTextField(o, p);
         }},
        {"notification message (14 lines)",
         [](QWidget *p) -> QWidget * {
             AppTextFieldOptions o;
             o.maxLines = 14;
             return new AppTextField(o, p);
         }},
        {"record notes (3 lines)",
         [](QWidget *p) -> QWidget * { return new RecordTextField(u"Notes"_s, 3, RecordTextField::Kind::Text, p); }},
        {"form line", [](QWidget *p) -> QWidget * { return new AppTextField({}, p); }},
        {"record line",
         [](QWidget *p) -> QWidget * { return new RecordTextField(u"Name"_s, 1, RecordTextField::Kind::Text, p); }},
        {"search box", [](QWidget *p) -> QWidget * { return new QLineEdit(p); }},
    };
    return list;
}

} // namespace

Q_DECLARE_METATYPE(FieldMaker)

class TestLongPaste : public QObject {
    Q_OBJECT

private slots:
    // As the application does: every line edit takes whole texts and gets the long-line view.
    void initTestCase() { textlength::installGuard(QCoreApplication::instance()); }

    void pasteAMegabyte_data()
    {
        QTest::addColumn<FieldMaker>("make");
        QTest::addColumn<bool>("blanks");
        for (const auto &[name, make] : fields()) {
            QTest::addRow("%s, words", name) << make << true;
            QTest::addRow("%s, one run", name) << make << false;
        }
    }
    void pasteAMegabyte()
    {
        QFETCH(FieldMaker, make);
        QFETCH(bool, blanks);
        const auto shown = showField(make);
        QVERIFY(shown);
        QWidget *editor = shown->editor;
        const QString text = letters(1 << 20, blanks);
        QGuiApplication::clipboard()->setText(text);

        testing::StallWatch watch;
        QTimer::singleShot(0, editor, [editor] { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); });
        QTRY_COMPARE_WITH_TIMEOUT(editorText(editor).size(), text.size(), 60000);
        QTest::qWait(300); // the paint and whatever else follows the paste
        const qint64 stall = watch.longestStallMs();

        // Typing goes on at the end of it.
        watch.restart();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(editor, Qt::Key_X);
            QTest::qWait(20);
        }
        const qint64 typing = watch.longestStallMs();
        qInfo("longest stall %lld ms over the paste, %lld ms while typing after it", stall, typing);
        QCOMPARE(editorText(editor), text + u"xxxxx"_s);
        const auto [anywhere, plain] = cheapModes(editor);
        QCOMPARE(anywhere, !blanks && qobject_cast<QPlainTextEdit *>(editor));
        QVERIFY(plain);
        if (testing::boundsApply)
            QVERIFY2(stall <= 250, qPrintable(u"%1 ms"_s.arg(stall)));
    }

    // Normal text keeps the field as Qt has it: lines break at blanks, the text is shaped. Once
    // the long text is gone the field is back to that; undoing brings the long text back without
    // a freeze.
    void normalTextKeepsItsLook_data()
    {
        QTest::addColumn<FieldMaker>("make");
        QTest::newRow("comment box") << fields()[0].second;
        QTest::newRow("record notes") << fields()[3].second;
    }
    void normalTextKeepsItsLook()
    {
        QFETCH(FieldMaker, make);
        const auto shown = showField(make);
        QVERIFY(shown);
        auto *edit = qobject_cast<LongTextEdit *>(shown->editor);
        QVERIFY(edit);
        QCOMPARE(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        const QString words = letters(3000, true);
        QGuiApplication::clipboard()->setText(words);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), words);
        checkNormal(edit, words);

        // A long run pasted after it, then taken out again.
        const QString run = u" "_s + letters(longtext::longRun + 1, false);
        QGuiApplication::clipboard()->setText(run);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(edit->wrapsAnywhere());
        QVERIFY(edit->shapesText());
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        checkNormal(edit, words);

        // A megabyte, selected and deleted, then brought back by undo.
        QGuiApplication::clipboard()->setText(letters(1 << 20, false));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(edit->wrapsAnywhere() && !edit->shapesText());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QVERIFY(edit->toPlainText().isEmpty());
        QVERIFY(!edit->wrapsAnywhere() && edit->shapesText());
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        testing::StallWatch watch;
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText().size(), 1 << 20);
        QVERIFY(edit->wrapsAnywhere() && !edit->shapesText());
        qInfo("longest stall %lld ms over the undo", watch.longestStallMs());
        // Laid out three times over (the change is seen after it was made), never at word
        // boundaries.
        if (testing::boundsApply)
            QVERIFY2(watch.longestStallMs() <= 2000, qPrintable(u"%1 ms"_s.arg(watch.longestStallMs())));
    }

    // A value set from a record is laid out once, readied before it comes.
    void setTextOfAMegabyte_data()
    {
        QTest::addColumn<FieldMaker>("make");
        QTest::newRow("ticket description") << fields()[1].second;
        QTest::newRow("record notes") << fields()[3].second;
        QTest::newRow("form line") << fields()[4].second;
        QTest::newRow("record line") << fields()[5].second;
    }
    void setTextOfAMegabyte()
    {
        QFETCH(FieldMaker, make);
        const auto shown = showField(make);
        QVERIFY(shown);
        QWidget *field = shown->field;
        const QString text = letters(1 << 20, false);
        testing::StallWatch watch;
        QTimer::singleShot(0, field, [field, text] {
            if (auto *f = qobject_cast<AppTextField *>(field))
                f->setText(text);
            else
                qobject_cast<RecordTextField *>(field)->setText(text);
        });
        QTRY_COMPARE_WITH_TIMEOUT(editorText(shown->editor), text, 60000);
        QTest::qWait(300);
        QVERIFY(cheapModes(shown->editor).second);
        qInfo("longest stall %lld ms", watch.longestStallMs());
        if (testing::boundsApply)
            QVERIFY2(watch.longestStallMs() <= 250, qPrintable(u"%1 ms"_s.arg(watch.longestStallMs())));
    }

private:
    // The text is shaped, and the lines of `words` (the start of the first paragraph) break at
    // blanks.
    void checkNormal(LongTextEdit *edit, const QString &words)
    {
        QVERIFY(!edit->wrapsAnywhere());
        QVERIFY(edit->shapesText());
        QVERIFY(!(edit->document()->defaultFont().styleStrategy() & QFont::PreferNoShaping));
        QCOMPARE(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        const QTextBlock block = edit->document()->firstBlock();
        QVERIFY(edit->toPlainText().startsWith(words));
        QTextLayout *layout = block.layout();
        QVERIFY(layout->lineCount() > 3);
        for (int i = 1; i < layout->lineCount() && layout->lineAt(i).textStart() < words.size(); ++i) {
            const int start = layout->lineAt(i).textStart();
            QVERIFY2(words.at(start - 1) == u' ', qPrintable(u"line %1 starts inside a word"_s.arg(i)));
        }
    }
};

QTEST_MAIN(TestLongPaste)
#include "tst_longpaste.moc"
