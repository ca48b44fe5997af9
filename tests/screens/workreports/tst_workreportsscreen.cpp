// The work reports against the local back-end peer: query strings, the cache per text and tenant,
// the form's fourteen keys, deletion, and the states of bad replies.
#include "../projects/projecttestsupport.h"

#include "core/controls/appprimarybutton.h"
#include "core/controls/messagebar.h"
#include "platform/localzone.h"
#include "screens/workreports/workreportformdialog.h"
#include "screens/workreports/workreportsscreen.h"
#include "support/quiet.h"
#include "widgets/calendardialog.h"
#include "widgets/confirmdialog.h"
#include "widgets/pulltorefresh.h"
#include "widgets/tenantfilter.h"
#include "support/messagetext.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;
using projecttest::queries;

// Each case builds its own WorkReportsScreen in `screen`. init() has already given it fresh
// services, the /workreports route, an admin session and an empty request log. cleanup() drops the
// screen before the fixture's clear().
class TestWorkReportsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<WorkReportsScreen> screen;

    // Replaces any earlier screen, shows it at 1000×700 and waits until the list body has left its
    // loading state, so the first GET /api/workreports has been answered when this returns. The
    // pointer stays owned by `screen`.
    WorkReportsScreen *open()
    {
        screen = std::make_unique<WorkReportsScreen>();
        screen->resize(1000, 700);
        screen->show();
        projecttest::bodyStateSettled(screen->body());
        return screen.get();
    }
    // Counts every GET of the list since init() emptied the peer's log, so the load made by open()
    // alone already gives 1.
    int loads() const { return int(peer.requests(u"GET"_s, u"/api/workreports"_s).size()); }

    // Polls until the form dialog opens over the screen. It gives null if none opened within the
    // default wait, which is why callers QVERIFY the result.
    WorkReportFormDialog *form()
    {
        WorkReportFormDialog *d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = WorkReportFormDialog::current(screen.get())) != nullptr; });
        return d;
    }
    // Searches the reports the screen's model has loaded; an id not among them gives nullopt.
    std::optional<WorkReport> report(qint64 id) const
    {
        for (const WorkReport &r : screen->model()->reports().readAll())
            if (r.id == id)
                return r;
        return std::nullopt;
    }

private Q_SLOTS:
    // Sets the look once for the whole run, and stops the run at once when the back-end peer is
    // not up.
    void initTestCase()
    {
        projecttest::setUpLook();
        QVERIFY(peer.isRunning());
    }

    // The request log is emptied only after sign-in, so the sign-in's own requests never count in
    // loads() or queries().
    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/workreports"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/workreports"_s);
        signIn(u"admin@velgrun.test"_s);
        peer.clearRequests();
    }

    // The screen goes first, while the services that clear() tears down still exist under it.
    void cleanup()
    {
        screen.reset();
        clear();
    }

    // Keys in order, no "?" without either; each (text, tenant) pair is asked once.
    void queriesAndCache()
    {
        // The first load asks with no query string, so loads() is 1 here.
        open();
        QCOMPARE(screen->body()->state(), RecordListBody::State::Data);
        QCOMPARE(screen->model()->reports().size(), 5);
        // Typing "in" key by key asks twice ("?q=i" then "?q=in"), giving 3 loads.
        projecttest::type(screen->searchField(), u"in"_s);
        QTRY_COMPARE(loads(), 3);
        // A tenant adds tenantId after q, giving "?q=in&tenantId=2", the 4th load and one report.
        screen->setTenant(2);
        QTRY_COMPARE(loads(), 4);
        QTRY_COMPARE(screen->model()->reports().size(), 1);
        QVERIFY(screen->tenantFilter()->isActive());
        // Going back to no text and no tenant is the pair asked by open(), so the five reports
        // come from the cache and no request is made.
        screen->setTenant(std::nullopt);
        projecttest::setText(screen->searchField(), QString());
        QTRY_COMPARE(screen->model()->reports().size(), 5);
        // Blank text is not trimmed to empty: two spaces are a new key, sent as "?q=%20%20", and
        // make the 5th load.
        projecttest::setText(screen->searchField(), u"  "_s);
        QTRY_COMPARE(loads(), 5);
        // The two keystrokes' requests are in flight together and may reach the peer in either order.
        QStringList asked = queries(peer, u"GET"_s, u"/api/workreports"_s);
        // Only entries 1 and 2 are sorted; the guard keeps the sort inside a shorter list, which
        // the comparison below then rejects.
        if (asked.size() > 2)
            std::sort(asked.begin() + 1, asked.begin() + 3);
        QCOMPARE(asked, (QStringList{QString(), u"?q=i"_s, u"?q=in"_s, u"?q=in&tenantId=2"_s, u"?q=%20%20"_s}));
        // Refresh asks again for the current key even though it is cached: 6 loads, and the last
        // query is still the two spaces.
        screen->refreshButton()->click();
        QTRY_COMPARE(loads(), 6);
        QCOMPARE(queries(peer, u"GET"_s, u"/api/workreports"_s).last(), u"?q=%20%20"_s);
    }

    void cardTexts()
    {
        // Dates on the cards are shown in the local zone, which this override fixes for the whole
        // case.
        const localzone::Override newYork{QTimeZone("America/New_York")};
        open();
        const std::optional<WorkReport> r4 = report(4);
        QVERIFY(r4);
        QCOMPARE(workreport::cardDateText(r4->reportDate), u"05/03/2024"_s);
        // The expected texts fix the hours format: "7.25h", "8h" and "7.5h". Report 3 shows an em
        // dash for its hours and an empty client line.
        QCOMPARE(workreport::hoursText(r4->totalHours), u"7.25h"_s);
        QCOMPARE(workreport::clientLine(*r4), u"Genova"_s);
        QCOMPARE(workreport::hoursText(report(2)->totalHours), u"8h"_s);
        QCOMPARE(workreport::hoursText(report(5)->totalHours), u"7.5h"_s);
        QCOMPARE(workreport::hoursText(report(3)->totalHours), u"—"_s);
        QCOMPARE(workreport::clientLine(*report(3)), QString());
        // In the data state the list offers pull-to-refresh; badReplies expects none in the empty
        // and error states.
        QVERIFY(screen->pull());
    }

    // Each row scripts the reply to the first list load. `shown` is matched as a prefix, so
    // "Error: " accepts any error text, and an empty list and a missing key both lead to the empty
    // state.
    void badReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QByteArray(R"({"workReports": []})") << 200 << u"application/json"_s << u"No work reports found"_s;
        QTest::newRow("missing") << QByteArray(R"({})") << 200 << u"application/json"_s << u"No work reports found"_s;
        QTest::newRow("not a list") << QByteArray(R"({"workReports": 5})") << 200 << u"application/json"_s << u"Error: TypeError"_s;
        QTest::newRow("element not map") << QByteArray(R"({"workReports": ["x"]})") << 200 << u"application/json"_s << u"Error: TypeError"_s;
        QTest::newRow("customer without name") << QByteArray(R"({"workReports": [{"id": 1, "title": "t", "customer": {"id": 2}}]})")
                                               << 200 << u"application/json"_s << u"Error: "_s;
        QTest::newRow("id as text") << QByteArray(R"({"workReports": [{"id": "1", "title": "t"}]})") << 200
                                    << u"application/json"_s << u"Error: TypeError"_s;
        QTest::newRow("html") << QByteArray("<p>hi</p>") << 200 << u"text/html"_s << u"Error: FormatException"_s;
        QTest::newRow("empty 204") << QByteArray() << 204 << QString() << u"Error: FormatException"_s;
        QTest::newRow("refused") << QByteArray(R"({"error": "Forbidden"})") << 403 << u"application/json"_s
                                 << u"Error: ApiException(403): Forbidden"_s;
    }
    void badReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, shown);
        // The reply is scripted before open() so that the screen's very first load receives it.
        ScriptedReply r = testing::scripted(u"GET"_s, u"/api/workreports"_s, body, status);
        r.contentType = contentType;
        peer.script(r);
        open();
        QVERIFY2(screen->body()->stateText().startsWith(shown), qPrintable(screen->body()->stateText()));
        QCOMPARE(screen->pull(), nullptr);
    }

    // A title alone is enough to create a report, and an empty title is stopped before anything is
    // sent.
    void newReportWithTitleOnly()
    {
        open();
        screen->addButton()->click();
        WorkReportFormDialog *d = form();
        QVERIFY(d);
        QCOMPARE(d->saveButton()->label(), u"Create"_s);
        // The calendar icon stands in front of "Report date"; the saving ring is white.
        QVERIFY(d->dateField()->isIconLeading());
        QVERIFY(d->dateField()->iconRect().right() < 40);
        QCOMPARE(d->saveButton()->ringColor(), QColor(Qt::white));
        // Submitting with an empty title only shows the message; no POST reaches the peer.
        d->submit();
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"Title is required"_s);
        QVERIFY(peer.requests(u"POST"_s, u"/api/workreports"_s).isEmpty());
        {
            // The bar stands along the bottom of the window; the tall form keeps its title clear of it.
            MessageBar *bar = MessageBar::current(screen.get());
            QWidget *win = screen->window();
            const QRect barRect(bar->mapTo(win, QPoint(0, 0)), bar->size());
            // bottom() + 1 is the bar's exclusive lower edge, so the bar ends 16 pixels above the
            // window's bottom.
            QCOMPARE(barRect.bottom() + 1, win->height() - 16);
            QTRY_VERIFY(QRect(d->box()->mapTo(win, QPoint(0, 0)), d->box()->size()).bottom() < barRect.top());
        }
        // "Report date" picks its day in the client's one calendar dialog.
        QTest::mouseClick(d->dateField(), Qt::LeftButton);
        CalendarDialog *calendar = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (calendar = OverlayDialog::currentOf<CalendarDialog>(screen.get())) != nullptr; }));
        // Cancelling the calendar leaves the date unset, which is why reportDate goes out as null
        // below.
        calendar->cancelButton()->click();
        QTRY_VERIFY(!OverlayDialog::currentOf<CalendarDialog>(screen.get()));
        // The title is sent trimmed. The other thirteen keys go as null, so the body always
        // carries all fourteen keys.
        projecttest::setText(d->field(u"Title *"_s), u"  Sopralluogo  "_s);
        d->submit();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/workreports"_s));
        QCOMPARE(projecttest::lastBody(peer, u"POST"_s, u"/api/workreports"_s),
                 uR"({"title":"Sopralluogo","clientName":null,"clientLocation":null,"technicianName":null,"descriptionText":null,"totalHours":null,"reportDate":null,"tenantId":null,"signatureName":null,"signatureRole":null,"signatureEmail":null,"signaturePhone":null,"signatureWebsite":null,"signatureVat":null})"_s);
        // Creating reloads the list with the current key (the 2nd load), and the new report makes
        // six.
        QTRY_COMPARE(loads(), 2);
        QTRY_COMPARE(screen->model()->reports().size(), 6);
    }

    // Editing keeps a tenant that is not among the choices and writes the date back as read.
    void editKeepsWhatItCannotShow()
    {
        // Report 4 carries tenant 99, which the dropdown does not offer: it shows "No tenant", yet
        // the PATCH still sends 99.
        open();
        screen->showForm(*report(4));
        WorkReportFormDialog *d = form();
        QVERIFY(d);
        // Hours are shown as their text "7.25" and the date as 05/03/2024; both are written back
        // in the same form.
        QCOMPARE(d->field(u"Total hours"_s)->text(), u"7.25"_s);
        QCOMPARE(d->dateField()->text(), u"05/03/2024"_s);
        QTRY_COMPARE(d->tenantDropdown()->phase(), RecordChoiceDropdown::Phase::Data);
        QCOMPARE(d->tenantDropdown()->shownText(), u"No tenant"_s);
        // " Ada " goes out trimmed, and the emptied client name goes out as null.
        projecttest::setText(d->field(u"Technician name"_s), u" Ada "_s);
        projecttest::setText(d->field(u"Client name"_s), QString());
        d->submit();
        // The date read as local midnight goes back without a zone suffix, and the hours go as the
        // string "7.25".
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/workreports/4"_s));
        // The peer refuses tenant 99; what was sent is what counts here.
        QCOMPARE(projecttest::lastBody(peer, u"PATCH"_s, u"/api/workreports/4"_s),
                 uR"({"title":"Controllo impianto","clientName":null,"clientLocation":"Genova","technicianName":"Ada","descriptionText":null,"totalHours":"7.25","reportDate":"2024-03-05T00:00:00.000","tenantId":99,"signatureName":null,"signatureRole":null,"signatureEmail":null,"signaturePhone":null,"signatureWebsite":null,"signatureVat":null})"_s);
        // A refused save shows a message, ends the saving state and leaves the form open, so it
        // can be submitted again.
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_VERIFY(!d->isSaving());
        QVERIFY(WorkReportFormDialog::current(screen.get()));
        // Clearing the date and the hours sends both as null; letters go as text.
        d->setReportDate(std::nullopt);
        projecttest::setText(d->field(u"Total hours"_s), u"otto"_s);
        // Choosing 1 replaces the kept tenant 99, and the body then carries tenantId 1.
        d->tenantDropdown()->choose(1);
        d->submit();
        QTRY_COMPARE(peer.requests(u"PATCH"_s, u"/api/workreports/4"_s).size(), 2);
        const QString second = projecttest::lastBody(peer, u"PATCH"_s, u"/api/workreports/4"_s);
        QVERIFY2(second.contains(uR"("totalHours":"otto","reportDate":null,"tenantId":1)"_s), qPrintable(second));
        d->cancelButton()->click();
    }

    // A date read as UTC is written back with a "Z" and milliseconds after an unedited save,
    // instead of turning into local time.
    void utcDateStaysUtc()
    {
        open();
        const std::optional<WorkReport> r1 = report(1);
        QVERIFY(r1 && r1->reportDate && r1->reportDate->isUtc);
        screen->showForm(*r1);
        WorkReportFormDialog *d = form();
        QVERIFY(d);
        d->submit();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/workreports/1"_s));
        const QString body = projecttest::lastBody(peer, u"PATCH"_s, u"/api/workreports/1"_s);
        QVERIFY2(QRegularExpression(uR"("reportDate":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z")"_s).match(body).hasMatch(),
                 qPrintable(body));
        // The hours go back as the text "4.5".
        QVERIFY(body.contains(uR"("totalHours":"4.5")"_s));
    }

    // Deleting asks first. Escape sends nothing, and confirming sends one DELETE and then reloads
    // the list with the current key.
    void deleteAsksThenReloadsCurrentKey()
    {
        open();
        screen->confirmDelete(*report(3));
        ConfirmDialog *c = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (c = ConfirmDialog::current(screen.get())) != nullptr; }));
        QCOMPARE(c->title(), u"Delete Work Report"_s);
        QCOMPARE(c->text(), u"Delete \"Verifica backup\"? This cannot be undone."_s);
        QTest::keyClick(c, Qt::Key_Escape);
        QTRY_VERIFY(!ConfirmDialog::current(screen.get()));
        // Waits 100 ms so that a DELETE sent late, after the dialog closed, would still show up in
        // the log.
        testing::nothingMoreFor(100);
        QVERIFY(peer.requests(u"DELETE"_s, u"/api/workreports/3"_s).isEmpty());
        screen->confirmDelete(*report(3));
        QVERIFY(QTest::qWaitFor([&] { return (c = ConfirmDialog::current(screen.get())) != nullptr; }));
        c->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/workreports/3"_s));
        QTRY_COMPARE(screen->model()->reports().size(), 4);
        // Only one reload follows the delete: the first load plus this one make 2, and four
        // reports remain.
        QCOMPARE(loads(), 2);
    }
};

QTEST_MAIN(TestWorkReportsScreen)
#include "tst_workreportsscreen.moc"
