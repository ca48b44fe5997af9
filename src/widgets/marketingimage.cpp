/*
 * Shows a picture fetched from a web address, drawn either from SVG through a vector renderer or
 * decoded as a raster image, with a ring while loading and an icon once a raster load fails.
 * Loading starts on the first show: start() fetches through ImageLoad, and finish() either builds
 * the renderer or hands the bytes to a background decode. setStatus() is where the status, the
 * ring and the repaint change together. Raster images go through NetworkImage's shared cache, so a
 * view built after one already loaded starts Ready in its constructor.
 */
#include "widgets/marketingimage.h"

#include "core/controls/progressring.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/networkimage.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {
// Side in logical pixels of the loading ring, kept centred by setStatus and resizeEvent.
constexpr int marketingRingSize = 20;
constexpr int marketingFailIcon = 24;
} // namespace

MarketingImage::MarketingImage(const QString &url, Fit fit, QWidget *parent)
    : QWidget(parent), m_url(url), m_fit(fit), m_svg(isSvg(url))
{
    // Not opaque: with rounded corners, or with the placeholder fill off, what lies under the
    // widget shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (!m_svg) {
        // Only raster images are cached; a hit leaves the status Ready, so showEvent never
        // fetches.
        if (auto cached = NetworkImage::cachedImage(m_url)) {
            m_image = *cached;
            m_status = Status::Ready;
        }
    }
}

// Out of line: the renderer's type is complete only here.
MarketingImage::~MarketingImage() = default;

bool MarketingImage::isSvg(const QString &url)
{
    QString s = url.toLower();
    const qsizetype q = s.indexOf(u'?');
    if (q >= 0)
        s.truncate(q);
    return s.endsWith(QLatin1String(".svg"));
}

void MarketingImage::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void MarketingImage::setPlaceholderFill(bool on)
{
    m_fill = on;
    update();
}

void MarketingImage::showEvent(QShowEvent *)
{
    // Only the first show starts a load; later shows, and a view filled from the cache, do
    // nothing.
    if (m_status == Status::Idle)
        start();
}

void MarketingImage::start()
{
    // Without the services object there is no network access manager to fetch with.
    if (!NetworkImage::isNetworkAddress(m_url) || !Services::hasInstance()) {
        // No request for an address that is not a web address.
        setStatus(m_svg ? Status::Loading : Status::Failed);
        return;
    }
    setStatus(Status::Loading);
    // A failed transfer arrives as an empty body, which finish treats like no bytes at all.
    m_load.fetch(NetworkImage::requestFor(m_url),
                 [this](std::optional<QByteArray> body) { finish(body.value_or(QByteArray())); });
}

void MarketingImage::finish(const QByteArray &bytes)
{
    if (m_svg) {
        // The renderer is kept only once it holds valid SVG, so a set m_renderer always means a
        // drawable picture.
        auto renderer = std::make_unique<QSvgRenderer>();
        if (!bytes.isEmpty() && renderer->load(bytes) && renderer->isValid()) {
            m_renderer = std::move(renderer);
            setStatus(Status::Ready);
        }
        // A vector image that failed keeps its loading placeholder.
        return;
    }
    if (bytes.isEmpty()) {
        setStatus(Status::Failed);
        return;
    }
    // Decoded on a worker thread, at full size (it is shared through the cache with the other
    // views of the address).
    m_load.watch(NetworkImage::decodeInBackground(bytes, QSize(), NetworkImage::Fit::Contain), [this](const QImage &image) {
        if (image.isNull()) {
            setStatus(Status::Failed);
            return;
        }
        m_image = image;
        // Cached at full size under the bare address, the key the constructor looks up.
        NetworkImage::cacheImage(m_url, image);
        setStatus(Status::Ready);
    });
}

void MarketingImage::setStatus(Status status)
{
    // Repeated statuses are ignored, so statusChanged fires once per change.
    if (m_status == status)
        return;
    m_status = status;
    if (status == Status::Loading) {
        if (!m_ring) {
            // Made on the first Loading and reused afterwards; it lets mouse events through to the
            // widget.
            m_ring = new ProgressRing(marketingRingSize, 2.0, AppColors::primary, this);
            m_ring->setObjectName(QStringLiteral("imageLoading"));
            m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Centred: in a 100×60 widget the ring sits at (40, 20).
        m_ring->setGeometry((width() - marketingRingSize) / 2, (height() - marketingRingSize) / 2, marketingRingSize,
                            marketingRingSize);
        m_ring->show();
    } else if (m_ring) {
        m_ring->hide();
    }
    update();
    Q_EMIT statusChanged(status);
}

void MarketingImage::resizeEvent(QResizeEvent *)
{
    if (m_ring)
        m_ring->move((width() - marketingRingSize) / 2, (height() - marketingRingSize) / 2);
}

QRectF MarketingImage::fitted(const QSizeF &natural) const
{
    // Without a natural size the picture is stretched over the whole widget.
    if (natural.isEmpty())
        return QRectF(rect());
    // Cover of a 400×200 picture in a 100×100 widget gives 200×100 at (-50, 0), cut by the clip;
    // Contain gives 100×50 at (0, 25).
    const QSizeF drawn = natural.scaled(QSizeF(size()), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                             : Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

void MarketingImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip rounds the picture and the placeholders alike; without a radius it still cuts a
    // cover-fitted picture at the edges.
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    } else {
        p.setClipRect(rect());
    }
    if (m_status == Status::Ready) {
        if (m_renderer)
            m_renderer->render(&p, fitted(m_renderer->defaultSize()));
        else
            p.drawImage(fitted(QSizeF(m_image.size()) / m_image.devicePixelRatio()), m_image);
        return;
    }
    // Idle, Loading and Failed all get the fill; the ring is a child widget and draws itself on
    // top.
    if (m_fill)
        p.fillRect(rect(), AppColors::inputFill);
    if (m_status == Status::Failed) {
        const int s = marketingFailIcon;
        Icons::paint(p, QRectF((width() - s) / 2.0, (height() - s) / 2.0, s, s), QStringLiteral("image"),
                     AppColors::white(0.54));
    }
}
