#pragma once
// See-through colour tokens laid onto a known opaque ground once, so that views can paint them as
// opaque colours. An opaque fill is a plain copy of pixels; a see-through one reads, mixes and
// writes every pixel, which costs several times as much in a scrolling list. Painting the opaque
// result (with antialiasing, text or icons alike) gives the same pixels as painting the see-through
// colour over that ground.
#include <QColor>

namespace blend {

// `top` laid over `ground`, as an opaque colour. The ground's own alpha is ignored: it is the
// opaque colour already painted beneath.
inline QColor over(const QColor &top, const QColor &ground)
{
    const QRgb t = top.rgba();
    const QRgb g = ground.rgba();
    const int a = qAlpha(t);
    const auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
    return QColor(mix(qRed(t), qRed(g)), mix(qGreen(t), qGreen(g)), mix(qBlue(t), qBlue(g)));
}

} // namespace blend
