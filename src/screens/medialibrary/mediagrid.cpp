/*
 * Shows media library items as a virtualised grid of cards painted directly on a scroll area's
 * viewport. MediaGrid lays out cells from the viewport width. updateWindow keeps MediaCard objects
 * only for items within a margin of the visible area: it creates cards as they come near and
 * deletes those that leave. Each image card owns a MediaThumb that fetches its address, decodes it
 * in the background at the preview's device-pixel size and shares the result through the
 * NetworkImage cache. Status changes repaint the card and start or stop the shared ring clock.
 * Cards cache their drawing in a pixmap, and mouse and RowKeys input lead to opening an image or
 * passing its address to the copy callback.
 */
#include "screens/medialibrary/mediagrid.h"

#include "core/controls/progressring.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "core/theme/icons.h"
#include "widgets/imageviewer.h"
#include "widgets/rowlayout.h"
#include "widgets/rowkeys.h"

#include <QHash>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

constexpr int mediaCardSide = 10;   // space inside the card under the preview
constexpr int mediaCardCopy = 24;   // the copy button's box
constexpr int mediaChipHeight = 16;
constexpr int mediaRingDiameter = 20;
constexpr qreal mediaRingStroke = 2.0;
constexpr int mediaErrorIcon = 28;

QFont mediaFont(const QFont &base, int px, QFont::Weight weight)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// Icons drawn once per name, size, colour and pixel ratio: a scrolling grid paints them on every card.
const QPixmap &mediaIcon(const QString &name, int size, const QColor &color, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    // The key joins name, size, rgba and ratio, so each colour and screen density gets its own
    // entry. The cache is static and shared by every grid.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(name).arg(size).arg(color.rgba()).arg(dpr);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, Icons::pixmap(name, color, size, dpr));
    // Callers draw the returned reference at once, before any further insert into the hash.
    return *it;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// MediaThumb

MediaThumb::MediaThumb(const QString &url, QSize decodePixels, QObject *parent)
    : QObject(parent), m_url(url), m_target(decodePixels)
{
}

// Cancels a pending decode and aborts a running fetch. The reply is disconnected first so the
// finished signal that abort may emit cannot reach finish on a thumb being destroyed. deleteLater
// then frees the reply outside its own signal.
MediaThumb::~MediaThumb()
{
    if (m_decoding)
        m_decoding->future().cancel();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString MediaThumb::cacheKey() const
{
    // Sized entries carry the size after a blank, which no address holds.
    return m_url + QStringLiteral(" @%1x%2").arg(m_target.width()).arg(m_target.height());
}

void MediaThumb::start()
{
    // Only the first call does anything. Once the status leaves Idle, including after a failure,
    // later calls return, so a thumb is never retried.
    if (m_status != Status::Idle)
        return;
    // An address that isn't a network one, or having no service container, fails at once without
    // any request.
    if (!NetworkImage::isNetworkAddress(m_url) || !Services::hasInstance()) {
        setStatus(Status::Failed);
        return;
    }
    // A decoded image for the same address and decode size is taken straight from the cache,
    // skipping Loading, so no ring shows for it.
    if (std::optional<QImage> cached = NetworkImage::cachedImage(cacheKey())) {
        m_image = *cached;
        setStatus(Status::Ready);
        return;
    }
    setStatus(Status::Loading);
    m_reply = Services::instance().network().get(NetworkImage::requestFor(m_url));
    QNetworkReply *reply = m_reply;
    // The shared body is captured by the finished lambda, so it lives until finish takes its data.
    // The reply pointer is captured too, so finish can tell a stale reply from the current one.
    const std::shared_ptr<NetworkImage::Body> body = NetworkImage::readBody(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, body] { finish(reply, *body); });
}

void MediaThumb::finish(QNetworkReply *reply, NetworkImage::Body &body)
{
    // Every reply is scheduled for deletion, including a stale one that no longer matches m_reply
    // and is otherwise ignored.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        setStatus(Status::Failed);
        return;
    }
    // The watcher is a child of the thumb, so it goes with the thumb. m_decoding marks which
    // watcher is current.
    m_decoding = new QFutureWatcher<QImage>(this);
    QFutureWatcher<QImage> *watcher = m_decoding;
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher != m_decoding)
            return;
        m_decoding = nullptr;
        const QFuture<QImage> future = watcher->future();
        // A cancelled or failed decode has no result and becomes a null image, which marks the
        // thumb Failed.
        const QImage image = future.resultCount() > 0 ? future.result() : QImage();
        if (image.isNull()) {
            setStatus(Status::Failed);
            return;
        }
        m_image = image;
        // Ready images are cached under the sized key, so another thumb with the same address and
        // decode size skips both the fetch and the decode.
        NetworkImage::cacheImage(cacheKey(), image);
        setStatus(Status::Ready);
    });
    // The body is taken from the reply and decoded off this thread at m_target device pixels. The
    // watcher lambda above handles the result.
    watcher->setFuture(NetworkImage::decodeInBackground(body.take(reply), m_target, NetworkImage::Fit::Cover));
}

void MediaThumb::setStatus(Status status)
{
    // A repeated status emits nothing, so listeners repaint only on real transitions.
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

// ---------------------------------------------------------------------------------------------
// MediaCard

MediaCard::MediaCard(const MediaLibraryItem &item, QSize size, const QFont &font, QSize decodePixels, QObject *parent)
    : QObject(parent), m_item(item), m_size(size), m_font(font)
{
    // Only image items get a thumb. Other files draw a file icon and never use the network.
    if (m_item.isImage())
        m_image = new MediaThumb(m_item.url, decodePixels, this);
}

void MediaCard::setSize(QSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    // A new size drops the cached picture so the next paint redraws it. The thumb keeps the decode
    // size it was created with.
    m_picture = QPixmap();
}

QRect MediaCard::previewRect() const
{
    // The preview sits one pixel inside the outline on the top and sides and ends infoHeight above
    // the bottom. A card narrower than 2 pixels gets an empty preview rather than a negative
    // width.
    return QRect(1, 1, std::max(0, m_size.width() - 2), std::max(0, m_size.height() - infoHeight - 1));
}

QRect MediaCard::chipRect() const
{
    if (!m_item.category)
        return {};
    const QFontMetrics chipMetrics(mediaFont(m_font, 9, QFont::Normal));
    const QFontMetrics sizeMetrics(mediaFont(m_font, 10, QFont::Normal));
    // The info row starts below the preview, the side padding, the 16-pixel name line and a
    // 6-pixel gap. copyRect and paintPicture compute the same top.
    const int rowTop = previewRect().bottom() + 1 + mediaCardSide + 16 + 6;
    const QString size = m_item.sizeLabel();
    // The chip yields its width first: the size label and the copy button keep theirs.
    const int room = m_size.width() - 2 * mediaCardSide - mediaCardCopy - 4
                     - (size.isEmpty() ? 0 : sizeMetrics.horizontalAdvance(size) + 6) - 6;
    // The natural width is the category's advance plus 7 per side. On a 232-wide card with a
    // 40-pixel size label, room = 232-20-24-4-46-6 = 132, so a 150-pixel chip shrinks to 132 and
    // paintPicture elides its text.
    const int natural = chipMetrics.horizontalAdvance(*m_item.category) + 14;
    // The chip is centred vertically in the 24-pixel copy row: (24-16)/2 = 4 pixels down.
    return QRect(mediaCardSide, rowTop + (mediaCardCopy - mediaChipHeight) / 2, std::max(0, std::min(natural, room)),
                 mediaChipHeight);
}

QRect MediaCard::copyRect() const
{
    const int rowTop = previewRect().bottom() + 1 + mediaCardSide + 16 + 6;
    // The copy box reaches 4 pixels into the right padding: on a 232-wide card it spans x 202 to
    // 225.
    return QRect(m_size.width() - mediaCardSide - mediaCardCopy + 4, rowTop, mediaCardCopy, mediaCardCopy);
}

const QPixmap &MediaCard::picture(qreal dpr)
{
    const MediaThumb::Status status = m_image ? m_image->status() : MediaThumb::Status::Idle;
    // The cached picture is redrawn only when it is missing, the pixel ratio changed, or the
    // thumb's status changed since it was drawn. Hover and the ring are drawn over it by paint
    // each time.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != dpr || m_pictureStatus != status) {
        // The pixmap is in device pixels and at least 1×1, so an empty card still yields a valid
        // pixmap.
        m_picture = QPixmap((QSizeF(m_size) * dpr).toSize().expandedTo(QSize(1, 1)));
        m_picture.setDevicePixelRatio(dpr);
        QPainter p(&m_picture);
        paintPicture(p, dpr);
        m_pictureStatus = status;
    }
    return m_picture;
}

void MediaCard::paintPicture(QPainter &p, qreal dpr) const
{
    // The card is opaque: the see-through tokens are laid onto its surface once and drawn opaque
    // (the outline lies on the surface too: the preview starts one pixel in).
    const QColor surface = AppColors::surface;
    const QColor dim = blend::over(AppColors::white(0.54), surface);
    const QRect all(QPoint(0, 0), m_size);
    const QRect preview = previewRect();
    p.fillRect(all, surface);
    p.fillRect(preview, AppColors::surfaceHover);
    const QColor onPreview = blend::over(AppColors::white(0.54), AppColors::surfaceHover);
    // There are three preview states. Non-images show a file icon, a Ready image is drawn cropped,
    // and a Failed one shows a broken-image icon. Idle and Loading leave the plain preview, and
    // paint adds the ring while loading.
    if (!m_image) {
        const int s = 30;
        p.drawPixmap(QPointF(preview.center().x() + 1 - s / 2.0, preview.center().y() + 1 - s / 2.0),
                     mediaIcon(QStringLiteral("insert_drive_file"), s, onPreview, dpr));
    } else if (m_image->status() == MediaThumb::Status::Ready && !preview.isEmpty()) {
        // Cover: the image fills the preview, centred and cropped, scaled once with smoothing.
        const QImage &image = m_image->image();
        // The image's logical size is scaled to cover the preview. A 400×300 image in a 200×100
        // preview becomes 200×150, centred, so 25 pixels are clipped at the top and at the bottom.
        const QSizeF drawn = QSizeF(QSizeF(image.size()) / image.devicePixelRatio()).scaled(QSizeF(preview.size()),
                                                                                    Qt::KeepAspectRatioByExpanding);
        const QRectF target(preview.left() + (preview.width() - drawn.width()) / 2,
                            preview.top() + (preview.height() - drawn.height()) / 2, drawn.width(), drawn.height());
        const QSize pixels = (target.size() * dpr).toSize().expandedTo(QSize(1, 1));
        // When the decode already matches the device-pixel target, no rescale happens. Otherwise
        // one smooth scale to the exact pixels lets drawImage draw without scaling again.
        const QImage scaled =
            pixels == image.size() ? image : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.save();
        p.setClipRect(preview);
        p.drawImage(target, scaled);
        p.restore();
    } else if (m_image->status() == MediaThumb::Status::Failed) {
        const int s = mediaErrorIcon;
        p.drawPixmap(QPointF(preview.left() + (preview.width() - s) / 2.0, preview.top() + (preview.height() - s) / 2.0),
                     mediaIcon(QStringLiteral("broken_image"), s, onPreview, dpr));
    }

    const int textLeft = mediaCardSide;
    const int textWidth = std::max(0, m_size.width() - 2 * mediaCardSide);
    const int nameTop = preview.bottom() + 1 + mediaCardSide;
    const QFont nameFont = mediaFont(m_font, 12, QFont::DemiBold);
    p.setFont(nameFont);
    p.setPen(AppColors::white());
    // Long names are elided to the card's text width on a single 16-pixel line.
    const QString name = rowlayout::elideLine(m_item.name, nameFont, textWidth);
    p.drawText(QRect(textLeft, nameTop, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);

    const int rowTop = nameTop + 16 + 6;
    int x = textLeft;
    if (m_item.category) {
        const QRect chip = chipRect();
        const QColor chipFill = blend::over(AppColors::withOpacity(AppColors::primary, 0.12), surface);
        p.fillRect(chip, chipFill);
        const QFont chipFont = mediaFont(m_font, 9, QFont::Normal);
        p.setFont(chipFont);
        p.setPen(blend::over(AppColors::primaryLight, chipFill));
        const QRect inner = chip.adjusted(6, 0, -6, 0);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   rowlayout::elideLine(*m_item.category, chipFont, inner.width()));
        // The size label starts 6 pixels after the chip, or at the left padding when there is no
        // category.
        x = chip.right() + 1 + 6;
    }
    const QString size = m_item.sizeLabel();
    const QRect copyBox = copyRect();
    if (!size.isEmpty()) {
        p.setFont(mediaFont(m_font, 10, QFont::Normal));
        p.setPen(dim);
        // The size label is clipped at the copy box's left edge, with its width floored at 0.
        p.drawText(QRect(x, rowTop, std::max(0, copyBox.x() - x), mediaCardCopy),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, size);
    }
    p.drawPixmap(QPointF(copyBox.left() + (copyBox.width() - 14) / 2.0, copyBox.top() + (copyBox.height() - 14) / 2.0),
                 mediaIcon(QStringLiteral("content_copy"), 14, dim, dpr));

    // The outline over everything, the image's edge included.
    const QColor border = blend::over(AppColors::border, surface);
    const int w = m_size.width();
    const int h = m_size.height();
    // The outline is drawn last as four 1-pixel strips. The side strips skip the corners that the
    // top and bottom strips already cover.
    p.fillRect(QRect(0, 0, w, 1), border);
    p.fillRect(QRect(0, h - 1, w, 1), border);
    p.fillRect(QRect(0, 1, 1, h - 2), border);
    p.fillRect(QRect(w - 1, 1, 1, h - 2), border);
}

void MediaCard::paint(QPainter &p, QPoint topLeft, qreal dpr, bool copyHover, qreal ringPhase)
{
    // The cached picture comes first. Only the per-frame extras are drawn over it: the hovered
    // copy box and, while loading, a ring whose phase comes from the grid's shared clock.
    p.drawPixmap(topLeft, picture(dpr));
    if (copyHover) {
        const QRect copyBox = copyRect().translated(topLeft);
        p.fillRect(copyBox, AppColors::surfaceHover);
        p.drawPixmap(QPointF(copyBox.left() + (copyBox.width() - 14) / 2.0, copyBox.top() + (copyBox.height() - 14) / 2.0),
                     mediaIcon(QStringLiteral("content_copy"), 14,
                               blend::over(AppColors::white(0.54), AppColors::surfaceHover), dpr));
    }
    if (m_image && m_image->status() == MediaThumb::Status::Loading) {
        const QRect preview = previewRect().translated(topLeft);
        const int d = mediaRingDiameter;
        const QRectF ring(preview.left() + (preview.width() - d) / 2, preview.top() + (preview.height() - d) / 2, d, d);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        ProgressRing::paintRing(p, ring, mediaRingStroke, AppColors::primary, ringPhase);
        p.restore();
    }
}

// ---------------------------------------------------------------------------------------------
// MediaGrid

MediaGrid::MediaGrid(QWidget *parent) : QAbstractScrollArea(parent), m_ring(new ProgressRingClock(viewport()))
{
    setObjectName(QStringLiteral("mediaGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(40);
    // Every pixel of the view is painted opaque.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking lets mouseMoveEvent update the copy hover and the cursor without a button
    // held.
    viewport()->setMouseTracking(true);
    setAccessibleName(QStringLiteral("Media"));
    // The keyboard: one Tab stop, a current card moved by the arrows; Return or Space opens an
    // image in the viewer (a file has nothing to open and copies its address), the Menu key
    // offers both.
    RowKeys::Rows rows;
    rows.count = [this] { return int(m_items.size()); };
    rows.id = [this](int row) {
        const std::optional<MediaLibraryItem> item = m_items.tryRead(row);
        // A row with no readable item still gets a distinct id: row 3 gives -4.
        return item ? item->id : qint64(-1 - row);
    };
    // Out-of-range rows yield an empty rect.
    rows.rect = [this](int row) { return row >= 0 && row < m_items.size() ? viewRect(row) : QRect(); };
    rows.rowAt = [this](const QPoint &pos) { return indexAt(pos); };
    rows.columns = [this] { return columns(); };
    rows.actions = [this](int row) {
        const std::optional<MediaLibraryItem> item = m_items.tryRead(row);
        QList<RowKeys::Action> actions;
        // Action 0 is Open image for images and Copy URL for other files. run below reads the
        // index the same way, so any other case copies.
        if (item && item->isImage())
            actions.append({QStringLiteral("Open image"), 0});
        actions.append({QStringLiteral("Copy URL"), 0});
        return actions;
    };
    rows.run = [this](int row, int action) {
        const std::optional<MediaLibraryItem> item = m_items.tryRead(row);
        if (item && item->isImage() && action == 0)
            openImage(row);
        else
            copy(row);
    };
    rows.text = [this](int row) {
        const std::optional<MediaLibraryItem> item = m_items.tryRead(row);
        if (!item)
            return QString();
        QStringList parts{item->name};
        if (item->category)
            parts << *item->category;
        if (!item->sizeLabel().isEmpty())
            parts << item->sizeLabel();
        return parts.join(QStringLiteral(", "));
    };
    m_keys = new RowKeys(this, this, std::move(rows));
}

int MediaGrid::columnsFor(int width)
{
    if (width <= 0)
        return 1;
    // This is ceil(width/232): 232 gives 1 column, 233 gives 2, 464 gives 2. As a result, cards
    // are never wider than 232 pixels.
    return std::max(1, (width + 231) / 232);
}

int MediaGrid::availableWidth() const { return std::max(0, viewport()->width() - 2 * padding); }

int MediaGrid::columns() const { return columnsFor(availableWidth()); }

QRect MediaGrid::cellRect(int index) const
{
    const int n = columns();
    const double avail = availableWidth();
    // The card width is fractional. Left and right edges are rounded separately, so gaps stay even
    // and the last card ends exactly at the right padding. The height follows the width through
    // ratio, and every row shares it.
    const double cardW = std::max(0.0, (avail - (n - 1) * gap) / n);
    const int cardH = int(std::lround(cardW / ratio));
    const int row = index / n;
    const int col = index % n;
    const int left = padding + int(std::lround(col * (cardW + gap)));
    const int right = padding + int(std::lround(col * (cardW + gap) + cardW));
    return QRect(left, padding + row * (cardH + gap), std::max(0, right - left), cardH);
}

QRect MediaGrid::viewRect(int index) const { return cellRect(index).translated(0, -verticalScrollBar()->value()); }

int MediaGrid::contentHeight() const
{
    if (m_items.isEmpty())
        return 0;
    const QRect last = cellRect(int(m_items.size()) - 1);
    // footer adds space below the last row.
    return last.bottom() + 1 + footer;
}

QList<int> MediaGrid::cardIndexes() const
{
    // QHash keys come in no order, so they are sorted.
    QList<int> out = m_cards.keys();
    std::sort(out.begin(), out.end());
    return out;
}

int MediaGrid::indexAt(QPoint viewportPos) const
{
    if (m_items.isEmpty())
        return -1;
    const int n = columns();
    const QRect cell0 = cellRect(0);
    // All cells share one height, so only the row under the point is checked. A point in a gap or
    // in the padding matches no cell and yields -1.
    const int pitch = std::max(1, cell0.height() + gap);
    const int y = viewportPos.y() + verticalScrollBar()->value() - padding;
    if (y < 0)
        return -1;
    const int row = y / pitch;
    for (int col = 0; col < n; ++col) {
        const int i = row * n + col;
        if (i >= int(m_items.size()))
            break;
        if (viewRect(i).contains(viewportPos))
            return i;
    }
    return -1;
}

void MediaGrid::setItems(MediaLibraryItems items)
{
    if (items.sameElements(m_items))
        return; // a reload with the same answer keeps the cards and the scroll position
    // New items drop every card and reset hover and press state, since the indexes now refer to
    // other items. The view returns to the top.
    qDeleteAll(m_cards);
    m_cards.clear();
    m_hoverIndex = m_pressIndex = -1;
    m_hoverCopy = m_pressCopy = false;
    m_items = std::move(items);
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    updateWindow();
    viewport()->update();
    // RowKeys is told last, so it sees the new rows and geometry.
    m_keys->rowsChanged();
}

void MediaGrid::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The range is the content height beyond one view. Content shorter than the view gives range
    // 0, so there is no scrolling.
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void MediaGrid::updateWindow()
{
    const int scroll = verticalScrollBar()->value();
    const int viewH = viewport()->height();
    // Half a view above and below counts as near: those cards start loading before they scroll in.
    const int margin = std::max(200, viewH / 2);
    const int top = scroll - margin;
    const int bottom = scroll + viewH + margin;

    int first = 0;
    int last = -1;
    if (!m_items.isEmpty() && viewport()->width() > 0 && viewH > 0) {
        const int n = columns();
        const QRect cell0 = cellRect(0);
        const int pitch = std::max(1, cell0.height() + gap);
        const int rows = (int(m_items.size()) + n - 1) / n;
        // Division truncates toward zero for a negative offset, so one more row is subtracted
        // above the padding. Clamping keeps both rows inside the grid.
        const int firstRow = std::clamp((top - padding) / pitch - (top < padding ? 1 : 0), 0, rows - 1);
        const int lastRow = std::clamp((bottom - padding) / pitch, 0, rows - 1);
        first = firstRow * n;
        last = std::min(int(m_items.size()) - 1, (lastRow + 1) * n - 1);
    }

    // near checks a cell in viewport coordinates against the same margin band, so only cells that
    // touch it keep or get a card.
    const auto near = [&](const QRect &cell) { return cell.bottom() >= -margin && cell.top() <= viewH + margin; };
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        const int i = it.key();
        // Deleting a card deletes its thumb, which cancels its fetch or decode. Kept cards take
        // the current cell size, which drops their picture only if the size changed.
        if (i < first || i > last || !near(cellRect(i).translated(0, -scroll))) {
            delete it.value();
            it = m_cards.erase(it);
        } else {
            it.value()->setSize(cellRect(i).size());
            ++it;
        }
    }
    const qreal dpr = devicePixelRatioF();
    for (int i = first; i <= last; ++i) {
        const QRect cell = cellRect(i);
        if (!near(cell.translated(0, -scroll)) || m_cards.contains(i))
            continue;
        // The image is decoded at its preview's size in device pixels.
        const QSize preview(std::max(0, cell.width() - 2), std::max(0, cell.height() - MediaCard::infoHeight - 1));
        // The card shows the item with its very long texts cut; an image's address is its whole
        // one, to fetch the picture from.
        const std::optional<json::ShownRecord<MediaLibraryItem>> shown = m_items.tryShown(i);
        // An index with no shown record gets no card and stays blank.
        if (!shown)
            continue;
        MediaLibraryItem item = shown->cut();
        if (item.isImage()) {
            const std::optional<MediaLibraryItem> whole = m_items.tryRead(i);
            // If the whole record can't be read, the address is emptied rather than left cut.
            item.url = whole ? whole->url : QString();
        }
        // Cards are parented to m_cardOwner, but m_cards is what deletes them as they leave the
        // window.
        auto *card = new MediaCard(item, cell.size(), font(), (QSizeF(preview) * dpr).toSize(), &m_cardOwner);
        m_cards.insert(i, card);
        if (MediaThumb *thumb = card->image()) {
            // The handler looks the card up by its thumb each time, repaints only that card's
            // rect, and re-evaluates the ring.
            connect(thumb, &MediaThumb::statusChanged, this, [this, thumb] {
                updateRing();
                for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
                    if (it.value()->image() == thumb) {
                        viewport()->update(viewRect(it.key()));
                        break;
                    }
            });
            // start runs after the connection is made, so an immediate Ready from the cache or an
            // immediate Failed still reaches the handler.
            thumb->start();
        }
    }
    updateRing();
}

void MediaGrid::updateRing()
{
    bool loading = false;
    for (MediaCard *c : std::as_const(m_cards))
        if (c->image() && c->image()->status() == MediaThumb::Status::Loading) {
            loading = true;
            break;
        }
    // The clock runs only while some card is loading and the grid is visible.
    m_ring->setRunning(loading && isVisible());
}

void MediaGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
    updateWindow();
}

void MediaGrid::scrollContentsBy(int, int)
{
    // Every scroll updates the window and repaints the whole viewport instead of shifting its
    // pixels.
    updateWindow();
    viewport()->update();
}

void MediaGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    // The viewport is marked opaque, so the dirty area is filled with the background before cards
    // are drawn on it.
    p.fillRect(dirty, AppColors::background);
    const qreal dpr = viewport()->devicePixelRatioF();
    const qreal phase = m_ring->isRunning() ? m_ring->phase() : 0.0;
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
        const QRect r = viewRect(it.key());
        if (!r.intersects(dirty))
            continue;
        // Only cards in the window exist, so painting walks m_cards rather than all items.
        it.value()->paint(p, r.topLeft(), dpr, it.key() == m_hoverIndex && m_hoverCopy, phase);
    }
}

bool MediaGrid::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears hover. Show and hide restart or stop the ring clock.
    if (event->type() == QEvent::Leave)
        setHover(-1, false);
    else if (event->type() == QEvent::Show)
        updateRing();
    else if (event->type() == QEvent::Hide)
        m_ring->setRunning(false);
    return QAbstractScrollArea::viewportEvent(event);
}

void MediaGrid::setHover(int index, bool overCopy)
{
    if (index == m_hoverIndex && overCopy == m_hoverCopy)
        return;
    // Only hover over the copy box is drawn, so only the old and new copy boxes are repainted.
    // Hover elsewhere on a card repaints nothing.
    if (m_hoverIndex >= 0 && m_hoverCopy)
        if (MediaCard *old = m_cards.value(m_hoverIndex))
            viewport()->update(old->copyRect().translated(viewRect(m_hoverIndex).topLeft()));
    m_hoverIndex = index;
    m_hoverCopy = overCopy;
    if (index >= 0 && overCopy)
        if (MediaCard *card = m_cards.value(index))
            viewport()->update(card->copyRect().translated(viewRect(index).topLeft()));
}

void MediaGrid::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    const int i = indexAt(at);
    MediaCard *card = i >= 0 ? m_cards.value(i) : nullptr;
    const QPoint local = card ? at - viewRect(i).topLeft() : QPoint();
    const bool overCopy = card && card->copyRect().contains(local);
    const bool overImage = card && card->image() && card->previewRect().contains(local);
    setHover(card ? i : -1, overCopy);
    // The hand cursor marks the two active areas: the copy box and an image's preview.
    if (overCopy || overImage)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void MediaGrid::mousePressEvent(QMouseEvent *e)
{
    // Press state is cleared on every press, so an earlier press can never pair with a later
    // release.
    m_pressIndex = -1;
    m_pressCopy = false;
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    const QPoint at = e->position().toPoint();
    const int i = indexAt(at);
    MediaCard *card = i >= 0 ? m_cards.value(i) : nullptr;
    if (!card)
        return;
    const QPoint local = at - viewRect(i).topLeft();
    if (card->copyRect().contains(local)) {
        m_pressIndex = i;
        m_pressCopy = true;
    } else if (card->image() && card->previewRect().contains(local)) {
        m_pressIndex = i;
    }
}

void MediaGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const int pressed = m_pressIndex;
    const bool pressedCopy = m_pressCopy;
    m_pressIndex = -1;
    m_pressCopy = false;
    if (e->button() != Qt::LeftButton || pressed < 0)
        return;
    const QPoint at = e->position().toPoint();
    // A click needs press and release on the same card and in the same area. A release on another
    // card or outside that area does nothing.
    MediaCard *card = indexAt(at) == pressed ? m_cards.value(pressed) : nullptr;
    if (!card)
        return;
    const QPoint local = at - viewRect(pressed).topLeft();
    if (pressedCopy && card->copyRect().contains(local))
        copy(pressed);
    else if (!pressedCopy && card->image() && card->previewRect().contains(local))
        openImage(pressed);
}

void MediaGrid::openImage(int index)
{
    const std::optional<MediaLibraryItem> item = m_items.tryRead(index);
    if (item && item->isImage())
        imageviewer::showImageLightbox(this, QStringList{item->url}, 0);
}

void MediaGrid::copy(int index)
{
    const std::optional<MediaLibraryItem> item = m_items.tryRead(index);
    // Without a copy callback, nothing happens.
    if (item && m_onCopy)
        m_onCopy(item->url);
}
