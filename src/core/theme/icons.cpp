#include "core/theme/icons.h"

#include "core/theme/appcolors.h"
#include "core/theme/assets.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace {

// One renderer per file, kept for the process.
QSvgRenderer *renderer(const QString &path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        std::shared_ptr<QSvgRenderer> r;
        if (QFile::exists(path)) {
            r = std::make_shared<QSvgRenderer>(path);
            if (!r->isValid())
                r.reset();
        }
        it = cache.insert(path, r);
    }
    return it.value().get();
}

// The drawing in `color` on a transparent image of `pixels` device pixels.
QImage tinted(QSvgRenderer *r, const QSize &pixels, const QColor &color)
{
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (!r || pixels.isEmpty())
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    r->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), color);
    p.end();
    return img;
}

class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor color, int size) : m_name(std::move(name)), m_color(color), m_size(size) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        Icons::paint(*painter, rect, m_name, colorFor(mode));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels(qRound(size.width() * scale), qRound(size.height() * scale));
        QPixmap pm = QPixmap::fromImage(tinted(renderer(assets::icon(m_name)), pixels, colorFor(mode)));
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return size.isValid() ? size : QSize(m_size, m_size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }

    QIconEngine *clone() const override { return new TintedIconEngine(m_name, m_color, m_size); }
    QString key() const override { return QStringLiteral("velgrun-tinted-svg"); }
    bool isNull() override { return renderer(assets::icon(m_name)) == nullptr; }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode == QIcon::Disabled)
            return AppColors::withOpacity(m_color, m_color.alphaF() * 0.38);
        return m_color;
    }

    QString m_name;
    QColor m_color;
    int m_size;
};

} // namespace

QIcon Icons::icon(const QString &name, const QColor &color, int size)
{
    return QIcon(new TintedIconEngine(name, color, size));
}

QPixmap Icons::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    const int pixels = int(std::ceil(size * devicePixelRatio));
    QPixmap pm = QPixmap::fromImage(tinted(renderer(assets::icon(name)), QSize(pixels, pixels), color));
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

void Icons::paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    QSvgRenderer *r = renderer(assets::icon(name));
    if (!r || rect.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(rect.width() * dpr)), int(std::ceil(rect.height() * dpr)));
    QImage img = tinted(r, pixels, color);
    img.setDevicePixelRatio(dpr);
    painter.drawImage(rect, img);
}

bool Icons::exists(const QString &name) { return renderer(assets::icon(name)) != nullptr; }

QSizeF Icons::svgSize(const QString &resourcePath)
{
    QSvgRenderer *r = renderer(resourcePath);
    if (!r)
        return {};
    const QRectF box = r->viewBoxF();
    return box.isEmpty() ? QSizeF(r->defaultSize()) : box.size();
}

QPixmap Icons::svg(const QString &resourcePath, int width, qreal devicePixelRatio)
{
    QSvgRenderer *r = renderer(resourcePath);
    const QSizeF natural = svgSize(resourcePath);
    if (!r || natural.isEmpty() || width <= 0)
        return {};
    const qreal height = width * natural.height() / natural.width();
    const QSize pixels(int(std::ceil(width * devicePixelRatio)), int(std::ceil(height * devicePixelRatio)));
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    r->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    p.end();
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}
