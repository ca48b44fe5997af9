// TEMPORARY: screenshots of the ticket detail for a visual check (removed before hand-over).
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "core/controls/apptextfield.h"
#include "screens/tickets/ticketdetail/attachments.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "ticketdetailfixture.h"
#include "widgets/imageviewer.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using namespace fixture;

class Shots : public QObject {
    Q_OBJECT
    DetailFixture f;

    void settle(int ms = 600)
    {
        QTest::qWait(ms);
        for (auto *img : f.screen->findChildren<NetworkImage *>())
            QTest::qWaitFor([img] { return img->status() != NetworkImage::Status::Loading; }, 3000);
        QTest::qWait(100);
    }
    void save(const QString &name) { f.screen->grab().save(u"/tmp/td-%1.png"_s.arg(name)); }

private slots:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        f.start();
    }
    void init() { f.fresh(); }
    void cleanupTestCase() { f.stop(); }

    void wide()
    {
        f.signIn(staff);
        QVERIFY(f.open(1, 1280, 800));
        settle();
        save(u"wide"_s);
    }
    void narrow()
    {
        f.signIn(staff);
        QVERIFY(f.open(8, 420, 820));
        settle();
        save(u"narrow"_s);
    }
    void attachments()
    {
        f.signIn(staff);
        QVERIFY(f.open(8, 1280, 800));
        settle();
        save(u"conversation"_s);
        QVERIFY(f.open(5, 1100, 700));
        settle();
        save(u"attachments"_s);
        auto *thumb = f.inLayout<ticketdetail::ImageThumb>(u"imageThumb"_s);
        thumb->open();
        settle(800);
        save(u"viewer"_s);
    }
    void customer()
    {
        f.signIn(carla);
        QVERIFY(f.open(9, 1100, 700));
        settle();
        f.screen->commentInput()->field()->setText(u"Il problema si ripresenta"_s);
        QTest::mouseClick(f.screen->commentInput()->sendButton(), Qt::LeftButton);
        settle(300);
        save(u"reopen"_s);
    }
};

QTEST_MAIN(Shots)
#include "tst_ticketdetail_shots.moc"
