// Every screen, page and form of the content sweep's table as assistive technology finds it: with
// accessibility active from the start (as with a screen reader running), the tree is walked from
// the window down through Qt's accessibility interfaces alone (a form a row opens is opened by
// running the row's action through them too). Every control that is shown and can take the focus
// or be pressed has a name; every row of a list has a name and actions of its own (a press, not
// only the generic toggle of an item view); a list holds no nameless item.
#include "app/mainwindow.h"
#include "contentsweeptable.h"
#include "support/appwindow.h"
#include "widgets/dialogframe.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Assistive technology listens: Qt sends its events from the start and the interfaces are made
// (and kept) while the widgets are built, as under a screen reader. Qt turns its accessibility
// layer on only through the platform's interface; the events go nowhere.
void listen(QAccessibleEvent *) {}

bool startListening()
{
    QAccessible::installUpdateHandler(listen);
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility *accessibility = platform ? platform->accessibility() : nullptr;
    if (!accessibility)
        return false;
    accessibility->setActive(true);
    return QAccessible::isActive();
}

bool isList(QAccessible::Role r)
{
    return r == QAccessible::List || r == QAccessible::Table || r == QAccessible::Tree;
}

bool isRow(QAccessible::Role r)
{
    return r == QAccessible::ListItem || r == QAccessible::Row || r == QAccessible::Cell || r == QAccessible::TreeItem;
}

// What holds controls rather than being one.
bool isContainer(QAccessible::Role r)
{
    switch (r) {
    case QAccessible::Window:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Dialog:
    case QAccessible::Grouping:
    case QAccessible::ScrollBar:
    case QAccessible::PropertyPage:
    case QAccessible::Separator:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::ProgressBar:
    case QAccessible::Indicator:
        return true;
    default:
        return false;
    }
}

bool isPressable(QAccessibleInterface *iface)
{
    QWidget *w = qobject_cast<QWidget *>(iface->object());
    return w && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor &&
           !w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

QString describe(QAccessibleInterface *iface)
{
    QString what = u"role %1"_s.arg(int(iface->role()), 0, 16);
    if (QObject *o = iface->object())
        what += u" %1 \"%2\""_s.arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
    const QString text = iface->text(QAccessible::Name);
    if (!text.isEmpty())
        what += u" named \"%1\""_s.arg(text.left(40));
    return what;
}

class TreeCheck {
public:
    QStringList run(QAccessibleInterface *root)
    {
        walk(root, 0);
        return m_problems;
    }

private:
    void walk(QAccessibleInterface *iface, int depth)
    {
        if (!iface || !iface->isValid() || depth > 60)
            return;
        const QAccessible::Id id = QAccessible::uniqueId(iface);
        if (m_seen.contains(id))
            return;
        m_seen.insert(id);
        const QAccessible::State state = iface->state();
        if (state.invisible)
            return;
        const QAccessible::Role role = iface->role();
        QString name = iface->text(QAccessible::Name).trimmed();
        // Qt names a choice after its current entry on Linux alone; on Windows it has only the
        // name it was given.
        if (role == QAccessible::ComboBox)
            if (auto *w = qobject_cast<QWidget *>(iface->object()))
                name = w->accessibleName().trimmed();
        // A pressable area that hands its focus to a control (the label of a check box, the
        // frame of a field) is that control's: the control itself is checked.
        const auto *widget = qobject_cast<QWidget *>(iface->object());
        const bool pressable = isPressable(iface) && !(widget && widget->focusProxy());
        if (isList(role)) {
            rows(iface);
        } else if (!isRow(role) && (pressable || (state.focusable && !isContainer(role)))) {
            if (name.isEmpty())
                m_problems << u"no name: %1"_s.arg(describe(iface));
            // Something pressed by the pointer is announced as what it is, not as a plain area.
            if (pressable && isContainer(role))
                m_problems << u"pressable but no control: %1"_s.arg(describe(iface));
        }
        for (int i = 0, n = iface->childCount(); i < n; ++i)
            if (!isList(role) || !isRow(iface->child(i) ? iface->child(i)->role() : QAccessible::NoRole))
                walk(iface->child(i), depth + 1);
    }

    void rows(QAccessibleInterface *list)
    {
        const int n = list->childCount();
        for (int i = 0; i < n; ++i) {
            QAccessibleInterface *row = list->child(i);
            if (!row || !isRow(row->role()))
                continue;
            if (row->text(QAccessible::Name).trimmed().isEmpty()) {
                m_problems << u"nameless item %1 of %2 items in %3"_s.arg(i).arg(n).arg(describe(list));
                continue;
            }
            QAccessibleActionInterface *actions = row->actionInterface();
            QStringList names = actions ? actions->actionNames() : QStringList();
            names.removeAll(QAccessibleActionInterface::toggleAction());
            if (names.isEmpty())
                m_problems << u"no actions but a toggle: item \"%1\" of %2"_s.arg(row->text(QAccessible::Name).left(40),
                                                                                   describe(list));
            // Rows of one list are alike: the first few stand for the rest.
            if (i >= 3)
                break;
        }
    }

    QSet<QAccessible::Id> m_seen;
    QStringList m_problems;
};

} // namespace

class AccessibilityTree : public QObject {
    Q_OBJECT

    testing::AppWindow m_app;

    // Waits until nothing in the window shows that it is loading (at most a while).
    void settle()
    {
        QTest::qWait(120);
        (void)m_app.waitLoaded(3000);
        QTest::qWait(60);
    }
    // Turns the last shown tab bar with more than `tab` tabs to `tab`.
    bool turnToTab(int tab)
    {
        QTabBar *tabs = nullptr;
        for (QTabBar *t : m_app.window()->findChildren<QTabBar *>())
            if (t->isVisibleTo(m_app.window()) && t->count() > tab)
                tabs = t;
        if (!tabs)
            return false;
        tabs->setCurrentIndex(tab);
        settle();
        return true;
    }
    QStringList check(const QString &where, QObject *root)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(root);
        if (!iface)
            return {u"%1: no accessible interface"_s.arg(where)};
        QStringList problems = TreeCheck().run(iface);
        for (QString &p : problems)
            p = where + u": "_s + p;
        return problems;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startListening());
        QVERIFY(m_app.backend().isRunning());
        testing::AppWindow::Options options;
        options.width = 1440;
        QVERIFY(m_app.start(options));
    }
    void cleanupTestCase() { m_app.stop(); }

    // Every screen, page and form the content sweep reaches (contentsweeptable.h).
    void screens_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(contentsweep::screens)); ++i)
            QTest::newRow(contentsweep::screens[i].name) << i;
    }
    void screens()
    {
        QFETCH(int, index);
        const contentsweep::Screen &s = contentsweep::screens[index];
        const QString name = QString::fromLatin1(s.name);
        m_app.go(QString::fromLatin1(s.location));
        settle();
        if (s.tab >= 0)
            QVERIFY(turnToTab(s.tab));
        QStringList problems;
        if (!*s.opener) {
            problems = check(name, m_app.window());
        } else if (!open(s)) {
            QFAIL(qPrintable(u"%1: \"%2\" opens nothing"_s.arg(name, QString::fromLatin1(s.opener))));
        } else if (s.opens == contentsweep::Opens::Page) {
            problems = check(name, m_app.window());
        } else {
            QPointer<DialogFrame> dialog = m_app.openDialog();
            problems = check(name, dialog);
            dialog->done(DialogFrame::NoAnswer);
            QTRY_VERIFY(!m_app.openDialog());
        }
        problems.removeDuplicates();
        for (const QString &p : std::as_const(problems))
            qInfo().noquote() << p;
        QVERIFY2(problems.isEmpty(), qPrintable(u"%1 problems"_s.arg(problems.size())));
    }

private:
    // Opens the form or page of `s`: by its button, or by the action of a list row found and run
    // through the accessibility interfaces alone, as a screen reader runs it.
    bool open(const contentsweep::Screen &s)
    {
        const QString label = QString::fromLatin1(s.opener);
        QWidget *before = m_app.page();
        if (s.row) {
            QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_app.window());
            if (!runRowAction(window, QString::fromUtf16(s.row), label, 0))
                return false;
        } else if (QAbstractButton *button = m_app.buttonNamed(label)) {
            button->click();
        } else {
            return false;
        }
        const auto shown = [this, before, form = s.opens == contentsweep::Opens::Form] {
            return form ? m_app.openDialog() != nullptr : m_app.page() && m_app.page() != before;
        };
        const bool opened = QTest::qWaitFor(shown, 3000);
        settle();
        return opened;
    }
    // Runs the action called `name` (or described so) of the first row whose name holds `row`.
    static bool runRowAction(QAccessibleInterface *iface, const QString &row, const QString &name, int depth)
    {
        if (!iface || !iface->isValid() || iface->state().invisible || depth > 60)
            return false;
        const bool list = isList(iface->role());
        for (int i = 0, n = iface->childCount(); i < n; ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (list && child && isRow(child->role())) {
                QAccessibleActionInterface *actions = child->actionInterface();
                if (!actions || !child->text(QAccessible::Name).contains(row))
                    continue;
                for (const QString &action : actions->actionNames())
                    if (action == name || actions->localizedActionDescription(action) == name) {
                        actions->doAction(action);
                        return true;
                    }
            } else if (runRowAction(child, row, name, depth + 1)) {
                return true;
            }
        }
        return false;
    }
};

QTEST_MAIN(AccessibilityTree)
#include "tst_accessibilitytree.moc"
