#include "app/startupreport.h"

#include "core/theme/assets.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QSslSocket>

namespace startupreport {
namespace {

QString joined(const QList<QByteArray> &names)
{
    QStringList out;
    for (const QByteArray &n : names)
        out << QString::fromLatin1(n);
    return out.join(QLatin1Char(','));
}

// How large an SVG icon comes out when asked for `pixels`, and whether anything was drawn.
QString svgIconDrawing(int pixels)
{
    const QIcon icon(assets::icon(QStringLiteral("check")));
    const QImage image = icon.pixmap(QSize(pixels, pixels), 1.0).toImage();
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = qAlpha(image.pixel(x, y)) > 0;
    return QStringLiteral("%1x%2 %3")
        .arg(image.width())
        .arg(image.height())
        .arg(inked ? QLatin1String("inked") : QLatin1String("blank"));
}

} // namespace

QStringList lines()
{
    QStringList out;
    out << QStringLiteral("tls-active ") + QSslSocket::activeBackend();
    out << QStringLiteral("tls-available ") + QSslSocket::availableBackends().join(QLatin1Char(','));
    out << QStringLiteral("tls-supported ")
            + (QSslSocket::supportsSsl() ? QStringLiteral("yes") : QStringLiteral("no"));
    out << QStringLiteral("image-formats ") + joined(QImageReader::supportedImageFormats());
    out << QStringLiteral("svg-icon ") + svgIconDrawing(128);
    QStringList sizes;
    for (const QSize &s : QGuiApplication::windowIcon().availableSizes())
        sizes << QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    out << QStringLiteral("window-icon ") + sizes.join(QLatin1Char(','));
    return out;
}

} // namespace startupreport
