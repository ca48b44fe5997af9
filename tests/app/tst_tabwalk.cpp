// The keyboard alone, everywhere, at 1440 pixels: a row per screen, form and dialog walks Tab
// round the window from where the page put the focus and must reach every action the screen
// offers; the key actions (a list's current row, Return, the Menu key, Delete, the tabs, the way
// back from a detail page, Return on a dialog's buttons) are operated as a user does, and a
// mouse action must leave no focus outline.
#include "app/mainwindow.h"
#include "core/controls/focusring.h"
#include "core/controls/inputdecoration.h"
#include "core/providers/router_provider.h"
#include "core/theme/fonts.h"
#include "screens/gdpr/gdprscreen.h"
#include "support/appwindow.h"
#include "widgets/confirmdialog.h"
#include "widgets/dialogframe.h"
#include "widgets/imageviewer.h"
#include "widgets/recordcardlist.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a screen reader or a sighted user calls a stop: its accessible name, else its text, its
// tooltip or its hint; the object name as the last resort.
QString nameOf(const QWidget *w)
{
    if (!w)
        return {};
    QString n;
    if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(w)))
        n = i->text(QAccessible::Name);
    if (n.isEmpty())
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            n = b->text();
    if (n.isEmpty())
        n = w->toolTip();
    if (n.isEmpty())
        if (auto *e = qobject_cast<const QLineEdit *>(w))
            n = e->placeholderText();
    return n;
}

// A stop matches a target by its name or its object name.
bool matches(const QWidget *w, const QString &target)
{
    return w && (nameOf(w) == target || w->objectName() == target);
}

QWidget *focused() { return QApplication::focusWidget(); }

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focused();
    if (to)
        QTest::keyClick(to, Qt::Key(key), mods);
}

QWidget *currentPage() { return router::appRouter().currentPage(); }

bool inCurrentPage(const QWidget *w)
{
    QWidget *page = currentPage();
    return w && page && (w == page || page->isAncestorOf(w));
}

} // namespace

class TabWalk : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppWindow> m_app;

    QWidget *window() const { return m_app->window(); }

    // The stop the focus is on and those Tab goes to from there until it comes back (400 at
    // most), in order.
    QList<QWidget *> walkRound()
    {
        QList<QWidget *> stops;
        QWidget *start = focused();
        if (start)
            stops << start;
        for (int i = 0; i < 400; ++i) {
            press(Qt::Key_Tab);
            QWidget *w = focused();
            if (!w || w == start)
                break;
            stops << w;
            if (!start)
                start = w;
        }
        return stops;
    }

    // Tabs forward until the focus is on `target` (at most once round the window).
    bool tabTo(const QString &target)
    {
        for (int i = 0; i < 400 && !matches(focused(), target); ++i)
            press(Qt::Key_Tab);
        return matches(focused(), target);
    }

    QStringList describe(const QList<QWidget *> &stops) const
    {
        QStringList out;
        for (QWidget *w : stops)
            out << u"%1 (%2)"_s.arg(nameOf(w), w->objectName());
        return out;
    }

    // The dialog over the window, answered or not yet.
    DialogFrame *dialog() const { return m_app->openDialog(); }

    // The problems of one walk: the page not holding the focus it was opened with, and each
    // target Tab never reached.
    QStringList walkProblems(const QStringList &targets, bool inDialog)
    {
        QStringList problems;
        if (inDialog ? !(dialog() && dialog()->isAncestorOf(focused())) : !inCurrentPage(focused()))
            problems << u"opened with the focus outside it, on \"%1\" (%2)"_s.arg(nameOf(focused()),
                                                                                  focused() ? focused()->objectName() : QString());
        const QList<QWidget *> stops = walkRound();
        for (const QString &target : targets) {
            const bool reached = std::any_of(stops.begin(), stops.end(), [&](QWidget *w) { return matches(w, target); });
            if (!reached)
                problems << u"Tab never reaches \"%1\""_s.arg(target);
        }
        if (!problems.isEmpty())
            problems << u"stops: %1"_s.arg(describe(stops).join(u", "_s));
        return problems;
    }

    // Goes to `path` and tabs to the list `name`; nullptr unless Tab reaches it.
    QWidget *tabToList(const QString &path, const QString &name)
    {
        goAndSettle(path);
        return tabTo(name) ? focused() : nullptr;
    }

    // What the menu the Menu key opens offers (empty when none opens).
    QStringList menuKeyOffers()
    {
        press(Qt::Key_Menu);
        QStringList offered;
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 3000))
            return offered;
        for (QAction *a : qobject_cast<QMenu *>(QApplication::activePopupWidget())->actions())
            offered << a->text();
        return offered;
    }

    void goAndSettle(const QString &path)
    {
        m_app->go(path);
        m_app->settle();
        // The page gives the focus once it is shown.
        QTest::qWait(50);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        m_app = std::make_unique<testing::AppWindow>();
        QVERIFY(m_app->backend().isRunning());
        testing::AppWindow::Options options;
        options.width = 1440;
        options.height = 900;
        QVERIFY(m_app->start(options));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }
    void cleanupTestCase() { m_app.reset(); }
    void init()
    {
        // The offscreen platform activates no window again after a pop-up (a menu, a drop-down
        // list) of the last test closed, as a window manager would; it tells so a moment later.
        QTest::qWait(20);
        if (QApplication::activeWindow() != window()) {
            window()->activateWindow();
            QApplication::setActiveWindow(window());
            QTRY_COMPARE(QApplication::activeWindow(), window());
        }
    }
    void cleanup()
    {
        if (DialogFrame *d = dialog())
            d->done(DialogFrame::NoAnswer);
        QTRY_VERIFY(!dialog());
    }

    // ---- screens: Tab from the page's start reaches every action --------------------------

    void screens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("targets");
        const QStringList shell{u"Ticket"_s,      u"Dashboard"_s, u"Attività"_s,     u"Customers"_s,     u"Suppliers"_s,
                                u"Projects"_s,    u"Quotes"_s,    u"Maintenance"_s,  u"Tenants"_s,       u"Media"_s,
                                u"Work Reports"_s, u"Security"_s, u"Feature Req."_s, u"Users"_s,         u"Notifications"_s,
                                u"GDPR"_s,        u"Appearance"_s, u"Collapse sidebar"_s, u"Sign out"_s};
        QTest::newRow("dashboard") << u"/dashboard"_s
                                   << (shell + QStringList{u"attentionList"_s, u"recentList"_s});
        QTest::newRow("activity") << u"/activity"_s
                                  << QStringList{u"rangeChip7"_s, u"rangeChip30"_s, u"rangeChip90"_s, u"Sync ora"_s};
        QTest::newRow("tickets") << u"/tickets?scope=all"_s
                                 << QStringList{u"refreshButton"_s, u"New ticket"_s, u"chip_Aperti"_s, u"chip_Chiusi"_s,
                                                u"chip_Tutti"_s, u"chip_Alta"_s, u"tenantFilter"_s, u"ticketTable"_s};
        QTest::newRow("customers") << u"/customers"_s
                                   << QStringList{u"customersSearch"_s, u"tenantFilter"_s, u"Add"_s, u"recordCardList"_s};
        QTest::newRow("suppliers") << u"/suppliers"_s
                                   << QStringList{u"suppliersSearch"_s, u"Add"_s, u"suppliersTenantFilter"_s,
                                                  u"recordCardList"_s};
        QTest::newRow("projects") << u"/projects"_s << QStringList{u"New"_s, u"projectList"_s};
        QTest::newRow("project detail") << u"/projects/1"_s
                                        << QStringList{u"Back"_s, u"Refresh"_s, u"Edit"_s, u"Delete"_s, u"projectTabs"_s};
        QTest::newRow("quotes") << u"/quotes"_s
                                << QStringList{u"quoteSearch"_s, u"quoteNew"_s, u"All"_s, u"Draft"_s, u"Sent"_s,
                                               u"Accepted"_s, u"Rejected"_s, u"quoteCardList"_s};
        QTest::newRow("maintenance") << u"/maintenance"_s
                                     << QStringList{u"maintenanceTabs"_s, u"Add Asset"_s, u"assetCards"_s};
        QTest::newRow("tenants") << u"/tenants"_s << QStringList{u"New Tenant"_s, u"recordCardList"_s};
        QTest::newRow("media library") << u"/media-library"_s
                                       << QStringList{u"mediaRefresh"_s, u"mediaSearch"_s, u"mediaCategoryCombo"_s,
                                                      u"mediaGrid"_s};
        QTest::newRow("work reports") << u"/workreports"_s
                                      << QStringList{u"Refresh"_s, u"tenantFilter"_s, u"Add"_s, u"workReportList"_s};
        QTest::newRow("security audits") << u"/security-audits"_s
                                         << QStringList{u"securityAuditsSearch"_s, u"tenantFilter"_s, u"auditCardList"_s};
        QTest::newRow("notifications") << u"/notifications"_s
                                       << QStringList{u"addAddress"_s, u"pickerButton"_s, u"templateBox"_s, u"Send"_s};
        QTest::newRow("feature requests") << u"/feature-requests"_s
                                          << QStringList{u"featureSearch"_s, u"statusFilter"_s, u"featureCards"_s};
        QTest::newRow("users") << u"/admin/users"_s
                               << QStringList{u"userSearch"_s, u"Refresh"_s, u"New user"_s, u"usersList"_s};
        QTest::newRow("gdpr") << u"/admin/gdpr"_s << QStringList{u"gdprSearch"_s, u"gdprSearchButton"_s};
        QTest::newRow("appearance") << u"/admin/settings"_s
                                    << QStringList{u"#6366F1"_s, u"#111111"_s, u"Custom"_s, u"Space Grotesk"_s,
                                                   u"Inter"_s};
    }
    void screens()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, targets);
        goAndSettle(path);
        const QStringList problems = walkProblems(targets, false);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }

    // ---- forms: Tab inside the dialog reaches every field and both buttons -----------------

    void forms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("new ticket") << u"/tickets?scope=all"_s << -1 << u"New ticket"_s
                                    << QStringList{u"tenantCombo"_s, u"segmentHIGH"_s, u"assignToMeBox"_s,
                                                   u"cancelButton"_s, u"createButton"_s};
        QTest::newRow("customer") << u"/customers"_s << -1 << u"Add"_s
                                  << QStringList{u"tenantCombo"_s, u"addContact"_s, u"Cancel"_s, u"Create"_s};
        QTest::newRow("supplier") << u"/suppliers"_s << -1 << u"Add"_s
                                  << QStringList{u"tenantCombo"_s, u"addContact"_s, u"Cancel"_s, u"Create"_s};
        QTest::newRow("project") << u"/projects"_s << -1 << u"New"_s
                                 << QStringList{u"choiceCombo"_s, u"Cancel"_s, u"saveButton"_s};
        QTest::newRow("quote") << u"/quotes"_s << -1 << u"quoteNew"_s
                               << QStringList{u"quoteDropdown"_s, u"Cancel"_s, u"quoteFormCreate"_s};
        QTest::newRow("asset") << u"/maintenance"_s << -1 << u"Add Asset"_s
                               << QStringList{u"pickerCombo"_s, u"Cancel"_s, u"Create"_s};
        QTest::newRow("job") << u"/maintenance"_s << 1 << u"New Job"_s << QStringList{u"Cancel"_s};
        QTest::newRow("tenant") << u"/tenants"_s << -1 << u"New Tenant"_s
                                << QStringList{u"tenantColorSwatch"_s, u"Cancel"_s, u"Create"_s};
        QTest::newRow("work report") << u"/workreports"_s << -1 << u"Add"_s
                                     << QStringList{u"reportDateField"_s, u"choiceCombo"_s, u"Cancel"_s, u"saveButton"_s};
        QTest::newRow("user") << u"/admin/users"_s << -1 << u"New user"_s
                              << QStringList{u"segmentCUSTOMER"_s, u"segmentADMIN"_s, u"tenantBox"_s, u"Cancel"_s,
                                             u"submitButton"_s};
    }
    void forms()
    {
        QFETCH(QString, path);
        QFETCH(int, tab);
        QFETCH(QString, opener);
        QFETCH(QStringList, targets);
        goAndSettle(path);
        QStringList problems;
        if (tab >= 0) {
            // The tabs turn from the keyboard.
            if (!tabTo(u"maintenanceTabs"_s))
                problems << u"Tab never reaches the tabs"_s;
            else
                press(Qt::Key_Right);
            m_app->settle();
        }
        // The opener is reached by Tab and pressed with Return.
        if (!tabTo(opener))
            problems << u"Tab never reaches \"%1\""_s.arg(opener);
        else
            press(Qt::Key_Return);
        if (!QTest::qWaitFor([this] { return dialog() != nullptr; }, 3000)) {
            problems << u"Return on \"%1\" opens no form"_s.arg(opener);
            QVERIFY2(false, qPrintable(problems.join(u"\n"_s)));
        }
        m_app->settle();
        problems += walkProblems(targets, true);
        // Escape closes the form and the focus goes back to its opener.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!dialog());
        if (!matches(focused(), opener))
            problems << u"closing the form leaves the focus on \"%1\""_s.arg(nameOf(focused()));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }

    // ---- the shell --------------------------------------------------------------------------

    void collapseToggleByKeyboard()
    {
        goAndSettle(u"/dashboard"_s);
        QVERIFY(tabTo(u"Collapse sidebar"_s));
        QCOMPARE(FocusRing::target(), focused());
        press(Qt::Key_Return);
        QTRY_COMPARE(nameOf(focused()), u"Expand sidebar"_s);
        press(Qt::Key_Space);
        QTRY_COMPARE(nameOf(focused()), u"Collapse sidebar"_s);
        QVERIFY(tabTo(u"Sign out"_s));
    }

    // ---- lists ------------------------------------------------------------------------------

    // The audits list: a current card, Return opens it, the way back returns to it, Delete
    // asks, the Menu key offers both.
    void auditsList()
    {
        QWidget *list = tabToList(u"/security-audits"_s, u"auditCardList"_s);
        QVERIFY2(list, "Tab never reaches the audits");
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(currentPage() && currentPage()->findChild<QWidget *>(u"auditBack"_s));
        QTRY_VERIFY(inCurrentPage(focused()));
        press(Qt::Key_Escape);
        QTRY_VERIFY(currentPage() && currentPage()->isAncestorOf(list));
        QTRY_COMPARE(focused(), list);

        press(Qt::Key_Delete);
        QTRY_VERIFY(dialogframe::openDialogOf<ConfirmDialog>(window()));
        QCOMPARE(dialogframe::openDialogOf<ConfirmDialog>(window())->title(), u"Delete Security Audit"_s);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!dialog());
        QCOMPARE(focused(), list);

        const QStringList offered = menuKeyOffers();
        QCOMPARE(offered, (QStringList{u"Open"_s, u"Delete"_s}));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // The dashboard: the attention list takes the page's focus; Return opens the ticket, Alt+Left
    // comes back to the row.
    void dashboardAttention()
    {
        goAndSettle(u"/dashboard"_s);
        QTRY_VERIFY2(matches(focused(), u"attentionList"_s),
                     qPrintable(u"the page put the focus on \"%1\""_s.arg(nameOf(focused()))));
        QWidget *list = focused();
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(router::appRouter().currentLocation().path().startsWith(u"/tickets/"_s));
        QTRY_VERIFY(inCurrentPage(focused()));
        press(Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/dashboard"_s);
        QTRY_COMPARE(focused(), list);
    }

    // The media grid: a current card moved by the arrows; Return opens an image in the viewer,
    // which gives the focus back; the Menu key offers the copy.
    void mediaCards()
    {
        QWidget *grid = tabToList(u"/media-library"_s, u"mediaGrid"_s);
        QVERIFY2(grid, "Tab never reaches the media");
        press(Qt::Key_Home);
        press(Qt::Key_Return);
        QTRY_VERIFY(window()->findChild<ImageLightbox *>());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!window()->findChild<ImageLightbox *>());
        QTRY_COMPARE(focused(), grid);
        press(Qt::Key_Right);
        const QStringList offered = menuKeyOffers();
        QVERIFY2(offered.contains(u"Copy URL"_s), qPrintable(offered.join(u", "_s)));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // ---- tabs -------------------------------------------------------------------------------

    void maintenanceTabs()
    {
        goAndSettle(u"/maintenance"_s);
        QVERIFY2(tabTo(u"maintenanceTabs"_s), "Tab never reaches the tabs");
        auto *tabs = qobject_cast<QTabBar *>(focused());
        QVERIFY(tabs);
        press(Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 1);
        m_app->settle();
        QVERIFY(tabTo(u"New Job"_s));
        press(Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(tabs->currentIndex(), 0);
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(tabs->currentIndex(), 1);
    }

    // ---- detail pages: opened with Return, left with Escape, Backspace or Alt+Left ---------

    void detailPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("backKey");
        QTest::newRow("ticket, Alt+Left") << u"/tickets?scope=all"_s << u"ticketTable"_s << int(Qt::Key_Left);
        QTest::newRow("quote, Backspace") << u"/quotes"_s << u"quoteCardList"_s << int(Qt::Key_Backspace);
        QTest::newRow("project, Escape") << u"/projects"_s << u"projectList"_s << int(Qt::Key_Escape);
    }
    void detailPages()
    {
        QFETCH(QString, path);
        QFETCH(QString, list);
        QFETCH(int, backKey);
        QWidget *rows = tabToList(path, list);
        QVERIFY2(rows, qPrintable(list));
        QWidget *listPage = currentPage();
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(currentPage() != listPage);
        m_app->settle();
        // The page hands the focus to its first control once that control is there.
        QTRY_VERIFY2(inCurrentPage(focused()) && focused() != currentPage(),
                     qPrintable(u"the focus is on \"%1\" (%2)"_s.arg(
                         nameOf(focused()), focused() ? focused()->objectName() : QString())));
        press(backKey, backKey == Qt::Key_Left ? Qt::AltModifier : Qt::NoModifier);
        QTRY_COMPARE(currentPage(), listPage);
        QTRY_COMPARE(focused(), rows);
    }

    // ---- dialogs ----------------------------------------------------------------------------

    // Return presses a focused button of a dialog as Space does; the focus goes back to the
    // opener when it closes.
    void returnOnDialogButtons()
    {
        goAndSettle(u"/customers"_s);
        QVERIFY(tabTo(u"Add"_s));
        QWidget *opener = focused();
        press(Qt::Key_Return);
        QTRY_VERIFY(dialog());
        QVERIFY(tabTo(u"Cancel"_s));
        press(Qt::Key_Return);
        QTRY_VERIFY(!dialog());
        QCOMPARE(focused(), opener);
        QCOMPARE(FocusRing::target(), opener);
    }

    // A question opened with the pointer shows no focus frame on its Cancel: Cancel looks the
    // same holding the focus as without it.
    void questionsOpenedByMouse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("supplier delete") << u"/suppliers"_s;
        QTest::newRow("gdpr erase") << u"/admin/gdpr"_s;
    }
    void questionsOpenedByMouse()
    {
        QFETCH(QString, path);
        goAndSettle(path);
        if (path == u"/suppliers") {
            auto *list = currentPage()->findChild<RecordCardList *>();
            QVERIFY(list);
            QTRY_VERIFY(list->count() > 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deleteButtonRect(0).center());
        } else {
            auto *search = currentPage()->findChild<QLineEdit *>(u"gdprSearch"_s);
            QVERIFY(search);
            QTest::mouseClick(search, Qt::LeftButton);
            QTest::keyClicks(search, u"a"_s);
            QTest::mouseClick(currentPage()->findChild<QPushButton *>(u"gdprSearchButton"_s), Qt::LeftButton);
            QTRY_VERIFY(currentPage()->findChild<GdprResultsList *>());
            auto *results = currentPage()->findChild<GdprResultsList *>();
            QTRY_VERIFY(results->count() > 0 && !results->zoneRect(0, GdprResultsList::Erase).isEmpty());
            QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->zoneRect(0, GdprResultsList::Erase).center());
        }
        QTRY_VERIFY(dialogframe::openDialogOf<ConfirmDialog>(window()));
        ConfirmDialog *question = dialogframe::openDialogOf<ConfirmDialog>(window());
        auto *cancel = question->findChild<QPushButton *>(u"confirmCancel"_s);
        QVERIFY(cancel);
        QTRY_COMPARE(focused(), cancel);
        QVERIFY(!FocusRing::target());
        const QImage withFocus = cancel->grab().toImage();
        question->findChild<QPushButton *>(u"confirmConfirm"_s)->setFocus(Qt::OtherFocusReason);
        const QImage without = cancel->grab().toImage();
        QVERIFY2(withFocus == without, "Cancel draws a focus frame after a mouse action");
        question->done(DialogFrame::NoAnswer);
    }

    // A choice made with the pointer in "Add user to CC…" leaves no focus frame on the field.
    void ccChoiceByMouse()
    {
        goAndSettle(u"/tickets/1"_s);
        QTRY_VERIFY(currentPage()->findChild<QComboBox *>(u"ccCombo"_s));
        auto *combo = currentPage()->findChild<QComboBox *>(u"ccCombo"_s);
        QTest::mouseClick(combo, Qt::LeftButton);
        QTRY_VERIFY(combo->view()->isVisible());
        QAbstractItemView *view = combo->view();
        // The list takes no release for a double click's time after it opened.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect entry = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
        QTRY_VERIFY(!view->isVisible());
        m_app->settle();
        QVERIFY(!FocusRing::target());
        for (auto *frame : currentPage()->findChildren<InputFrame *>())
            if (qobject_cast<QComboBox *>(frame->input()) && frame->isVisible())
                QVERIFY2(frame->currentBorderColor() != frame->decoration().focusBorder,
                         qPrintable(frame->input()->objectName() + u" shows the focus after a click"_s));
    }

    // Saving the appearance from the keyboard: the buttons go with the changes, and the focus
    // stays in the page.
    void appearanceSaveByKeyboard()
    {
        goAndSettle(u"/admin/settings"_s);
        QVERIFY2(tabTo(u"#6366F1"_s), "Tab never reaches the swatches");
        press(Qt::Key_Space);
        QTRY_VERIFY(m_app->buttonNamed(u"Save"_s));
        QVERIFY(tabTo(u"Save"_s));
        press(Qt::Key_Return);
        QTRY_VERIFY(!m_app->buttonNamed(u"Save"_s));
        m_app->settle();
        QVERIFY2(inCurrentPage(focused()), qPrintable(u"the focus went to \"%1\""_s.arg(nameOf(focused()))));
        // The walk goes on from there into the page.
        press(Qt::Key_Tab);
        QVERIFY2(inCurrentPage(focused()), qPrintable(u"Tab went to \"%1\""_s.arg(nameOf(focused()))));
    }
};

QTEST_MAIN(TabWalk)
#include "tst_tabwalk.moc"
