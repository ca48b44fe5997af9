#pragma once
// Pull to refresh for a scrolling view, made for a mouse and a touchpad.
//
// PullToRefresh holds one QAbstractScrollArea (a QScrollArea, a list view, ...) and refreshes it
// when the user pulls past its top:
//   - a wheel or touchpad scroll up while the view is at its top: a gesture that starts at the
//     top pulls the indicator down; once it has been pulled `triggerDistance` pixels (a wheel
//     notch counts 40) the refresh runs. A touchpad gesture with phases refreshes when it ends
//     past the distance and springs back otherwise. A gesture that scrolled the view up to its
//     top does not pull until it pauses, and momentum never pulls.
//   - a mouse drag down that starts while the view is at its top, anywhere on the view's content:
//     the indicator follows the pointer and the refresh runs when the button is released past the
//     distance. Once the drag is recognised the press on the content is cancelled (the view under
//     the pointer sees a release outside itself), so it is not taken for a click.
// While the refresh handler's task runs, a spinning ring (accent on the surface colour unless
// other colours are set) stays at the top; when it ends the ring shrinks away. A pull while a
// refresh runs does nothing.
#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QTimer;
class QVariantAnimation;
class QWheelEvent;
class QMouseEvent;
class ProgressRingClock;

class PullToRefresh : public QWidget {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<>()>;

    // Takes over `area` and lays it out to fill the view.
    explicit PullToRefresh(QAbstractScrollArea *area, QWidget *parent = nullptr);
    ~PullToRefresh() override;

    QAbstractScrollArea *scrollArea() const { return m_area; }

    // What a refresh runs; the ring shows until its task ends. Failures of the task are the
    // handler's to report: one that escapes is dropped here.
    void setOnRefresh(Handler handler) { m_onRefresh = std::move(handler); }

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setStrokeWidth(qreal width);
    qreal strokeWidth() const { return m_stroke; }
    // How far a pull must go before it refreshes, in logical pixels (80 unless set).
    void setTriggerDistance(int pixels) { m_trigger = std::max(1, pixels); }
    int triggerDistance() const { return m_trigger; }

    bool isRefreshing() const { return m_refreshing; }
    // The current pull in logical pixels (0 at rest).
    qreal pullDistance() const { return m_pull; }
    // The ring is on screen (pulling, refreshing or shrinking away).
    bool isIndicatorShown() const;
    QWidget *indicator() const;

    // Runs a refresh as a completed pull does; nothing while one runs.
    void refresh();

Q_SIGNALS:
    void refreshStarted();
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    class Indicator;
    enum class Gesture { None, Wheel, Phased, Drag };

    bool atTop() const;
    bool handleWheel(QWheelEvent *event);
    bool handleMouse(QWidget *receiver, QMouseEvent *event);
    void gestureIdle();
    void endGesture(bool mayRefresh);
    void setPull(qreal pull);
    void springBack();
    void finishRefresh();
    void placeIndicator();
    static QCoro::Task<> runHandler(QPointer<PullToRefresh> self, Handler handler);

    QAbstractScrollArea *m_area;
    Indicator *m_indicator;
    Handler m_onRefresh;
    QColor m_color;
    QColor m_background;
    qreal m_stroke = 2.5;
    int m_trigger = 80;

    Gesture m_gesture = Gesture::None;
    bool m_gestureFromTop = false; // the gesture started with the view at its top
    qreal m_pull = 0.0;
    bool m_refreshing = false;
    QTimer *m_idle;                 // ends a wheel or touchpad gesture after a pause
    QVariantAnimation *m_settle;    // springs a short pull back
    QVariantAnimation *m_exit;      // shrinks the ring after a refresh

    // Mouse drag
    bool m_pressArmed = false;
    bool m_cancellingPress = false;
    QPointF m_pressGlobal;
    QPointer<QWidget> m_pressTarget;
    bool m_appFilter = false;
};
