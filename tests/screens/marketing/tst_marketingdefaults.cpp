// The public pages as a build with them open shows them: an article's inline images take lines of
// their own height (the body's line height spaces the text only), and the build's default settings
// give the contact section its two phone cards and the footer its Instagram and LinkedIn pages.
#include "core/appconfig.h"
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "models/marketingcopy.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "platform/urlopener.h"
#include "screens/marketing/blogarticlescreen.h"
#include "screens/marketing/homescreen.h"
#include "support/backendpeer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The first block of the body holding an image.
QTextBlock imageBlock(const QTextDocument *doc)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
                return block;
    return {};
}

} // namespace

class TestMarketingDefaults : public QObject {
    Q_OBJECT

    BackendPeer site{u"publicsite.py"_s};
    QTemporaryDir dir;
    std::unique_ptr<Services> services;
    QList<QUrl> opened;

    void makeServices(const AppConfig &cfg)
    {
        services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(dir.filePath(u"p.json"_s)),
                                              std::make_unique<MemorySecretStore>());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(site.isRunning());
        // The program's type, as the program has it registered before any page: without it a
        // font folder with no such family (Wine's) measures the text in a stand-in of its own.
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        urlopener::setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        marketingcopy::setMarketingLocaleSource([] { return QLocale(u"en_US"_s); });
    }
    void init()
    {
        site.reset();
        opened.clear();
        AppConfig cfg = AppConfig::fromBuild();
        cfg.siteBaseUrl = site.baseUrl();
        cfg.publicPagesClosed = false;
        makeServices(cfg);
    }
    void cleanup() { services.reset(); }
    void cleanupTestCase()
    {
        urlopener::setUrlOpener({});
        marketingcopy::setMarketingLocaleSource({});
    }

    // An image alone on its line: the line is as tall as the image (and the font's descent
    // beneath its baseline), not 1.65 times the image.
    void imageLineIsNotStretched_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("imageHeight");
        QTest::newRow("sized, in a paragraph") << uR"(<p>Prima.</p><p><img src="/media/a.png" width="300" height="240"></p><p>Dopo.</p>)"_s << 240;
        QTest::newRow("sized, alone") << uR"(<img src="/media/a.png" width="300" height="240">)"_s << 240;
        QTest::newRow("loaded from the site") << uR"(<p><img src="/media/a.png?w=300&h=240"></p><p>Dopo.</p>)"_s << 240;
    }
    void imageLineIsNotStretched()
    {
        QFETCH(QString, html);
        QFETCH(int, imageHeight);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *body = new marketing::ArticleBody(html, QUrl(site.baseUrl() + u'/'), &page);
        column->addWidget(body);
        page.resize(600, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (html.contains(u"?w="_s))
            QTRY_COMPARE(body->loadedImages().size(), 1);
        QTextDocument *doc = body->document();
        const QTextBlock block = imageBlock(doc);
        QVERIFY(block.isValid());
        // Where the block ends: the next block's top, less the margins between them, or the end
        // of the document.
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        const QRectF own = layout->blockBoundingRect(block);
        const QTextBlock next = block.next();
        const qreal end = next.isValid() ? layout->blockBoundingRect(next).top() -
                                               std::max(block.blockFormat().bottomMargin(), next.blockFormat().topMargin())
                                         : doc->size().height() - block.blockFormat().bottomMargin();
        const qreal lineTop = own.top() + block.layout()->lineAt(0).y();
        const qreal below = end - (lineTop + imageHeight);
        const qreal descent = QFontMetricsF(doc->defaultFont()).descent();
        QVERIFY2(below >= 0 && below <= descent + 3,
                 qPrintable(u"%1 px below the image (descent %2)"_s.arg(below).arg(descent)));
    }

    // The text keeps the body's line height: 1.65 times its lines, in a paragraph of its own and
    // after an image that stands in a line of text.
    void textKeepsItsLineHeight_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("text only") << u"<p>%1</p>"_s;
        QTest::newRow("text with an inline image") << uR"(<p><img src="/media/a.png" width="30" height="30"> %1</p>)"_s;
    }
    void textKeepsItsLineHeight()
    {
        QFETCH(QString, html);
        QString words;
        while (words.size() < 600)
            words += u"Una frase che scorre nel corpo dell'articolo. "_s;
        marketing::ArticleBody body(html.arg(words), QUrl(site.baseUrl() + u'/'));
        body.document()->setTextWidth(400);
        const QTextBlock block = body.document()->begin();
        QTextLayout *lines = block.layout();
        QVERIFY(lines->lineCount() >= 4);
        const QFontMetricsF font(body.document()->defaultFont());
        // From the second line on the lines hold text alone.
        for (int i = 2; i < lines->lineCount(); ++i) {
            const qreal step = lines->lineAt(i).y() - lines->lineAt(i - 1).y();
            QVERIFY2(std::abs(step - 1.65 * lines->lineAt(i - 1).height()) <= 1.5,
                     qPrintable(u"line %1: %2 after %3"_s.arg(i).arg(step).arg(lines->lineAt(i - 1).height())));
        }
        // A line holding the inline image is not stretched as a whole.
        if (html.contains(u"<img"_s)) {
            const qreal first = lines->lineAt(1).y() - lines->lineAt(0).y();
            QVERIFY2(first <= lines->lineAt(0).height() + 0.65 * font.height() + 1.5, qPrintable(QString::number(first)));
        }
    }

    // The build's own settings: two phone cards that dial their numbers, and footer links that
    // open the Instagram and LinkedIn pages.
    void defaultSettingsFillTheContactSection()
    {
        const AppConfig cfg = AppConfig::fromBuild();
        QVERIFY(cfg.contactPersons.size() >= 2);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        QWidget *contact = marketing::makeContactSection(&host);
        QWidget *footer = marketing::makeFooter(&host);
        column->addWidget(contact);
        column->addWidget(footer);
        host.resize(600, 1400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QList<QWidget *> phones = contact->findChildren<QWidget *>(u"phoneCard"_s);
        QCOMPARE(phones.size(), 2);
        for (QWidget *phone : phones) {
            QVERIFY(phone->isVisible());
            QTest::mouseClick(phone, Qt::LeftButton, {}, QPoint(10, 10));
        }
        for (QWidget *link : footer->findChildren<QWidget *>(u"footerLink"_s))
            if (link->property("text").toString() == u"Instagram"_s || link->property("text").toString() == u"LinkedIn"_s)
                QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(opened.size(), 4);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(opened[i].scheme(), u"tel"_s);
            QVERIFY2(QRegularExpression(u"^\\+[0-9]{6,}$"_s).match(opened[i].path()).hasMatch(), qPrintable(opened[i].toString()));
        }
        QCOMPARE(opened[2].scheme(), u"https"_s);
        QVERIFY2(opened[2].host().contains(u"instagram"_s), qPrintable(opened[2].toString()));
        QCOMPARE(opened[3].scheme(), u"https"_s);
        QVERIFY2(opened[3].host().contains(u"linkedin"_s), qPrintable(opened[3].toString()));
    }
};

QTEST_MAIN(TestMarketingDefaults)
#include "tst_marketingdefaults.moc"
