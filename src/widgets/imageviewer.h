#pragma once
// The full-screen image viewer: a black page over the current one that pages through a list of
// image addresses (drag them sideways with the mouse, trackpad or touch, or press Left and
// Right; there are no paging buttons), zooms (wheel, pinch) and pans the shown image, counts
// "i/n" when there is more than one, and closes on its close button, a tap, or Escape.
//
// While it is shown it holds the keyboard as the dialogs do: Tab and Shift+Tab stay on its close
// button, Escape closes it wherever its focus is, no key or shortcut reaches the page behind, a
// focus put behind it comes back, and on closing the focus goes back to the control that had it
// when the viewer opened.
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class NetworkImage;
class QKeyEvent;
class QLabel;
class QToolButton;
class QVariantAnimation;

class ImageLightbox : public QWidget {
    Q_OBJECT
public:
    // How the viewer was opened, and so how it closes.
    enum class Host { RouterPage, Overlay, Window };

    static constexpr qreal minScale = 1.0;
    static constexpr qreal maxScale = 4.0;

    ImageLightbox(QStringList urls, int initialIndex, QWidget *parent = nullptr);
    ~ImageLightbox() override;

    const QStringList &urls() const { return m_urls; }
    int initialIndex() const { return m_initialIndex; }
    // The page shown.
    int index() const { return m_index; }
    // "2/5"; empty for a list of one address (no counter is shown then).
    QString counterText() const;
    QLabel *counter() const { return m_counter; }
    QToolButton *closeButton() const { return m_close; }
    NetworkImage *page(int i) const { return m_pages.value(i); }
    // The control that had the focus when the viewer opened (it gets it back on closing).
    QWidget *opener() const { return m_opener; }
    qreal scale() const { return m_scale; }
    QPointF pan() const { return m_pan; }
    Host host() const { return m_host; }
    void setHost(Host host) { m_host = host; }

    // Shows page i (out of range: nothing), sliding to it when animate is true. What a finished
    // drag and the Left and Right keys do; there is no control of its own for it.
    void goTo(int i, bool animate = true);
    // Zooms the shown image by factor about the point `at` (widget coordinates).
    void zoomBy(qreal factor, QPointF at);
    // Pops the viewer's page (or removes the overlay); a second call does nothing.
    void dismiss();

Q_SIGNALS:
    void indexChanged(int index);
    void dismissed();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool event(QEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Drag { None, Pending, Page, Pan };

    void layoutPages();
    void setIndex(int i);
    // Left and Right turn the page; true when `e` was one of them.
    bool pageKey(const QKeyEvent *e);
    void nameForAssistiveTechnology();
    void settle(qreal fromOffset);
    void applyZoom();
    QPointF clampPan(QPointF pan, qreal scale) const;
    bool holdsFocus() const;
    void focusChanged(QWidget *old, QWidget *now);
    void giveFocusBack();

    QStringList m_urls;
    int m_initialIndex;
    int m_index;
    QList<NetworkImage *> m_pages;
    QToolButton *m_close;
    QLabel *m_counter;
    QVariantAnimation *m_slide;
    Host m_host = Host::Overlay;
    bool m_dismissed = false;
    QPointer<QWidget> m_opener;
    bool m_openerHadRing = false;
    QMetaObject::Connection m_focusWatch;

    qreal m_offset = 0.0; // horizontal shift of the pages while dragging or sliding
    qreal m_scale = 1.0;  // zoom of the shown page
    QPointF m_pan;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    qreal m_pressOffset = 0.0;
    QPointF m_pressPan;
};

namespace imageviewer {

// Opens the viewer over the current page at startIndex. Nothing happens for an empty list or an
// index outside it. With the application's router running the viewer is pushed as a non-opaque
// page without a path; otherwise it lies over the window of `context` (or, with no context,
// opens as a full-screen window of its own). Returns at once.
void showImageLightbox(QWidget *context, QStringList urls, int startIndex = 0);

} // namespace imageviewer
