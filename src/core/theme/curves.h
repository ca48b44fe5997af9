#pragma once
// The easing curves of the client's animations, as cubic Bézier curves from (0,0) to (1,1).
#include <QEasingCurve>
#include <QPointF>

namespace curves {

inline QEasingCurve cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return c;
}

// Slow start and end.
inline QEasingCurve easeInOut() { return cubic(0.42, 0.0, 0.58, 1.0); }
// Fast start, slow end.
inline QEasingCurve easeOut() { return cubic(0.0, 0.0, 0.58, 1.0); }
// Slow start, fast end.
inline QEasingCurve easeIn() { return cubic(0.42, 0.0, 1.0, 1.0); }
// A stronger slow start and end.
inline QEasingCurve easeInOutCubic() { return cubic(0.645, 0.045, 0.355, 1.0); }

} // namespace curves
