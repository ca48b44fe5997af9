/*
 * A fixed-size square widget that repaints one named icon through Icons::paint whenever its name,
 * colour or rotation changes.
 */
#include "core/controls/iconview.h"

#include "core/theme/icons.h"

#include <QPainter>

IconView::IconView(const QString &name, const QColor &color, int size, QWidget *parent)
    : QWidget(parent), m_name(name), m_color(color), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::setIcon(const QString &name)
{
    m_name = name;
    update();
}

void IconView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void IconView::setRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotates about the centre by translating there, turning, then translating back. Skipped at
    // zero so the painter keeps its plain transform.
    if (m_rotation != 0.0) {
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.rotate(m_rotation);
        p.translate(-c);
    }
    Icons::paint(p, QRectF(rect()), m_name, m_color);
}
