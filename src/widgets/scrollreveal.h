#pragma once
// Brings a view into the view of the scroll area that holds it once the area has laid it out. A
// new or newly shown view finds its place over several turns of the event loop (its layout, the
// area's scroll range, a dialog growing around it), so the reveal holds while that settles: each
// change of the scroll range or of the view's geometry brings it back into view, until the user
// scrolls or a second has passed without such a change. A view taller than the area shows its
// start.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

class ScrollReveal : public QObject {
    Q_OBJECT
public:
    // The reveal of `area` (made on first use, owned by the area).
    static ScrollReveal *of(QScrollArea *area);

    // Reveals `view`, a view inside the area's widget, from the next turn of the event loop on; a
    // later call takes over from an earlier one.
    void reveal(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollReveal(QScrollArea *area);
    void apply();
    void stop();

    QScrollArea *m_area;
    QPointer<QWidget> m_view;
    QElapsedTimer m_clock;
    bool m_scrolling = false;
};
