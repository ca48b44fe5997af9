// Pictures of the security audits list, its deletion question and the detail page for a look by
// eye, written only when VELGRUN_SHOTS_DIR names a folder (otherwise every case is skipped), wide
// (1280x800) and narrow (500x800), against the local back-end peer.
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/securityaudits/securityauditdetail.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/confirmdialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// Shows each screen on its own at width x 800 and saves a picture once it is still. The list is
// captured in its Cards state, with the delete question for audit 1 open, and after a search that
// matches nothing. Then the detail page is captured for six sample ids, each picture named after
// what its findings show. The list lives in its own block, so it is destroyed before any detail is
// built.
class SecurityAuditsShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT
    QString m_dir;

    void save(QWidget *w, const QString &name)
    {
        // Grabs the top-level window of w rather than w itself, after waiting for it to stop
        // changing.
        QVERIFY(testing::waitUntilStill(w->window()));
        const QString path = QDir(m_dir).filePath(u"audits-%1.png"_s.arg(name));
        QVERIFY2(w->window()->grab().save(path), qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        QVERIFY(QDir().mkpath(m_dir));
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup() { clear(); }

    void views_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    void views()
    {
        QFETCH(int, width);
        const QString size = u"%1x800"_s.arg(width);
        {
            SecurityAuditsScreen list;
            list.resize(width, 800);
            list.show();
            QTRY_COMPARE(list.state(), SecurityAuditsScreen::State::Cards);
            save(&list, u"list-"_s + size);
            list.confirmDelete(1);
            QTRY_VERIFY(ConfirmDialog::current(&list));
            save(&list, u"delete-"_s + size);
            // Escape goes to the focused widget, and QTRY waits until the question is gone before
            // searching.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!ConfirmDialog::current(&list));
            // A search that matches nothing drives the list into its Empty state.
            list.searchField()->setText(u"nothing matches this"_s);
            QTRY_COMPARE(list.state(), SecurityAuditsScreen::State::Empty);
            save(&list, u"empty-"_s + size);
        }
        const QList<std::pair<int, QString>> details{
            {10, u"keys"_s}, {8, u"arrays"_s}, {9, u"deep"_s}, {3, u"null"_s}, {1, u"acme"_s}, {4, u"text"_s}};
        for (const auto &[id, name] : details) {
            // Each detail lives only for one iteration, so the screens never overlap.
            SecurityAuditDetailScreen detail(id, u"Audit %1"_s.arg(id));
            detail.resize(width, 800);
            detail.show();
            QTRY_COMPARE(detail.state(), SecurityAuditDetailScreen::State::Loaded);
            save(&detail, u"detail-%1-%2"_s.arg(name, size));
        }
    }
};

QTEST_MAIN(SecurityAuditsShots)
#include "tst_securityaudits_shots.moc"
