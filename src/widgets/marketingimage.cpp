#include "widgets/marketingimage.h"

#include "core/controls/progressring.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/networkimage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {
constexpr qint64 marketingImageMaxBytes = 16LL * 1024 * 1024;
constexpr int marketingRingSize = 20;
constexpr int marketingFailIcon = 24;
} // namespace

MarketingImage::MarketingImage(const QString &url, Fit fit, QWidget *parent)
    : QWidget(parent), m_url(url), m_fit(fit), m_svg(isSvg(url))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (!m_svg) {
        if (auto cached = NetworkImage::cachedImage(m_url)) {
            m_image = *cached;
            m_status = Status::Ready;
        }
    }
}

MarketingImage::~MarketingImage()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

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
    if (m_status == Status::Idle)
        start();
}

void MarketingImage::start()
{
    if (!NetworkImage::isNetworkAddress(m_url) || !Services::hasInstance()) {
        // No request for an address that is not a web address.
        setStatus(m_svg ? Status::Loading : Status::Failed);
        return;
    }
    setStatus(Status::Loading);
    QNetworkReply *reply = Services::instance().network().get(NetworkImage::requestFor(m_url));
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > marketingImageMaxBytes || total > marketingImageMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void MarketingImage::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (m_svg) {
        auto renderer = std::make_unique<QSvgRenderer>();
        if (!bytes.isEmpty() && renderer->load(bytes) && renderer->isValid()) {
            m_renderer = std::move(renderer);
            setStatus(Status::Ready);
        }
        // A vector image that failed keeps its loading placeholder.
        return;
    }
    const QImage image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    if (image.isNull()) {
        setStatus(Status::Failed);
        return;
    }
    m_image = image;
    NetworkImage::cacheImage(m_url, image);
    setStatus(Status::Ready);
}

void MarketingImage::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    if (status == Status::Loading) {
        if (!m_ring) {
            m_ring = new ProgressRing(marketingRingSize, 2.0, AppColors::primary, this);
            m_ring->setObjectName(QStringLiteral("imageLoading"));
            m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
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
    if (natural.isEmpty())
        return QRectF(rect());
    const QSizeF drawn = natural.scaled(QSizeF(size()), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                             : Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

void MarketingImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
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
    if (m_fill)
        p.fillRect(rect(), AppColors::inputFill);
    if (m_status == Status::Failed) {
        const int s = marketingFailIcon;
        Icons::paint(p, QRectF((width() - s) / 2.0, (height() - s) / 2.0, s, s), QStringLiteral("image"),
                     AppColors::white(0.54));
    }
}
