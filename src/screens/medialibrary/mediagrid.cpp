#include "screens/medialibrary/mediagrid.h"

#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "core/theme/icons.h"
#include "widgets/imageviewer.h"
#include "widgets/networkimage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QHash>
#include <cmath>

namespace {

constexpr int mediaCardSide = 10;   // space inside the card under the preview
constexpr int mediaCardCopy = 24;   // the copy button's box
constexpr int mediaChipHeight = 16;

QFont mediaFont(const QFont &base, int px, QFont::Weight weight)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// Icons drawn once per name, size, colour and pixel ratio: a scrolling grid paints them on every card.
const QPixmap &mediaIcon(const QString &name, int size, const QColor &color, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(name).arg(size).arg(color.rgba()).arg(dpr);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, Icons::pixmap(name, color, size, dpr));
    return *it;
}

NetworkImage::Look mediaImageLook()
{
    NetworkImage::Look look;
    look.fit = NetworkImage::Fit::Cover;
    look.ringDiameter = 20;
    look.ringStroke = 2.0;
    look.errorIconSize = 28;
    look.errorIconColor = AppColors::white(0.54);
    look.decodeAtViewSize = true;
    return look;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// MediaCard

MediaCard::MediaCard(const MediaLibraryItem &item, OnCopy onCopy, QWidget *parent)
    : QWidget(parent), m_onCopy(std::move(onCopy))
{
    setObjectName(QStringLiteral("mediaCard"));
    setMouseTracking(true);
    // Every pixel is painted opaque: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setItem(item);
}

void MediaCard::setItem(const MediaLibraryItem &item)
{
    m_item = item;
    if (m_image) {
        delete m_image;
        m_image = nullptr;
    }
    if (m_item.isImage()) {
        m_image = new NetworkImage(m_item.url, mediaImageLook(), this);
        m_image->setObjectName(QStringLiteral("mediaImage"));
        m_image->setCursor(Qt::PointingHandCursor);
        m_image->installEventFilter(this);
        m_image->setGeometry(previewRect());
        m_image->show();
    }
    m_pressed = m_copyPressed = false;
    update();
}

void MediaCard::copy()
{
    if (m_onCopy)
        m_onCopy(m_item.url);
}

QRect MediaCard::previewRect() const { return QRect(1, 1, std::max(0, width() - 2), std::max(0, height() - infoHeight - 1)); }

QRect MediaCard::chipRect() const
{
    if (!m_item.category)
        return {};
    const QFontMetrics chipMetrics(mediaFont(font(), 9, QFont::Normal));
    const QFontMetrics sizeMetrics(mediaFont(font(), 10, QFont::Normal));
    const int rowTop = previewRect().bottom() + 1 + mediaCardSide + 16 + 6;
    const QString size = m_item.sizeLabel();
    // The chip yields its width first: the size label and the copy button keep theirs.
    const int room = width() - 2 * mediaCardSide - mediaCardCopy - 4
                     - (size.isEmpty() ? 0 : sizeMetrics.horizontalAdvance(size) + 6) - 6;
    const int natural = chipMetrics.horizontalAdvance(*m_item.category) + 14;
    return QRect(mediaCardSide, rowTop + (mediaCardCopy - mediaChipHeight) / 2, std::max(0, std::min(natural, room)),
                 mediaChipHeight);
}

QRect MediaCard::copyRect() const
{
    const int rowTop = previewRect().bottom() + 1 + mediaCardSide + 16 + 6;
    return QRect(width() - mediaCardSide - mediaCardCopy + 4, rowTop, mediaCardCopy, mediaCardCopy);
}

void MediaCard::place()
{
    if (m_image)
        m_image->setGeometry(previewRect());
}

void MediaCard::mousePressEvent(QMouseEvent *e)
{
    m_copyPressed = e->button() == Qt::LeftButton && copyRect().contains(e->position().toPoint());
}

void MediaCard::mouseReleaseEvent(QMouseEvent *e)
{
    const bool tap = m_copyPressed && e->button() == Qt::LeftButton && copyRect().contains(e->position().toPoint());
    m_copyPressed = false;
    if (tap)
        copy();
}

void MediaCard::mouseMoveEvent(QMouseEvent *e)
{
    const bool over = copyRect().contains(e->position().toPoint());
    if (over != m_copyHover) {
        m_copyHover = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update(copyRect());
    }
}

void MediaCard::leaveEvent(QEvent *)
{
    if (m_copyHover) {
        m_copyHover = false;
        unsetCursor();
        update(copyRect());
    }
}

void MediaCard::resizeEvent(QResizeEvent *) { place(); }

void MediaCard::openImage()
{
    if (m_item.isImage())
        showImageLightbox(this, QStringList{m_item.url}, 0);
}

bool MediaCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            m_pressed = me->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            const bool tap = m_pressed && me->button() == Qt::LeftButton && m_image->rect().contains(me->position().toPoint());
            m_pressed = false;
            if (tap)
                openImage();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MediaCard::paintEvent(QPaintEvent *)
{
    // The card is opaque: the see-through tokens are laid onto its surface once and drawn opaque
    // (the outline lies on the surface too: the preview starts one pixel in).
    QPainter p(this);
    const QColor surface = AppColors::surface;
    const QColor dim = blend::over(AppColors::white(0.54), surface);
    const QRect preview = previewRect();
    p.fillRect(rect(), surface);
    p.fillRect(preview, AppColors::surfaceHover);
    const qreal dpr = devicePixelRatioF();
    if (!m_image) {
        const int s = 30;
        p.drawPixmap(QPointF(preview.center().x() + 1 - s / 2.0, preview.center().y() + 1 - s / 2.0),
                     mediaIcon(QStringLiteral("insert_drive_file"), s,
                               blend::over(AppColors::white(0.54), AppColors::surfaceHover), dpr));
    }

    const int textLeft = mediaCardSide;
    const int textWidth = std::max(0, width() - 2 * mediaCardSide);
    const int nameTop = preview.bottom() + 1 + mediaCardSide;
    const QFont nameFont = mediaFont(font(), 12, QFont::DemiBold);
    p.setFont(nameFont);
    p.setPen(AppColors::white());
    const QString name = QFontMetrics(nameFont).elidedText(m_item.name, Qt::ElideRight, textWidth);
    p.drawText(QRect(textLeft, nameTop, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);

    const int rowTop = nameTop + 16 + 6;
    int x = textLeft;
    if (m_item.category) {
        const QRect chip = chipRect();
        const QColor chipFill = blend::over(AppColors::withOpacity(AppColors::primary, 0.12), surface);
        p.fillRect(chip, chipFill);
        const QFont chipFont = mediaFont(font(), 9, QFont::Normal);
        p.setFont(chipFont);
        p.setPen(blend::over(AppColors::primaryLight, chipFill));
        const QRect inner = chip.adjusted(6, 0, -6, 0);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(chipFont).elidedText(*m_item.category, Qt::ElideRight, std::max(0, inner.width())));
        x = chip.right() + 1 + 6;
    }
    const QString size = m_item.sizeLabel();
    if (!size.isEmpty()) {
        p.setFont(mediaFont(font(), 10, QFont::Normal));
        p.setPen(dim);
        p.drawText(QRect(x, rowTop, std::max(0, copyRect().x() - x), mediaCardCopy),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, size);
    }
    const QRect copyBox = copyRect();
    const QColor copyGround = m_copyHover ? AppColors::surfaceHover : surface;
    if (m_copyHover)
        p.fillRect(copyBox, copyGround);
    p.drawPixmap(QPointF(copyBox.left() + (copyBox.width() - 14) / 2.0, copyBox.top() + (copyBox.height() - 14) / 2.0),
                 mediaIcon(QStringLiteral("content_copy"), 14, blend::over(AppColors::white(0.54), copyGround), dpr));

    // The outline over everything, the image's edge included.
    const QColor border = blend::over(AppColors::border, surface);
    p.fillRect(QRect(0, 0, width(), 1), border);
    p.fillRect(QRect(0, height() - 1, width(), 1), border);
    p.fillRect(QRect(0, 1, 1, height() - 2), border);
    p.fillRect(QRect(width() - 1, 1, 1, height() - 2), border);
}

// ---------------------------------------------------------------------------------------------
// MediaGrid

MediaGrid::MediaGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("mediaGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(40);
}

int MediaGrid::columnsFor(int width)
{
    if (width <= 0)
        return 1;
    return std::max(1, (width + 231) / 232);
}

int MediaGrid::availableWidth() const { return std::max(0, viewport()->width() - 2 * padding); }

int MediaGrid::columns() const { return columnsFor(availableWidth()); }

QRect MediaGrid::cellRect(int index) const
{
    const int n = columns();
    const double avail = availableWidth();
    const double cardW = std::max(0.0, (avail - (n - 1) * gap) / n);
    const int cardH = int(std::lround(cardW / ratio));
    const int row = index / n;
    const int col = index % n;
    const int left = padding + int(std::lround(col * (cardW + gap)));
    const int right = padding + int(std::lround(col * (cardW + gap) + cardW));
    return QRect(left, padding + row * (cardH + gap), std::max(0, right - left), cardH);
}

int MediaGrid::contentHeight() const
{
    if (m_items.isEmpty())
        return 0;
    const QRect last = cellRect(int(m_items.size()) - 1);
    return last.bottom() + 1 + footer;
}

QList<int> MediaGrid::cardIndexes() const
{
    QList<int> out = m_cards.keys();
    std::sort(out.begin(), out.end());
    return out;
}

void MediaGrid::setItems(MediaLibraryItemList items)
{
    if (items == m_items)
        return; // a reload with the same answer keeps the cards and the scroll position
    for (MediaCard *c : std::as_const(m_cards))
        delete c;
    m_cards.clear();
    qDeleteAll(m_spare);
    m_spare.clear();
    m_items = std::move(items);
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    updateWindow();
}

void MediaGrid::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void MediaGrid::updateWindow()
{
    const int scroll = verticalScrollBar()->value();
    const int viewH = viewport()->height();
    // Half a view above and below counts as near: those cards start loading before they scroll in.
    const int margin = std::max(200, viewH / 2);
    const int top = scroll - margin;
    const int bottom = scroll + viewH + margin;

    int first = 0;
    int last = -1;
    if (!m_items.isEmpty() && viewport()->width() > 0 && viewH > 0) {
        const int n = columns();
        const QRect cell0 = cellRect(0);
        const int pitch = std::max(1, cell0.height() + gap);
        const int rows = (int(m_items.size()) + n - 1) / n;
        const int firstRow = std::clamp((top - padding) / pitch - (top < padding ? 1 : 0), 0, rows - 1);
        const int lastRow = std::clamp((bottom - padding) / pitch, 0, rows - 1);
        first = firstRow * n;
        last = std::min(int(m_items.size()) - 1, (lastRow + 1) * n - 1);
        // Rows wholly outside the window are dropped below.
    }

    for (auto it = m_cards.begin(); it != m_cards.end();) {
        const int i = it.key();
        const QRect cell = cellRect(i).translated(0, -scroll);
        if (i < first || i > last || cell.bottom() < -margin || cell.top() > viewH + margin) {
            it.value()->hide();
            m_spare.append(it.value());
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        const QRect cell = cellRect(i).translated(0, -scroll);
        if (cell.bottom() < -margin || cell.top() > viewH + margin)
            continue;
        MediaCard *card = m_cards.value(i);
        if (!card) {
            if (!m_spare.isEmpty()) {
                card = m_spare.takeLast();
                card->setGeometry(cell);
                card->setItem(m_items[i]);
            } else {
                MediaCard::OnCopy onCopy = m_onCopy;
                card = new MediaCard(m_items[i], std::move(onCopy), viewport());
                card->setGeometry(cell);
            }
            m_cards.insert(i, card);
            card->show();
        } else {
            card->setGeometry(cell);
        }
    }
}

void MediaGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
    updateWindow();
}

void MediaGrid::scrollContentsBy(int, int) { updateWindow(); }

void MediaGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), AppColors::background);
}
