#include "widgets/imageviewer.h"

#include "core/controls/focusring.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/state.h"
#include "widgets/networkimage.h"
#include "widgets/pageback.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr int slideMs = 250;
constexpr int barMargin = 8;
// A drag further than this share of the width turns the page.
constexpr qreal turnShare = 0.15;
// Past the first and the last page a drag moves the pages only this much.
constexpr qreal edgeResistance = 0.3;

} // namespace

ImageLightbox::ImageLightbox(QStringList urls, int initialIndex, QWidget *parent)
    : QWidget(parent), m_urls(std::move(urls)), m_initialIndex(initialIndex),
      m_index(std::clamp(initialIndex, 0, std::max(0, int(m_urls.size()) - 1)))
{
    setObjectName(QStringLiteral("imageLightbox"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents, false);

    NetworkImage::Look look;
    look.fit = NetworkImage::Fit::Contain;
    look.ringDiameter = 36;
    look.ringStroke = 3.0;
    look.ringColor = Qt::white;
    look.errorIconSize = 48;
    look.errorIconColor = AppColors::white(0.38);
    // Decoded for the page's size at the deepest zoom, never larger than the image.
    look.decodeAtViewSize = true;
    look.decodeZoom = maxScale;
    for (const QString &url : std::as_const(m_urls)) {
        auto *page = new NetworkImage(url, look, this);
        page->setObjectName(QStringLiteral("lightboxPage"));
        page->setAttribute(Qt::WA_TransparentForMouseEvents);
        page->hide();
        m_pages.append(page);
    }

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("lightboxClose"));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), Qt::white, 24));
    m_close->setIconSize(QSize(24, 24));
    m_close->setFixedSize(44, 44);
    m_close->setCursor(Qt::PointingHandCursor);
    // The one Tab stop of the viewer: Tab and Shift+Tab land on it and stay there.
    m_close->setFocusPolicy(Qt::TabFocus);
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"
                                          "QToolButton:hover { background: rgba(255, 255, 255, 0.12); }"));
    connect(m_close, &QToolButton::clicked, this, &ImageLightbox::dismiss);
    m_close->installEventFilter(this);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &ImageLightbox::focusChanged);
    // The back keys of a page close the viewer, not the page it is shown over.
    pageback::install(this, [this] { dismiss(); });

    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("lightboxCounter"));
    QFont f;
    f.setPixelSize(13);
    m_counter->setFont(f);
    m_counter->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.7))));
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_counter->setVisible(m_urls.size() > 1);
    m_counter->setText(counterText());
    nameForAssistiveTechnology();

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toReal();
        layoutPages();
    });
}

ImageLightbox::~ImageLightbox()
{
    // The focus leaves the viewer while it is destroyed: that is no longer its business.
    disconnect(m_focusWatch);
}

QString ImageLightbox::counterText() const
{
    if (m_urls.size() <= 1)
        return {};
    return QStringLiteral("%1/%2").arg(m_index + 1).arg(m_urls.size());
}

void ImageLightbox::nameForAssistiveTechnology()
{
    setAccessibleName(m_urls.size() > 1 ? QStringLiteral("Image %1 of %2").arg(m_index + 1).arg(m_urls.size())
                                        : QStringLiteral("Image"));
}

void ImageLightbox::setIndex(int i)
{
    if (i == m_index)
        return;
    m_index = i;
    m_scale = 1.0;
    m_pan = {};
    for (NetworkImage *page : std::as_const(m_pages))
        page->setZoom(1.0, {});
    m_counter->setText(counterText());
    m_counter->adjustSize();
    nameForAssistiveTechnology();
    Q_EMIT indexChanged(i);
}

void ImageLightbox::goTo(int i, bool animate)
{
    if (i < 0 || i >= m_urls.size())
        return;
    const qreal w = width();
    // Keep the pages where they are on screen while the index moves under them.
    const qreal from = m_offset + (i - m_index) * w;
    setIndex(i);
    if (animate && isVisible()) {
        settle(from);
    } else {
        m_slide->stop();
        m_offset = 0.0;
        layoutPages();
    }
}

void ImageLightbox::settle(qreal fromOffset)
{
    m_slide->stop();
    m_offset = fromOffset;
    layoutPages();
    if (std::abs(fromOffset) < 0.5) {
        m_offset = 0.0;
        layoutPages();
        return;
    }
    m_slide->setStartValue(fromOffset);
    m_slide->setEndValue(0.0);
    m_slide->start();
}

void ImageLightbox::layoutPages()
{
    const int w = width();
    const int h = height();
    for (int i = 0; i < m_pages.size(); ++i) {
        NetworkImage *page = m_pages[i];
        const int distance = i - m_index;
        // The shown page and its neighbours are laid out (and so start loading).
        if (std::abs(distance) > 1) {
            page->hide();
            continue;
        }
        page->setGeometry(int(std::lround(distance * w + m_offset)), 0, w, h);
        page->show();
        page->lower();
    }
    m_close->move(barMargin, barMargin);
    m_counter->adjustSize();
    m_counter->move(w - barMargin - 8 - m_counter->width(), barMargin + (44 - m_counter->height()) / 2);
    m_close->raise();
    m_counter->raise();
}

void ImageLightbox::resizeEvent(QResizeEvent *)
{
    m_slide->stop();
    m_offset = 0.0;
    m_pan = clampPan(m_pan, m_scale);
    applyZoom();
    layoutPages();
}

void ImageLightbox::showEvent(QShowEvent *)
{
    layoutPages();
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus)) {
        m_opener = focus;
        m_openerHadRing = FocusRing::target() == focus;
    }
    setFocus(Qt::OtherFocusReason);
}

bool ImageLightbox::holdsFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void ImageLightbox::focusChanged(QWidget *, QWidget *now)
{
    // A focus put on the page behind (by a reload, a timer, a click that slipped through) comes
    // back on the next turn, as long as the viewer is shown in that window.
    if (!now || m_dismissed || !isVisible() || now == this || isAncestorOf(now) || now->window() != window())
        return;
    const QPointer<ImageLightbox> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && !self->m_dismissed && self->isVisible() && !self->holdsFocus())
                self->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

bool ImageLightbox::focusNextPrevChild(bool next)
{
    // Tab never leaves the viewer: the close button is its only stop.
    m_close->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ImageLightbox::giveFocusBack()
{
    QWidget *back = m_opener;
    m_opener = nullptr;
    if (!holdsFocus())
        return;
    // Before the viewer hides: Qt would otherwise hand the focus on as if by Tab, to whatever
    // follows in the window (a sidebar entry, with its outline).
    if (back && back->isVisible() && back->isEnabled() && back->window() == window() &&
        back->focusPolicy() != Qt::NoFocus) {
        back->setFocus(m_openerHadRing ? Qt::TabFocusReason : Qt::OtherFocusReason);
        return;
    }
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
}

void ImageLightbox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

QPointF ImageLightbox::clampPan(QPointF pan, qreal scale) const
{
    NetworkImage *page = m_pages.value(m_index);
    if (!page)
        return {};
    const QRectF fitted = page->fittedRect();
    const qreal spareX = std::max(0.0, (fitted.width() * scale - width()) / 2.0);
    const qreal spareY = std::max(0.0, (fitted.height() * scale - height()) / 2.0);
    return {std::clamp(pan.x(), -spareX, spareX), std::clamp(pan.y(), -spareY, spareY)};
}

void ImageLightbox::applyZoom()
{
    if (NetworkImage *page = m_pages.value(m_index))
        page->setZoom(m_scale, m_pan);
}

void ImageLightbox::zoomBy(qreal factor, QPointF at)
{
    if (m_pages.isEmpty() || factor <= 0.0)
        return;
    const qreal next = std::clamp(m_scale * factor, minScale, maxScale);
    if (qFuzzyCompare(next, m_scale))
        return;
    // Keep the point under `at` where it is.
    const QPointF c = at - QRectF(rect()).center();
    QPointF pan = c - (c - m_pan) * (next / m_scale);
    m_scale = next;
    m_pan = qFuzzyCompare(next, minScale) ? QPointF() : clampPan(pan, next);
    applyZoom();
}

void ImageLightbox::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_slide->stop();
    giveFocusBack();
    Q_EMIT dismissed();
    switch (m_host) {
    case Host::RouterPage: {
        if (!Services::hasInstance())
            return;
        Router &router = router::appRouter();
        if (router.currentPage() == this && router.canPop())
            router.pop();
        return;
    }
    case Host::Overlay:
        hide();
        deleteLater();
        return;
    case Host::Window:
        close();
        return;
    }
}

void ImageLightbox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_slide->stop();
    m_drag = Drag::Pending;
    m_pressPos = e->position();
    m_pressOffset = m_offset;
    m_pressPan = m_pan;
}

void ImageLightbox::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None)
        return;
    const QPointF delta = e->position() - m_pressPos;
    if (m_drag == Drag::Pending) {
        if (delta.manhattanLength() < QApplication::styleHints()->startDragDistance())
            return;
        m_drag = m_scale > minScale ? Drag::Pan : Drag::Page;
    }
    if (m_drag == Drag::Pan) {
        m_pan = clampPan(m_pressPan + delta, m_scale);
        applyZoom();
        return;
    }
    qreal offset = m_pressOffset + delta.x();
    const bool pastStart = m_index == 0 && offset > 0;
    const bool pastEnd = m_index == m_urls.size() - 1 && offset < 0;
    if (pastStart || pastEnd)
        offset *= edgeResistance;
    m_offset = offset;
    layoutPages();
}

void ImageLightbox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::Pending) {
        dismiss(); // a tap anywhere on the page
        return;
    }
    if (drag != Drag::Page)
        return;
    const qreal threshold = width() * turnShare;
    if (m_offset < -threshold && m_index < m_urls.size() - 1)
        goTo(m_index + 1);
    else if (m_offset > threshold && m_index > 0)
        goTo(m_index - 1);
    else
        settle(m_offset);
}

void ImageLightbox::wheelEvent(QWheelEvent *e)
{
    const qreal steps = e->angleDelta().y() / 120.0;
    if (steps != 0.0)
        zoomBy(std::pow(1.2, steps), e->position());
    e->accept();
}

bool ImageLightbox::pageKey(const QKeyEvent *e)
{
    if (e->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Left:
        goTo(m_index - 1);
        return true;
    case Qt::Key_Right:
        goTo(m_index + 1);
        return true;
    default:
        return false;
    }
}

void ImageLightbox::keyPressEvent(QKeyEvent *e)
{
    // Escape is the back step of the page; Left and Right turn the pages as a drag does.
    if (e->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    (void)pageKey(e);
    // Every other key stops here: none goes on to the page behind.
    e->accept();
}

bool ImageLightbox::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // While the viewer holds the keyboard, no shortcut of the window behind takes a key: the
        // keys come here (Escape closes) or go nowhere.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            zoomBy(1.0 + g->value(), g->position());
            return true;
        }
    }
    return QWidget::event(e);
}

bool ImageLightbox::eventFilter(QObject *watched, QEvent *event)
{
    // The close button would take the arrows to move the focus (which stays on it): they turn
    // the pages there too.
    if (watched == m_close && event->type() == QEvent::KeyPress && pageKey(static_cast<QKeyEvent *>(event)))
        return true;
    // As an overlay the viewer follows the size of its window and stays above views added to
    // the window after it opened.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && !m_dismissed)
        raise();
    return QWidget::eventFilter(watched, event);
}

namespace {

bool routerRunning()
{
    if (!Services::hasInstance())
        return false;
    state::Container &c = Services::instance().container();
    return c.hasEntry(&routerProvider) && router::appRouter().isStarted();
}

} // namespace

void imageviewer::showImageLightbox(QWidget *context, QStringList urls, int startIndex)
{
    if (urls.isEmpty() || startIndex < 0 || startIndex >= urls.size())
        return;
    if (routerRunning()) {
        auto *box = new ImageLightbox(std::move(urls), startIndex);
        box->setHost(ImageLightbox::Host::RouterPage);
        async::spawn([box]() -> QCoro::Task<> { co_await router::appRouter().push(box, PushOptions{.opaque = false}); });
        return;
    }
    QWidget *window = context ? context->window() : nullptr;
    if (window) {
        auto *box = new ImageLightbox(std::move(urls), startIndex, window);
        box->setHost(ImageLightbox::Host::Overlay);
        window->installEventFilter(box);
        box->setGeometry(window->rect());
        box->show();
        box->raise();
        return;
    }
    auto *box = new ImageLightbox(std::move(urls), startIndex);
    box->setHost(ImageLightbox::Host::Window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->showFullScreen();
}
