#pragma once
// The embedded outline icon set, drawn in any colour at any size.
//
// Icons are named after their files in assets/icons ("search", "refresh", "inbox", ...). The set
// holds the outline style of each; "check_circle_filled" and "star_filled" are the solid forms.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

class Icons {
public:
    Icons() = delete;

    // The icon `name` tinted in `color`; it draws sharply at every size and pixel ratio, and `size`
    // is the size it reports as its natural one. The disabled mode is drawn at 38 % of the colour's
    // opacity. An unknown name gives an icon that draws nothing.
    static QIcon icon(const QString &name, const QColor &color, int size = 24);

    // The icon `name` as a pixmap of `size` logical pixels for the given device pixel ratio.
    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);

    // Draws the icon `name` tinted in `color` into `rect`.
    static void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);

    // Whether the set holds an icon of that name.
    static bool exists(const QString &name);

    // An embedded SVG (any resource path) rendered `width` logical pixels wide, its height following
    // the drawing's aspect ratio. A null pixmap when the file cannot be read.
    static QPixmap svg(const QString &resourcePath, int width, qreal devicePixelRatio = 1.0);
    // The natural size of an embedded SVG, or an empty size.
    static QSizeF svgSize(const QString &resourcePath);
};
