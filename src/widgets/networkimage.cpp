/*
 * Loads images from web addresses. ImageLoad ties one transfer and one decode to the widget that
 * owns it. readBody caps a body while it arrives, decodeBody bounds the pixels and can scale to a
 * target size, and decodeInBackground runs that decode on a pool of two threads. A NetworkImage
 * starts on its first show, goes through Loading to Ready or Failed in setStatus, and puts each
 * decoded image into a process-wide cache keyed by cacheKey(). Unzoomed painting scales the image
 * once into a pixmap, while zoomed or panned painting draws the full image.
 */
#include "widgets/networkimage.h"

#include "core/controls/progressring.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

namespace {

// A transfer that moves no bytes for 30 seconds is ended, and the reply reports an error.
constexpr int transferTimeoutMs = 30000;
// 256 KiB: the most a reply holds unread before readyRead drains it.
constexpr qint64 imageReadChunkBytes = 256 * 1024;

// Cost in KiB; about 64 MiB of decoded images.
QCache<QString, QImage> &imageCache()
{
    // The cache owns the copies inserted into it and drops the least recently used ones once the
    // total cost passes 65536.
    static QCache<QString, QImage> cache(64 * 1024);
    return cache;
}

// An image under 1 KiB still costs 1; a 1000×1000 image at 4 bytes a pixel costs 3906.
int costOf(const QImage &image) { return std::max<int>(1, int(image.sizeInBytes() / 1024)); }

// The threads that decode images: two, so that a page of large images holds at most two of them
// decoded at full size at a time, and the shared pool stays free for other work. Owned by the
// application, which waits for them when it ends.
QThreadPool &imageDecoders()
{
    // A QPointer, so the pool is made again if the application that owned it has deleted it.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
        pool->setObjectName(QStringLiteral("imageDecoders"));
    }
    return *pool;
}

} // namespace

// Runs as the owning widget is destroyed. A decode still queued is skipped, while one already
// running ends on its thread unheard. The reply is first disconnected from the owner, because
// abort can emit finished and its slot would otherwise run on the half-destroyed widget.
ImageLoad::~ImageLoad()
{
    if (m_decoding)
        m_decoding->future().cancel();
    if (m_reply) {
        m_reply->disconnect(m_owner);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ImageLoad::fetch(const QNetworkRequest &request, std::function<void(std::optional<QByteArray>)> done)
{
    // A newer fetch replaces m_reply, so an earlier reply's slot sees itself stale, only deletes
    // it, and only the latest fetch reaches its callback.
    QNetworkReply *reply = Services::instance().network().get(request);
    m_reply = reply;
    // Read as it arrives, so an oversized body is stopped before finished.
    const std::shared_ptr<NetworkImage::Body> body = NetworkImage::readBody(reply);
    QObject::connect(reply, &QNetworkReply::finished, m_owner, [this, reply, body, done = std::move(done)] {
        reply->deleteLater();
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        // A body refused for its size ends with an error and so arrives as nullopt.
        if (reply->error() != QNetworkReply::NoError)
            done(std::nullopt);
        else
            done(body->take(reply));
    });
}

void ImageLoad::watch(QFuture<QImage> decoding, std::function<void(const QImage &)> done)
{
    m_decoding = new QFutureWatcher<QImage>(m_owner);
    QFutureWatcher<QImage> *watcher = m_decoding;
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, m_owner, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        // As with fetch, a newer watcher makes this one stale, and it is only deleted.
        if (watcher != m_decoding)
            return;
        m_decoding = nullptr;
        const QFuture<QImage> future = watcher->future();
        // A decode cancelled before it ran has no result and yields a null image.
        done(future.resultCount() > 0 ? future.result() : QImage());
    });
    // Set only after connecting, so a future that has already finished still reports through
    // finished.
    watcher->setFuture(std::move(decoding));
}

NetworkImage::NetworkImage(const QString &url, const Look &look, QWidget *parent)
    : QWidget(parent), m_url(url), m_look(look)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (m_look.decodeAtViewSize)
        return; // the cached size depends on the view's size, known when loading starts
    // Only full-size entries are looked up here, under the bare address.
    if (const QImage *cached = imageCache().object(m_url)) {
        m_image = *cached;
        m_status = Status::Ready;
    }
}

QNetworkRequest NetworkImage::requestFor(const QString &url)
{
    // Deliberately no Authorization header: the address is public and the session's token must
    // not travel to wherever an attachment points.
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(transferTimeoutMs);
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

void NetworkImage::clearCache() { imageCache().clear(); }

std::optional<QImage> NetworkImage::cachedImage(const QString &url)
{
    if (const QImage *cached = imageCache().object(url))
        return *cached;
    return std::nullopt;
}

void NetworkImage::cacheImage(const QString &url, const QImage &image)
{
    if (!image.isNull())
        imageCache().insert(url, new QImage(image), costOf(image));
}

void NetworkImage::showEvent(QShowEvent *)
{
    if (m_status == Status::Idle)
        start();
}

bool NetworkImage::isNetworkAddress(const QString &url)
{
    // Only web addresses: the address comes from the back end, and the network access manager
    // would otherwise read local files (on Windows a file://host/share address reaches out to
    // that host) or the program's own resources.
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    return !url.isEmpty() && u.isValid() && !u.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QSize NetworkImage::decodeSizeFor(const QSize &source, const QSize &target, Fit fit)
{
    // Example: 4000×2000 to 200×200 gives 400×200 for Cover and 200×100 for Contain.
    if (source.isEmpty() || target.isEmpty())
        return {};
    const QSize scaled =
        source.scaled(target, fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Decoding never upscales: 300×200 to cover 400×400 scales to 600×400, so the source size
    // 300×200 is kept.
    if (scaled.width() >= source.width() || scaled.height() >= source.height())
        return source;
    // Contain of 10000×10 into 100×100 scales to 100×0; the side is raised to 1.
    return scaled.expandedTo(QSize(1, 1));
}

QString NetworkImage::cacheKey() const
{
    if (m_decodeTarget.isEmpty())
        return m_url;
    // Full-size entries are keyed by the bare address; sized ones carry the size after a blank,
    // which no address holds.
    return m_url
        + QStringLiteral(" @%1x%2%3")
              .arg(m_decodeTarget.width())
              .arg(m_decodeTarget.height())
              .arg(m_look.fit == Fit::Contain ? QStringLiteral(" contain") : QString());
}

QByteArray NetworkImage::Body::take(QNetworkReply *reply)
{
    // What is still unread in the reply joins the pieces before they are put together.
    pieces.append(reply->readAll());
    QByteArray whole = pieces.join();
    // Emptied so the pieces do not stay alive in the shared Body beside the returned whole.
    pieces.clear();
    size = 0;
    return whole;
}

std::shared_ptr<NetworkImage::Body> NetworkImage::readBody(QNetworkReply *reply)
{
    auto body = std::make_shared<Body>();
    // A small read buffer makes the transfer wait until what arrived was taken in, so a body above
    // the limit never piles up in memory before it is found out.
    reply->setReadBufferSize(imageReadChunkBytes);
    // Drops what came and aborts; the reply then finishes with an error, which fetch passes on as
    // nullopt. The isRunning check skips aborting a reply that has already ended.
    const auto refuse = [reply, body] {
        body->pieces.clear();
        body->size = 0;
        if (reply->isRunning())
            reply->abort();
    };
    // An announced length above the limit stops the transfer before any of the body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, refuse] {
        const QByteArray piece = reply->readAll();
        body->size += piece.size();
        body->pieces.append(piece);
        // Without an announced length the limit is caught here, at most one read buffer past 16
        // MiB.
        if (body->size > maxBodyBytes)
            refuse();
    });
    return body;
}

QImage NetworkImage::decodeBody(const QByteArray &bytes, const QSize &target, Fit fit)
{
    // Checked again here because decodeBody may be called with bytes from anywhere.
    if (bytes.isEmpty() || bytes.size() > maxBodyBytes)
        return {};
    // QBuffer needs a QByteArray it can point at; the copy shares its data with `bytes` while
    // neither is written.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Orientation stored in the file is applied when reading.
    reader.setAutoTransform(true);
    // A format that does not tell its size up front still cannot take more than the pixel bound.
    reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
    const QSize source = reader.size();
    // When the header tells the size, the bound is checked before any pixels are read: 8000×6000
    // is 48 million pixels and is refused.
    if (source.isValid() && qint64(source.width()) * source.height() > maxPixels)
        return {};
    const QSize wanted = decodeSizeFor(source, target, fit);
    if (!wanted.isEmpty() && wanted != source)
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    // Checked again after reading, for formats whose size was not known beforehand.
    if (image.isNull() || qint64(image.width()) * image.height() > maxPixels)
        return {};
    if (!target.isEmpty() && wanted.isEmpty()) {
        // A format that does not tell its size up front: scale after decoding.
        const QSize after = decodeSizeFor(image.size(), target, fit);
        if (after != image.size())
            image = image.scaled(after, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QFuture<QImage> NetworkImage::decodeInBackground(QByteArray bytes, QSize target, Fit fit)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    // Started here, so the future is running from the moment it is returned.
    promise->start();
    imageDecoders().start([promise, bytes = std::move(bytes), target, fit] {
        // A future cancelled while the task waited in the queue skips the decode and gets no
        // result.
        if (!promise->isCanceled())
            promise->addResult(decodeBody(bytes, target, fit));
        // Finishes in both cases, so a watcher always gets finished.
        promise->finish();
    });
    return future;
}

void NetworkImage::start()
{
    // Without the services object there is no network access manager to fetch with.
    if (!isNetworkAddress(m_url) || !Services::hasInstance()) {
        setStatus(Status::Failed);
        return;
    }
    if (m_look.decodeAtViewSize) {
        // A view that zooms needs the pixels of its deepest zoom.
        m_decodeTarget = (QSizeF(size()) * devicePixelRatioF() * std::max<qreal>(1.0, m_look.decodeZoom)).toSize();
        // Looked up here rather than in the constructor, because the key needs this size.
        if (const QImage *cached = imageCache().object(cacheKey())) {
            m_image = *cached;
            setStatus(Status::Ready);
            return;
        }
    }
    setStatus(Status::Loading);
    m_load.fetch(requestFor(m_url), [this](std::optional<QByteArray> body) {
        if (!body) {
            setStatus(Status::Failed);
            return;
        }
        // The target is the one taken at start, even if the view is resized while the image loads.
        m_load.watch(decodeInBackground(std::move(*body), m_decodeTarget, m_look.fit),
                     [this](const QImage &image) { decoded(image); });
    });
}

void NetworkImage::decoded(const QImage &image)
{
    if (image.isNull()) {
        setStatus(Status::Failed);
        return;
    }
    m_image = image;
    // Cleared, or paintEvent would reuse the previous image's pixmap when the rectangle stays the
    // same.
    m_fitted = QPixmap();
    // Cached under the key of the size it was decoded at.
    imageCache().insert(cacheKey(), new QImage(image), costOf(image));
    setStatus(Status::Ready);
}

void NetworkImage::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    if (status == Status::Loading) {
        if (!m_ring) {
            m_ring = new ProgressRing(m_look.ringDiameter, m_look.ringStroke,
                                      m_look.ringColor.isValid() ? m_look.ringColor : AppColors::primary, this);
            m_ring->setObjectName(QStringLiteral("imageLoading"));
            m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        placeRing();
        m_ring->show();
    } else if (m_ring) {
        m_ring->hide();
    }
    update();
    Q_EMIT statusChanged(status);
}

void NetworkImage::placeRing()
{
    if (!m_ring)
        return;
    const int d = m_look.ringDiameter;
    // With the default diameter of 18 in a 72×72 view the ring sits at (27, 27).
    m_ring->setGeometry((width() - d) / 2, (height() - d) / 2, d, d);
}

void NetworkImage::resizeEvent(QResizeEvent *) { placeRing(); }

void NetworkImage::setZoom(qreal scale, QPointF pan)
{
    m_scale = scale;
    m_pan = pan;
    update();
}

QRectF NetworkImage::fittedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF imageSize = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    const QSizeF box = size();
    const Qt::AspectRatioMode mode = m_look.fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    // Example: Contain of 800×600 in 72×72 draws 72×54 at (0, 9).
    const QSizeF drawn = imageSize.scaled(box, mode);
    return QRectF(QPointF((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2), drawn);
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_status == Status::Ready) {
        p.setClipRect(rect());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QRectF target = fittedRect();
        // Unzoomed: draws a pixmap scaled once to the target's device pixels, made again only when
        // the target or the pixel ratio changes.
        if (m_scale == 1.0 && m_pan.isNull()) {
            const qreal dpr = devicePixelRatioF();
            if (m_fitted.isNull() || m_fittedTarget != target || !qFuzzyCompare(m_fitted.devicePixelRatio(), dpr)) {
                // A 72×54 target at ratio 2 needs 144×108 pixels, and at least 1×1.
                const QSize pixels = (target.size() * dpr).toSize().expandedTo(QSize(1, 1));
                // No rescale when the image already has exactly that many pixels.
                m_fitted = QPixmap::fromImage(pixels == m_image.size()
                                                  ? m_image
                                                  : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                m_fitted.setDevicePixelRatio(dpr);
                m_fittedTarget = target;
            }
            p.drawPixmap(target, m_fitted, QRectF(QPointF(0, 0), QSizeF(m_fitted.size())));
            return;
        }
        const QPointF centre = QRectF(rect()).center();
        // Scales the fitted rectangle about the widget's centre, then shifts it by the pan: at
        // scale 2 in a 100×100 view, 100×50 at (0, 25) becomes 200×100 at (-50, 0).
        target = QRectF(centre + (target.topLeft() - centre) * m_scale, target.size() * m_scale).translated(m_pan);
        // Drawn from the full image on each paint, so a zoomed view keeps its detail.
        p.drawImage(target, m_image);
    } else if (m_status == Status::Failed) {
        const int s = m_look.errorIconSize;
        const QColor color = m_look.errorIconColor.isValid() ? m_look.errorIconColor : AppColors::white(0.38);
        Icons::paint(p, QRectF((width() - s) / 2.0, (height() - s) / 2.0, s, s), QStringLiteral("broken_image"), color);
    }
}
