/*
 * Turns embedded SVG files into tinted pixmaps and icons. renderer parses each path once and keeps
 * the result for the process; a missing or invalid file is kept as a null renderer. tinted draws a
 * file and recolours every pixel it covers. iconsCachedTinted memoises those images by path,
 * device size, colour and pixel ratio. Icons::icon wraps a name in TintedIconEngine, which renders
 * on demand through the same cache; pixmap and paint use the cache directly; svg renders untinted
 * and is not cached.
 */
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
    // Failures are cached as null entries too, so a missing or unreadable path is looked up on
    // disk only once; later calls get nullptr straight from the cache.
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
    // An unknown file or an empty size still returns the transparent image made above, so callers
    // get something that draws nothing.
    if (!r || pixels.isEmpty())
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    r->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // SourceIn keeps the coverage already drawn and replaces the colour with the fill. Each
    // covered pixel becomes `color` at the drawing's coverage times the colour's alpha, so an SVG
    // of several colours comes out as a silhouette in one colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), color);
    p.end();
    return img;
}

// Tinted drawings by file, device-pixel size and colour: lists and grids paint the same few icons on
// every row of every frame, and an SVG render costs far more than a copy. The set of names, sizes
// and colours a window uses is small; the cache starts over should it ever grow past a few hundred.
struct IconsCacheKey {
    QString path;
    int width;
    int height;
    QRgb color;
    qreal dpr;
    bool operator==(const IconsCacheKey &o) const
    {
        // The integer and colour fields are compared first, and the path string last.
        return width == o.width && height == o.height && color == o.color && dpr == o.dpr && path == o.path;
    }
};

size_t qHash(const IconsCacheKey &k, size_t seed = 0) { return qHashMulti(seed, k.path, k.width, k.height, k.color, k.dpr); }

QPixmap iconsCachedTinted(const QString &path, const QSize &pixels, const QColor &color, qreal dpr)
{
    static QHash<IconsCacheKey, QPixmap> cache;
    static constexpr qsizetype iconsCacheLimit = 512;
    const IconsCacheKey key{path, pixels.width(), pixels.height(), color.rgba(), dpr};
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pm = QPixmap::fromImage(tinted(renderer(path), pixels, color));
    pm.setDevicePixelRatio(dpr);
    // When the cache is full, it is dropped whole rather than evicting single entries, and the
    // pixmap just made becomes the first entry of the new cache.
    if (cache.size() >= iconsCacheLimit)
        cache.clear();
    cache.insert(key, pm);
    return pm;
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
        // Qt asks for the logical size together with a scale. For example, 24 × 24 at scale 1.5
        // renders 36 × 36 device pixels tagged with ratio 1.5, which draws at 24 logical pixels.
        const QSize pixels(qRound(size.width() * scale), qRound(size.height() * scale));
        return iconsCachedTinted(assets::icon(m_name), pixels, colorFor(mode), scale);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // A valid requested size is accepted as it is. An invalid one reports the natural size
        // given at construction.
        return size.isValid() ? size : QSize(m_size, m_size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }

    QIconEngine *clone() const override { return new TintedIconEngine(m_name, m_color, m_size); }
    QString key() const override { return QStringLiteral("velgrun-tinted-svg"); }
    // An unknown name reports null, which makes QIcon::isNull true for that icon.
    bool isNull() override { return renderer(assets::icon(m_name)) == nullptr; }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        // Disabled keeps the channels and multiplies the existing alpha by 0.38: a colour at alpha
        // 1 draws at 0.38, one at 0.5 at 0.19. Every other mode uses the colour unchanged.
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
    // Rounds up so a fractional ratio never loses a device pixel. For example, 24 at 1.1 gives
    // ceil(26.4) = 27 pixels.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    return iconsCachedTinted(assets::icon(name), QSize(pixels, pixels), color, devicePixelRatio);
}

void Icons::paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const QString path = assets::icon(name);
    if (!renderer(path) || rect.isEmpty())
        return;
    // Reads the ratio of the device being painted on, or uses 1 when there is none. It renders at
    // the rect's size in device pixels and draws the whole pixmap into the rect, so the drawing is
    // not resampled.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(rect.width() * dpr)), int(std::ceil(rect.height() * dpr)));
    painter.drawPixmap(rect, iconsCachedTinted(path, pixels, color, dpr), QRectF(QPointF(0, 0), QSizeF(pixels)));
}

bool Icons::exists(const QString &name) { return renderer(assets::icon(name)) != nullptr; }

QSizeF Icons::svgSize(const QString &resourcePath)
{
    QSvgRenderer *r = renderer(resourcePath);
    if (!r)
        return {};
    const QRectF box = r->viewBoxF();
    // The viewBox gives the drawing's proportions; a file without one falls back to the renderer's
    // default size.
    return box.isEmpty() ? QSizeF(r->defaultSize()) : box.size();
}

QPixmap Icons::svg(const QString &resourcePath, int width, qreal devicePixelRatio)
{
    QSvgRenderer *r = renderer(resourcePath);
    const QSizeF natural = svgSize(resourcePath);
    if (!r || natural.isEmpty() || width <= 0)
        return {};
    // The height follows the aspect ratio. A 200 × 50 drawing at width 120 gets height 30, which
    // at ratio 2 becomes a 240 × 60 image. Each call renders afresh, without the tint cache.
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
