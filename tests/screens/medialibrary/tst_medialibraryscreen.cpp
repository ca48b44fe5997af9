// The media library against the local back-end peer: keys to queries and the cache, the filter,
// the grid's columns, the cards (images, SVG, broken, file icon), copying, the image viewer, bad
// answers, and that only cards near the view fetch their images.
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/blend.h"
#include "core/theme/fonts.h"
#include "screens/medialibrary/mediagrid.h"
#include "screens/medialibrary/medialibraryscreen.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/elidingcombobox.h"
#include "widgets/imageviewer.h"
#include "widgets/networkimage.h"
#include "widgets/pulltorefresh.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The media-library endpoint. It is used both to script answers and to count the GET requests the
// screen makes.
const QString mlPath = u"/api/media-library"_s;
using MlQuery = QList<QPair<QString, QString>>;

// Builds a reply body from raw JSON pieces; for example, mlReply("[]") gives {"items": [],
// "categories": []}.
QByteArray mlReply(const QByteArray &items, const QByteArray &categories = "[]")
{
    return "{\"items\": " + items + ", \"categories\": " + categories + "}";
}
} // namespace

class TestMediaLibraryScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    MediaLibraryScreen *screen = nullptr;
    QStringList fetched; // addresses the network access manager finished, in order

    // A new window deletes the previous one together with the screen it held. The screen is sized
    // by hand because the parent has no layout.
    MediaLibraryScreen *open(QSize size = QSize(1280, 800))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        screen = new MediaLibraryScreen(window.get());
        screen->resize(size);
        window->show();
        return screen;
    }
    // Returns false if the state is still "loading" when qWaitFor's timeout ends, which lets
    // callers wrap it in QVERIFY.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return screen->stateName() != u"loading"_s; });
    }
    QList<RecordedRequest> gets() const { return peer.requests(u"GET"_s, mlPath); }
    // A linear scan that returns the first item with that name, or -1 if there is none.
    int indexOf(const QString &name) const
    {
        const MediaLibraryItems &items = screen->grid()->items();
        for (int i = 0; i < items.size(); ++i)
            if (items.read(i).name == name)
                return i;
        return -1;
    }
    MediaCard *cardOf(const QString &name) const { return screen->grid()->card(indexOf(name)); }
    // Clicks the grid at a point of a card (in the card's own coordinates).
    void clickCard(const QString &name, QPoint local) const
    {
        MediaGrid *grid = screen->grid();
        // The card's rectangle in viewport coordinates plus the local point. The check fails when
        // that point is outside the viewport, for instance when the card is scrolled out of view.
        const QPoint at = grid->viewRect(indexOf(name)).topLeft() + local;
        QVERIFY2(grid->viewport()->rect().contains(at), qPrintable(name));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }

    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
        peer.clearRequests();
        NetworkImage::clearCache();
        fetched.clear();
        // Appends each finished reply's URL; the image-fetch tests compare these against the cards
        // near the view.
        connect(&services->network(), &QNetworkAccessManager::finished, this,
                [this](QNetworkReply *reply) { fetched.append(reply->request().url().toString()); });
    }

    void cleanup()
    {
        // The window and screen are destroyed before the fixture clears state, and the raw screen
        // pointer is dropped along with them.
        window.reset();
        screen = nullptr;
        clear();
    }

    void queryPerKey_data()
    {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("category"); // "<none>": no category
        QTest::addColumn<bool>("hasQuery");
        QTest::addColumn<MlQuery>("query");
        QTest::newRow("neither") << QString() << u"<none>"_s << false << MlQuery{};
        // The two blanks are not trimmed away; they are sent as q exactly as typed.
        QTest::newRow("blanks untrimmed") << u"  "_s << u"<none>"_s << true << MlQuery{{u"q"_s, u"  "_s}};
        // An empty category is set, yet the expected request has no query at all.
        QTest::newRow("empty category") << QString() << QString() << false << MlQuery{};
        QTest::newRow("category") << QString() << u"Foto"_s << true << MlQuery{{u"category"_s, u"Foto"_s}};
        QTest::newRow("both, q first") << u"logo "_s << u"Loghi"_s << true
                                       << MlQuery{{u"q"_s, u"logo "_s}, {u"category"_s, u"Loghi"_s}};
    }
    void queryPerKey()
    {
        QFETCH(QString, q);
        QFETCH(QString, category);
        QFETCH(bool, hasQuery);
        QFETCH(MlQuery, query);
        open();
        QVERIFY(settled());
        peer.clearRequests();
        if (category != u"<none>"_s)
            screen->setCategory(category);
        screen->searchField()->setText(q);
        int expected = (category != u"<none>"_s ? 1 : 0) + (q.isEmpty() ? 0 : 1);
        if (expected == 0) {
            screen->refresh();
            expected = 1;
        }
        QVERIFY(peer.waitForRequests(u"GET"_s, mlPath, expected));
        // Waits 50 ms so that a stray extra request would show up in the count below.
        testing::nothingMoreFor(50);
        const QList<RecordedRequest> all = gets();
        QCOMPARE(all.size(), expected);
        // Two keys in a row send two requests, which may reach the peer in either order.
        const auto r = std::find_if(all.cbegin(), all.cend(), [&](const RecordedRequest &one) {
            return one.hasQuery == hasQuery && one.query == query;
        });
        QVERIFY(r != all.cend());
        // signIn in init gives the token that every request must carry.
        QVERIFY(r->header(u"Authorization"_s).startsWith(u"Bearer "_s));
    }

    void earlierKeyFromCache()
    {
        open();
        QVERIFY(settled());
        screen->searchField()->setText(u"l"_s);
        // Two requests: the first load for the empty key and the one for "l".
        QVERIFY(peer.waitForRequests(u"GET"_s, mlPath, 2));
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        // Going back to the empty key is answered from the cache at once. The state is "data"
        // without waiting, and no third request follows.
        screen->searchField()->setText(QString());
        QCOMPARE(screen->stateName(), u"data"_s);
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 2);
        // note.txt is in the cached unfiltered list, so the grid really holds the empty key's
        // items again.
        QVERIFY(indexOf(u"note.txt"_s) >= 0);
        // The refresh of the header reloads the current key only.
        screen->refreshButton()->click();
        QVERIFY(peer.waitForRequests(u"GET"_s, mlPath, 3));
        QCOMPARE(gets().at(2).hasQuery, false);
    }

    void cardsOfTheSample()
    {
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"data"_s);
        // Images, the SVG and the broken address load; the file: address fails without a request.
        QTRY_COMPARE(cardOf(u"logo-velgrun.png"_s)->image()->status(), NetworkImage::Status::Ready);
        QTRY_COMPARE(cardOf(u"diagramma-rete.svg"_s)->image()->status(), NetworkImage::Status::Ready);
        QTRY_COMPARE(cardOf(u"foto-evento.png"_s)->image()->status(), NetworkImage::Status::Failed);
        // No wait is needed here, because a file: address fails at once without any network
        // request.
        QCOMPARE(cardOf(u"locale.png"_s)->image()->status(), NetworkImage::Status::Failed);
        // Cards of files that aren't images have no image view at all.
        QVERIFY(!cardOf(u"listino-2025.pdf"_s)->image());
        QVERIFY(!cardOf(u"archivio-senza-tipo"_s)->image());
        // An item that comes without a type is given application/octet-stream.
        QCOMPARE(cardOf(u"archivio-senza-tipo"_s)->item().mimeType, u"application/octet-stream"_s);
        testing::nothingMoreFor(200);
        // Every fetched address, the broken one included, goes to the peer; none is a file:
        // address.
        for (const QString &url : std::as_const(fetched))
            QVERIFY2(url.startsWith(peer.baseUrl()), qPrintable(url));
        QVERIFY(!fetched.join(u' ').contains(u"file:"_s));
        // Images come decoded at their card's size, not at full size.
        const QSize decoded = cardOf(u"logo-velgrun.png"_s)->image()->image().size();
        QVERIFY(decoded.width() <= 320 && decoded.height() <= 200);
        // An empty category gives an empty chip, none gives no chip.
        QVERIFY(cardOf(u"bozza.png"_s)->chipRect().width() > 0);
        QVERIFY(cardOf(u"locale.png"_s)->chipRect().isNull());
    }

    void theGridPaintsItsCards()
    {
        open();
        QVERIFY(settled());
        MediaGrid *grid = screen->grid();
        const int logo = indexOf(u"logo-velgrun.png"_s);
        const int file = indexOf(u"listino-2025.pdf"_s);
        QTRY_COMPARE(grid->card(logo)->image()->status(), NetworkImage::Status::Ready);
        // No widget per card: the view paints every card itself (the one child is the frame of
        // the keyboard's current card).
        const QList<QWidget *> children = grid->viewport()->findChildren<QWidget *>();
        QCOMPARE(children.size(), 1);
        QCOMPARE(children.first()->objectName(), u"rowFocusFrame"_s);
        const QImage shot = grid->viewport()->grab().toImage();
        // Converts a point in a card's own coordinates into the viewport grab through the card's
        // view rectangle.
        const auto pixel = [&](int index, QPoint local) {
            return QColor(shot.pixel(grid->viewRect(index).topLeft() + local)).rgb();
        };
        const QRect preview = grid->card(logo)->previewRect();
        // The file card shows the empty preview ground, the image card shows the picture over it;
        // the outline is drawn opaque on the surface.
        QCOMPARE(pixel(file, preview.topLeft() + QPoint(2, 2)), AppColors::surfaceHover.rgb());
        bool imageShown = false;
        // Samples the preview every 7 px and stops at the first pixel that differs from the empty
        // preview ground.
        for (int y = preview.top(); y <= preview.bottom() && !imageShown; y += 7)
            for (int x = preview.left(); x <= preview.right() && !imageShown; x += 7)
                imageShown = pixel(logo, QPoint(x, y)) != AppColors::surfaceHover.rgb();
        QVERIFY(imageShown);
        // The outline pixel at the card's corner is the border colour blended over the surface, so
        // it is opaque.
        QCOMPARE(pixel(file, QPoint(0, 0)), blend::over(AppColors::border, AppColors::surface).rgb());
    }

    void hoverMarksTheCopyButton()
    {
        open();
        QVERIFY(settled());
        MediaGrid *grid = screen->grid();
        const int file = indexOf(u"listino-2025.pdf"_s);
        MediaCard *card = grid->card(file);
        // One pixel inside the copy button's top-left corner. It shows the plain surface before
        // the hover and surfaceHover after it.
        const QPoint inside = grid->viewRect(file).topLeft() + card->copyRect().topLeft() + QPoint(1, 1);
        QCOMPARE(QColor(grid->viewport()->grab().toImage().pixel(inside)).rgb(), AppColors::surface.rgb());
        // The synthetic move carries no buttons and is sent straight to the viewport, which
        // reaches the grid's hover handling without a real pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(grid->viewport()->mapToGlobal(inside)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QTRY_COMPARE(QColor(grid->viewport()->grab().toImage().pixel(inside)).rgb(), AppColors::surfaceHover.rgb());
        QCOMPARE(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    }

    void tapOpensTheViewer()
    {
        open();
        QVERIFY(settled());
        MediaCard *card = cardOf(u"team.png"_s);
        QVERIFY(card);
        QVERIFY(card->image());
        clickCard(u"team.png"_s, card->previewRect().center());
        // The viewer is created as a child of the window; deleting it here ensures the second
        // check cannot find this one.
        auto *box = window->findChild<ImageLightbox *>();
        QVERIFY(box);
        // The viewer is given only this card's URL, starting at that single image.
        QCOMPARE(box->urls(), QStringList{card->item().url});
        QCOMPARE(box->initialIndex(), 0);
        delete box;
        // A file card has no image view and nothing opens.
        MediaCard *file = cardOf(u"listino-2025.pdf"_s);
        clickCard(u"listino-2025.pdf"_s, file->previewRect().center());
        QVERIFY(!window->findChild<ImageLightbox *>());
    }

    void copiesTheAddress()
    {
        open();
        QVERIFY(settled());
        MediaCard *card = cardOf(u"listino-2025.pdf"_s);
        clickCard(u"listino-2025.pdf"_s, card->copyRect().center());
        QCOMPARE(QApplication::clipboard()->text(), card->item().url);
        QVERIFY(card->item().url.endsWith(u"/media/listino-2025.pdf"_s));
        // The confirmation shows up in the message bar that belongs to the screen.
        MessageBar *bar = MessageBar::current(screen);
        QVERIFY(bar);
        QCOMPARE(bar->text(), u"Asset URL copied to clipboard"_s);
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The rows pin the steps: one column up to 232 px, two from 233 to 464, three from 465 on,
        // and still one at width zero.
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("narrow") << 200 << 1;
        QTest::newRow("232") << 232 << 1;
        QTest::newRow("233") << 233 << 2;
        QTest::newRow("464") << 464 << 2;
        QTest::newRow("465") << 465 << 3;
        QTest::newRow("1000") << 1000 << 5;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(MediaGrid::columnsFor(width), columns);
    }

    void gridGeometry()
    {
        open(QSize(1000, 800));
        QVERIFY(settled());
        MediaGrid *grid = screen->grid();
        // Columns are worked out from the viewport width minus the padding on both sides, not from
        // the whole width.
        const int avail = grid->viewport()->width() - 2 * MediaGrid::padding;
        const int n = MediaGrid::columnsFor(avail);
        QCOMPARE(grid->columns(), n);
        const QRect a = grid->cellRect(0);
        const QRect b = grid->cellRect(1);
        const QRect below = grid->cellRect(n);
        // QRect's right() and bottom() are inclusive, hence the -1. For instance, a cell ending at
        // x = 199 with a gap of 16 means the next cell starts at 216.
        QCOMPARE(b.left() - a.right() - 1, MediaGrid::gap);
        QCOMPARE(below.top() - a.bottom() - 1, MediaGrid::gap);
        // Each cell is 0.82 times as wide as it is tall, within 0.01.
        QVERIFY(qAbs(a.width() / double(a.height()) - 0.82) < 0.01);
        // The last column ends at the right padding, within one pixel of rounding.
        QVERIFY(qAbs(grid->cellRect(n - 1).right() + 1 - (MediaGrid::padding + avail)) <= 1);
        const int last = int(grid->items().size()) - 1;
        // The content is as tall as the bottom of the last cell plus the footer.
        QCOMPARE(grid->contentHeight(), grid->cellRect(last).bottom() + 1 + MediaGrid::footer);
    }

    void filter()
    {
        // Only the first load gets the empty answer; the refresh below gets the peer's usual items
        // and categories.
        peer.script(testing::scripted(u"GET"_s, mlPath, mlReply("[]"), 200));
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"empty"_s);
        QVERIFY(!screen->categoryFilter()->isVisible()); // no categories
        QCOMPARE(screen->emptyLabel()->text(), u"No media found"_s);

        screen->refresh();
        QVERIFY(peer.waitForRequests(u"GET"_s, mlPath, 2));
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        MediaCategoryFilter *f = screen->categoryFilter();
        QVERIFY(f->isVisible());
        // The combo holds one entry more than the categories: index 0 is "All categories", which
        // is why choose takes the category's position plus one.
        QCOMPARE(f->combo()->count(), f->categories().size() + 1);
        QCOMPARE(f->combo()->itemText(0), u"All categories"_s);
        QCOMPARE(f->faceText(), u"All categories"_s);
        QVERIFY(!f->showsHint());

        f->choose(f->categories().indexOf(u"Foto"_s) + 1);
        QCOMPARE(screen->category(), std::optional<QString>(u"Foto"_s));
        // While a new key loads for the first time the filter is not there (checked before the
        // reply can come in).
        QVERIFY(!f->isVisible());
        QVERIFY(peer.waitForRequest(u"GET"_s, mlPath, {{u"category"_s, u"Foto"_s}}));
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        QCOMPARE(f->faceText(), u"Foto"_s);

        // A chosen category that is not among the answer's shows the hint and stays in force.
        peer.script(testing::scripted(u"GET"_s, mlPath,
                                      mlReply(R"([{"id": 1, "createdAt": "2025-03-05T10:00:00Z"}])", R"(["Loghi"])")));
        screen->searchField()->setText(u"x"_s);
        QVERIFY(peer.waitForRequests(u"GET"_s, mlPath, 4));
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        QVERIFY(f->showsHint());
        // The face falls back to "All categories" while the screen keeps Foto, and the request
        // still carries both q and category.
        QCOMPARE(f->faceText(), u"All categories"_s);
        QCOMPARE(screen->category(), std::optional<QString>(u"Foto"_s));
        QVERIFY(peer.waitForRequest(u"GET"_s, mlPath, {{u"q"_s, u"x"_s}, {u"category"_s, u"Foto"_s}}));

        // "All categories" clears the filter.
        f->choose(0);
        QVERIFY(!screen->category());
    }

    void badAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Each malformed shape of a 200 answer ends in the error state with a message that starts
        // with "Error: ". The 500 row checks the whole text built from the status and the body's
        // error.
        QTest::newRow("items not a list") << QByteArray(R"({"items": {"id": 1}})") << 200 << u"Error: "_s;
        QTest::newRow("element not an object") << QByteArray(R"({"items": [1]})") << 200 << u"Error: "_s;
        QTest::newRow("size as text")
            << QByteArray(R"({"items": [{"id": 1, "size": "12", "createdAt": "2025-03-05T10:00:00Z"}]})") << 200
            << u"Error: "_s;
        QTest::newRow("no createdAt") << QByteArray(R"({"items": [{"id": 1}]})") << 200 << u"Error: "_s;
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << u"Error: "_s;
        QTest::newRow("server error") << QByteArray(R"({"error": "Boom"})") << 500
                                      << u"Error: ApiException(500): Boom"_s;
    }
    void badAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        peer.script(testing::scripted(u"GET"_s, mlPath, body, status));
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"error"_s);
        QVERIFY2(screen->errorMessage().startsWith(error), qPrintable(screen->errorMessage()));
        QVERIFY(!screen->categoryFilter()->isVisible());
        // The refresh loads the key again.
        screen->refresh();
        QTRY_COMPARE(screen->stateName(), u"data"_s);
    }

    void onlyNearTheViewFetches()
    {
        // Has the peer replace the sample with 300 generated items of 800×600.
        peer.hook("POST", u"media/generate"_s,
                  QJsonObject{{u"count"_s, 300}, {u"width"_s, 800}, {u"height"_s, 600}, {u"replace"_s, true}});
        open(QSize(1000, 700));
        QVERIFY(settled());
        MediaGrid *grid = screen->grid();
        QCOMPARE(grid->items().size(), 300);
        const QList<int> first = grid->cardIndexes();
        QVERIFY(!first.isEmpty());
        // Fewer than 60 of the 300 items have cards, so the cards exist only near the view.
        QVERIFY2(first.size() < 60, qPrintable(QString::number(first.size())));
        QTRY_VERIFY(std::all_of(first.begin(), first.end(), [grid](int i) {
            return grid->card(i)->image()->status() == NetworkImage::Status::Ready;
        }));
        // Nothing beyond the cards near the view was asked for (one row of slack for the first layout).
        const auto fetchedIndexes = [this] {
            QList<int> out;
            for (const QString &url : std::as_const(fetched))
                out.append(QUrl(url).path().section(u'/', -1).section(u'.', 0, 0).toInt() - 1);
            return out;
        };
        // One row of slack is as many items as there are columns.
        const int slack = grid->columns();
        for (int i : fetchedIndexes())
            QVERIFY2(i <= first.constLast() + slack, qPrintable(QString::number(i)));
        QVERIFY(fetched.size() <= first.size() + slack);
        const QSize decoded = grid->card(0)->image()->image().size();
        QVERIFY2(decoded.width() < 800 && decoded.height() < 600, qPrintable(u"%1x%2"_s.arg(decoded.width()).arg(decoded.height())));

        // Scrolling to the end drops the cards far above and fetches those that come near.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        const QList<int> last = grid->cardIndexes();
        QVERIFY(last.contains(299));
        QVERIFY(!last.contains(0));
        QVERIFY(last.size() < 60);
        QTRY_VERIFY(std::all_of(last.begin(), last.end(), [grid](int i) {
            return grid->card(i)->image()->status() == NetworkImage::Status::Ready;
        }));
        // Counts fetches for items between the first view's slack bound and the first card near
        // the end; these items were never close to the view, so there must be none.
        int far = 0;
        for (int i : fetchedIndexes())
            if (i > first.constLast() + slack && i < last.constFirst())
                ++far;
        QCOMPARE(far, 0);
    }
};

QTEST_MAIN(TestMediaLibraryScreen)
#include "tst_medialibraryscreen.moc"
