// The long plain-text view: its lines, found a chunk at a time, are those one layout of each
// whole paragraph gives; it shows markup as written; and the whole of a text is selectable and
// copied as it is.
#include "widgets/longtextview.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

QString repeated(const QString &unit, int length)
{
    QString out;
    while (out.size() < length)
        out += unit;
    out.truncate(length);
    return out;
}

// The lines of the text in one QTextLayout per paragraph, wrapped as the view wraps.
int referenceLines(const QString &text, const QFont &font, int width)
{
    int lines = 0;
    for (const QString &paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            ++lines;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

class TestLongTextView : public QObject {
    Q_OBJECT

private slots:
    void linesMatchOneLayoutOfEachParagraph_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("short") << u"Due parole"_s << 300;
        QTest::newRow("words, many chunks") << repeated(u"parola <b>x</b> &amp; altro "_s, 30000) << 300;
        QTest::newRow("one unbroken run") << repeated(u"Senza<b>x</b>&amp;Spazi"_s, 30000) << 260;
        QTest::newRow("paragraphs and blank lines")
            << (repeated(u"riga lunga con parole "_s, 9000) + u"\n\n"_s + repeated(u"ancora "_s, 7000) + u"\n"_s) << 410;
        QTest::newRow("surrogate pairs") << repeated(u"😀 testo 😀😀"_s, 20000) << 333;
    }
    void linesMatchOneLayoutOfEachParagraph()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        LongTextView view(text);
        QFont f;
        f.setPixelSize(14);
        view.setFont(f);
        view.setLineHeight(1.5);
        view.resize(width, 100);
        view.show();
        QTRY_VERIFY(view.isMeasured());
        const int lines = referenceLines(text, f, width);
        QCOMPARE(view.knownLines(), lines);
        QCOMPARE(view.heightForWidth(width), lines * view.lineHeight());
        QCOMPARE(view.text(), text); // markup and all, as written
    }

    void wholeTextIsSelectableAndCopied()
    {
        const QString text = repeated(u"testo <i>selezionabile</i> &lt; "_s, 200000) + u"\nfine"_s;
        LongTextView view(text);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A drag over the first line takes that line.
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(0, view.lineHeight() / 2));
        QTest::mouseMove(&view, QPoint(399, view.lineHeight() / 2));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(399, view.lineHeight() / 2));
        QVERIFY(view.hasSelection());
        QVERIFY(text.startsWith(view.selectedText()));
        view.selectAll();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
    }
};

QTEST_MAIN(TestLongTextView)
#include "tst_longtextview.moc"
