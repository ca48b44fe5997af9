// The shared drop-down against the mouse wheel, in every form that has drop-downs: a wheel notch
// over a closed drop-down scrolls the form and leaves the drop-down's value alone, and the form
// then saves the value it had (read back from the back-end peer). The keyboard still picks.
#include "core/theme/apptheme.h"
#include "screens/customers/customerform.h"
#include "screens/maintenance/assetform.h"
#include "screens/maintenance/maintenancefields.h"
#include "screens/quotes/quotedialogs.h"
#include "screens/quotes/quotefields.h"
#include "screens/suppliers/supplierform.h"
#include "screens/workreports/workreportformdialog.h"
#include "support/screenfixture.h"
#include "widgets/elidingcombobox.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/tenantdropdown.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class WheelForm { Supplier, Customer, Asset, WorkReport, NewQuote };

// One form opened in the test window: where it scrolls, what makes it ready to save, how it saves.
struct OpenedForm {
    DialogFrame *dialog = nullptr;
    QScrollArea *scroll = nullptr;
    std::function<bool()> ready;
    std::function<void()> fill;
    std::function<void()> save;
    QString method = u"POST"_s;
    QString path;
};

// A wheel notch over the middle of `w`, as the pointer gives it.
void wheelOver(QWidget *w, int delta)
{
    const QPointF local = QRectF(w->rect()).center();
    QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

} // namespace

Q_DECLARE_METATYPE(WheelForm)

class TestElidingComboBox : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

    OpenedForm open(WheelForm kind)
    {
        OpenedForm o;
        switch (kind) {
        case WheelForm::Supplier: {
            auto *f = new SupplierFormDialog(window.get(), std::nullopt);
            o = {f, f->scrollArea(), [f] { return f->tenantField()->comboBox()->count() > 1; },
                 [f] { f->nameField()->setText(u"Carta"_s); }, [f] { f->confirmButton()->click(); }, u"POST"_s,
                 u"/api/suppliers"_s};
            break;
        }
        case WheelForm::Customer: {
            auto *f = new CustomerFormDialog(window.get(), std::nullopt);
            o = {f, f->scrollArea(), [f] { return f->tenantField()->comboBox()->count() > 1; },
                 [f] { f->nameField()->setText(u"Rossi"_s); }, [f] { f->confirmButton()->click(); }, u"POST"_s,
                 u"/api/customers"_s};
            break;
        }
        case WheelForm::Asset: {
            auto *f = new AssetFormDialog(window.get(), std::nullopt);
            o = {f, f->scrollArea(), [f] { return f->tenantPicker()->combo()->count() > 1; },
                 [f] {
                     f->nameField()->setText(u"nuovo.test"_s);
                     // The keyboard picks: Down on the focused tenant field takes the first tenant.
                     f->tenantPicker()->combo()->setFocus(Qt::TabFocusReason);
                     QTest::keyClick(f->tenantPicker()->combo(), Qt::Key_Down);
                 },
                 [f] { f->confirmButton()->click(); }, u"POST"_s, u"/api/maintenance/assets"_s};
            break;
        }
        case WheelForm::WorkReport: {
            auto *f = new WorkReportFormDialog(container(), std::nullopt, window.get());
            o = {f, f->scrollArea(), [f] { return f->tenantDropdown()->comboBox()->count() > 1; },
                 [f] { f->field(u"Title *"_s)->setText(u"Marzo"_s); }, [f] { f->submit(); }, u"POST"_s,
                 u"/api/workreports"_s};
            break;
        }
        case WheelForm::NewQuote: {
            auto *f = new QuoteFormDialog(window.get());
            o = {f, nullptr, [] { return true; }, [f] { f->titleField()->setText(u"Sito"_s); }, [f] { f->submit(); },
                 u"POST"_s, u"/api/quotes"_s};
            break;
        }
        }
        o.dialog->open();
        return o;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
        window = std::make_unique<QWidget>();
        // Low enough that every form's column scrolls.
        window->resize(1000, 360);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    void wheelLeavesEveryDropDownAlone_data()
    {
        QTest::addColumn<WheelForm>("form");
        QTest::addColumn<QString>("saved"); // the keys the body must hold, as a JSON object
        QTest::newRow("supplier") << WheelForm::Supplier << uR"({"tenantId": null})"_s;
        QTest::newRow("customer") << WheelForm::Customer << uR"({"tenantId": null})"_s;
        QTest::newRow("asset") << WheelForm::Asset << uR"({"type": "OTHER"})"_s;
        QTest::newRow("work report") << WheelForm::WorkReport << uR"({"tenantId": null})"_s;
        QTest::newRow("new quote") << WheelForm::NewQuote
                                   << uR"({"quoteType": "WEB_DEVELOPMENT", "language": "IT"})"_s;
    }
    void wheelLeavesEveryDropDownAlone()
    {
        QFETCH(WheelForm, form);
        QFETCH(QString, saved);
        OpenedForm o = open(form);
        QTRY_VERIFY(o.dialog->isVisible());
        QTRY_VERIFY(o.ready());
        const QList<ElidingComboBox *> combos = o.dialog->findChildren<ElidingComboBox *>();
        QVERIFY(!combos.isEmpty());
        for (ElidingComboBox *combo : combos) {
            if (!combo->isVisible())
                continue;
            QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
            const int before = combo->currentIndex();
            const QString text = combo->currentText();
            if (o.scroll)
                o.scroll->verticalScrollBar()->setValue(0);
            // Up at the first entry and down at the last are where Qt's own step would move.
            wheelOver(combo, 120);
            wheelOver(combo, -120);
            wheelOver(combo, -120);
            QCOMPARE(combo->currentIndex(), before);
            QCOMPARE(combo->currentText(), text);
            QVERIFY(!combo->hasFocus());
            if (o.scroll) {
                QVERIFY2(o.scroll->verticalScrollBar()->maximum() > 0, "the form must be able to scroll");
                QVERIFY2(o.scroll->verticalScrollBar()->value() > 0, qPrintable(combo->objectName()));
            }
        }
        peer.clearRequests();
        o.fill();
        o.save();
        const std::optional<RecordedRequest> request = peer.waitForRequest(o.method, o.path);
        QVERIFY(request);
        const QJsonObject body = QJsonDocument::fromJson(request->bodyBytes).object();
        const QJsonObject expected = QJsonDocument::fromJson(saved.toUtf8()).object();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVERIFY2(body.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(body.value(it.key()), it.value());
        }
    }

    // The keys still pick while the drop-down has the focus, and a pick in the list still counts.
    void keyboardAndListStillPick()
    {
        auto *f = new SupplierFormDialog(window.get(), std::nullopt);
        f->open();
        QComboBox *combo = f->tenantField()->comboBox();
        QTRY_VERIFY(combo->count() > 2);
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
        const qint64 first = combo->itemData(1).toLongLong();
        f->nameField()->setText(u"Carta"_s);
        peer.clearRequests();
        f->confirmButton()->click();
        const std::optional<RecordedRequest> request = peer.waitForRequest(u"POST"_s, u"/api/suppliers"_s);
        QVERIFY(request);
        QCOMPARE(QJsonDocument::fromJson(request->bodyBytes).object().value(u"tenantId"_s).toInteger(), first);
    }

    // A drop-down looks like one: its arrow is drawn, and its list is as tall as its entries.
    void arrowAndListHeight()
    {
        ElidingComboBox combo(window.get());
        combo.addItems({u"No tenant"_s, u"acme"_s, u"nordicfoods"_s, u"bellavista"_s});
        combo.resize(240, 40);
        combo.show();
        QImage face = combo.grab().toImage();
        // The expand icon at the right end shows lighter than the fill.
        bool arrow = false;
        for (int x = face.width() - 18; x < face.width() - 2 && !arrow; ++x)
            for (int y = 4; y < face.height() - 4 && !arrow; ++y)
                arrow = qGray(face.pixel(x, y)) > 90;
        QVERIFY(arrow);
        combo.showPopup();
        QWidget *list = combo.view();
        QTRY_VERIFY(list->isVisible());
        // Four rows, no scrolling.
        QCOMPARE(combo.view()->verticalScrollBar()->maximum(), 0);
        QVERIFY(list->height() >= 4 * 34);
        combo.hidePopup();
    }
};

QTEST_MAIN(TestElidingComboBox)
#include "tst_elidingcombobox.moc"
