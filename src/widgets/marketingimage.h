#pragma once
// A picture of the public web site (an article cover, a client logo) from a network address:
// vector (SVG) or raster, fitted to cover or to be contained, with a loading placeholder (a ring)
// and, for raster images, a failure placeholder (an image icon). An SVG that fails keeps its
// loading placeholder. Only http and https addresses are fetched, without any token; any other
// address shows the failure placeholder (SVG: loading) with no request. Bodies and raster images
// have the limits of NetworkImage, and raster images decode on a worker thread.
#include "widgets/networkimage.h"

#include <QImage>
#include <QWidget>
#include <memory>

class QSvgRenderer;
class ProgressRing;

class MarketingImage : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    enum class Status { Idle, Loading, Ready, Failed };

    MarketingImage(const QString &url, Fit fit, QWidget *parent = nullptr);
    ~MarketingImage() override;

    // Rounds the corners of the picture and its placeholders.
    void setRadius(qreal radius);
    // The placeholders' fill; none: no fill (the tile shows through).
    void setPlaceholderFill(bool on);

    QString url() const { return m_url; }
    Fit fit() const { return m_fit; }
    Status status() const { return m_status; }
    bool isVector() const { return m_svg; }

    // The address names an SVG file: lower-cased, cut at the first "?", it ends with ".svg".
    static bool isSvg(const QString &url);

Q_SIGNALS:
    void statusChanged(MarketingImage::Status status);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void start();
    void finish(const QByteArray &bytes);
    void setStatus(Status status);
    QRectF fitted(const QSizeF &natural) const;

    QString m_url;
    Fit m_fit;
    bool m_svg;
    qreal m_radius = 0;
    bool m_fill = true;
    Status m_status = Status::Idle;
    QImage m_image;
    std::unique_ptr<QSvgRenderer> m_renderer;
    ImageLoad m_load{this};
    ProgressRing *m_ring = nullptr;
};
