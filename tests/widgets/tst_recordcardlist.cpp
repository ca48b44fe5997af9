// The record card list over a long list whose cards are made when asked for: it is laid out a
// slice at a time, measures each card once, and paints only the cards in view.
#include "core/theme/appcolors.h"
#include "widgets/recordcardlist.h"

#include <QApplication>
#include <QHash>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRecordCardList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longListMakesOnlyTheCardsItNeeds()
    {
        constexpr int rows = 20000;
        RecordCardList list([] { return AppColors::withOpacity(AppColors::primary, 0.12); });
        list.resize(600, 800);
        list.show();
        QHash<int, int> made; // row: how many times its card was made
        qsizetype total = 0;
        list.setCards(rows, [&made, &total](int row) {
            ++made[row];
            ++total;
            QStringList lines;
            for (int i = 0; i < row % 3; ++i)
                lines.append(u"Line %1"_s.arg(i));
            return RecordCardData{row + 1, u"Card %1"_s.arg(row), lines};
        });
        QCOMPARE(list.count(), rows);
        // Laid out a slice at a time while the window keeps answering: every card is made once
        // to be measured.
        QTRY_COMPARE_WITH_TIMEOUT(made.size(), rows, 30000);
        QScrollBar *bar = list.verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);

        // Measured again, as a new width lays the list out again: the heights are kept, no card
        // is made for them.
        const qsizetype laidOut = total;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 500, 0);
        QList<int> heights;
        for (int row = 0; row < 3; ++row)
            heights.append(list.itemDelegate()->sizeHint(option, list.model()->index(row, 0)).height());
        for (int row = 3; row < rows; ++row)
            QCOMPARE(list.itemDelegate()->sizeHint(option, list.model()->index(row, 0)).height(), heights.at(row % 3));
        QCOMPARE(total, laidOut);
        // Two lines make a taller card than none (one fits beside the avatar).
        QVERIFY(heights.at(0) <= heights.at(1) && heights.at(0) < heights.at(2));

        // Scrolled to the end and painted: only the cards in view and about them are made.
        const qsizetype beforePaint = total;
        bar->setValue(bar->maximum());
        list.grab();
        QVERIFY2(total - beforePaint < 100, qPrintable(QString::number(total - beforePaint)));
        // The cards as made: their lines and the row outside the list.
        QCOMPARE(list.cardAt(rows - 1).name, u"Card 19999"_s);
        QCOMPARE(list.cardAt(rows - 3).lines, (QStringList{u"Line 0"_s, u"Line 1"_s}));
        QCOMPARE(list.cardAt(rows).name, QString());
        QCOMPARE(list.cardAt(-1).name, QString());
    }

    void emptyAndShortLists()
    {
        RecordCardList list([] { return AppColors::primary; });
        list.resize(600, 400);
        list.show();
        list.setCards(QList<RecordCardData>{{1, u"Acme"_s, {u"info@acme.test"_s, u"Torino"_s}}, {2, u"Beta"_s, {}}});
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.cardAt(0).lines, (QStringList{u"info@acme.test"_s, u"Torino"_s}));
        // The second card, without lines, is shorter.
        QTRY_VERIFY(!list.cardRect(1).isEmpty());
        QVERIFY(list.cardRect(1).height() < list.cardRect(0).height());
        list.setCards(0, {});
        QCOMPARE(list.count(), 0);
        list.setCards(5, {});
        QCOMPARE(list.count(), 0);
    }
};

QTEST_MAIN(TestRecordCardList)
#include "tst_recordcardlist.moc"
