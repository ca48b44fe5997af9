/*
 * Builds the shared pieces of the public pages: text tones, plain-text labels with pixel-sized
 * fonts, a bordered tag chip sized from its text, and a rounded card whose fill and border are
 * read through callbacks at each paint. MkCard acts as a button only after setOnTap installs an
 * action. Until then hitButton refuses presses so they reach what lies beneath, and the click
 * handler does nothing. With an action, a click emits tapped and then runs a copy of the action.
 * solid wraps a colour getter into the card's brush callback, and openUrl hands an address to the
 * platform opener.
 */
#include "screens/marketing/marketingparts.h"

#include "core/controls/focusring.h"
#include "core/theme/appcolors.h"
#include "platform/urlopener.h"

#include <QPainter>
#include <QPainterPath>

namespace marketing {

QColor lightText() { return QColor(255, 255, 255); }
QColor softText() { return AppColors::argb(0x9EFFFFFFu); }
QColor mutedText() { return AppColors::argb(0x8AFFFFFFu); }

QLabel *mkLabel(const QString &text, const QColor &color, qreal px, int weight, QWidget *parent, qreal spacing)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    // Rounds the fractional size to whole pixels and keeps it at least 1, since a pixel size must
    // be positive: 12.5 becomes 13 (lround rounds halves away from zero), and 0.3 becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(QFont::Weight(weight));
    // 100 percent is normal spacing, so only other values touch the font.
    if (spacing != 100)
        f.setLetterSpacing(QFont::PercentageSpacing, spacing);
    l->setFont(f);
    QPalette pal = l->palette();
    // QLabel draws its text in the WindowText role, so setting that one colour is enough to tint
    // the label.
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QLabel *mkWrapLabel(const QString &text, const QColor &color, qreal px, int weight, QWidget *parent)
{
    QLabel *l = mkLabel(text, color, px, weight, parent);
    l->setWordWrap(true);
    return l;
}

TagChip::TagChip(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QString());
}

QFont TagChip::chipFont() const
{
    QFont f = font();
    f.setPixelSize(11); // 11.5 px: Qt takes whole pixel sizes
    f.setWeight(QFont::Medium);
    return f;
}

QSize TagChip::sizeHint() const
{
    const QFontMetrics fm(chipFont());
    // Pads the text by 10 pixels on each side and 5 above and below: text 40 pixels wide with a
    // 14-pixel line height gives a 60×24 chip. The constructor's fixed size policy keeps the chip
    // at exactly this size.
    return {fm.horizontalAdvance(m_text) + 20, fm.height() + 10};
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel pen on pixel centres, so the antialiased outline stays
    // inside the widget and sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::borderSubtle, 1));
    p.setBrush(AppColors::inputFill);
    p.drawRoundedRect(r, 7, 7);
    p.setFont(chipFont());
    p.setPen(softText());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

MkCard::MkCard(qreal radius, BrushFn fill, ColorFn border, QWidget *parent)
    : Clickable(parent), m_radius(radius), m_fill(std::move(fill)), m_border(std::move(border))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setProperty(FocusRing::ownFocusProperty, true);
    setFocusPolicy(Qt::NoFocus);
    unsetCursor();
    connect(this, &QAbstractButton::clicked, this, [this] {
        // hitButton already refuses mouse presses without an action; this check also covers a
        // click() called from code, which skips hitButton.
        if (!m_onTap)
            return;
        Q_EMIT tapped();
        auto action = m_onTap; // the action may replace or delete the card
        action();
    });
}

bool MkCard::hitButton(const QPoint &pos) const { return m_onTap && Clickable::hitButton(pos); }

void MkCard::setOnTap(std::function<void()> action)
{
    m_onTap = std::move(action);
    // The cursor and Tab focus follow the action. Setting an empty function turns the card back
    // into an inert surface with an arrow cursor and no focus stop.
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_onTap ? Qt::TabFocus : Qt::NoFocus);
}

void MkCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    // Both callbacks are optional. The fill receives the inset rect, so a gradient can be laid out
    // to the card's geometry.
    if (m_fill)
        p.fillPath(path, m_fill(r));
    if (m_border) {
        p.setPen(QPen(m_border(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // The focus ring is inset by 1 so its 2-pixel pen stays inside the widget, and it is drawn
    // over the border.
    if (showsKeyboardFocus()) {
        p.setPen(QPen(AppColors::primary, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
    }
}

MkCard::BrushFn solid(std::function<QColor()> color)
{
    // The getter is moved into the lambda and called on every fill; the rect argument is ignored.
    return [color = std::move(color)](const QRectF &) { return QBrush(color()); };
}

void openUrl(const QString &address) { urlopener::openExternalUrl(QUrl(address)); }

} // namespace marketing
