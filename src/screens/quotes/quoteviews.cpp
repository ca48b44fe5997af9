#include "screens/quotes/quoteviews.h"

#include "core/theme/appcolors.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QFont quoteTagFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(10);
    f.setWeight(QFont::Medium);
    return f;
}

} // namespace

QList<QuoteTag> quoteTags(const Quote &quote)
{
    const QColor muted = AppColors::white(0.54);
    QList<QuoteTag> out;
    if (quote.quoteNumber)
        out.append({QLatin1Char('#') + *quote.quoteNumber, muted});
    out.append({quotes::typeLabel(quote.quoteType), muted});
    out.append({quote.language, muted});
    if (quote.version > 1)
        out.append({QLatin1Char('v') + QString::number(quote.version), AppColors::primary});
    return out;
}

QuoteTagsView::QuoteTagsView(QList<QuoteTag> tags, int hGap, int vGap, QWidget *parent)
    : QWidget(parent), m_tags(std::move(tags)), m_hGap(hGap), m_vGap(vGap)
{
    setObjectName(QStringLiteral("quoteTags"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QStringList QuoteTagsView::texts() const
{
    QStringList out;
    for (const auto &t : m_tags)
        out << t.text;
    return out;
}

QList<QRect> QuoteTagsView::layoutFor(int width) const
{
    const QFontMetrics fm(quoteTagFont(font()));
    const int h = fm.height() + 4;
    QList<QRect> out;
    int x = 0;
    int y = 0;
    for (const auto &t : m_tags) {
        // A little slack over the advance: the painter's text may measure wider than the metrics.
        const int w = std::min(fm.horizontalAdvance(t.text) + 16, std::max(16, width));
        if (x > 0 && x + w > width) {
            x = 0;
            y += h + m_vGap;
        }
        out.append(QRect(x, y, w, h));
        x += w + m_hGap;
    }
    return out;
}

int QuoteTagsView::heightForWidth(int width) const
{
    const auto rects = layoutFor(width);
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize QuoteTagsView::sizeHint() const
{
    const auto rects = layoutFor(100000);
    return rects.isEmpty() ? QSize(0, 0) : QSize(rects.last().right() + 1, rects.last().bottom() + 1);
}

QSize QuoteTagsView::minimumSizeHint() const { return QSize(0, heightForWidth(std::max(width(), 1))); }

void QuoteTagsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont f = quoteTagFont(font());
    p.setFont(f);
    const QFontMetrics fm(f);
    const auto rects = layoutFor(width());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QuoteTag &t = m_tags[i];
        p.fillRect(rects[i], AppColors::withOpacity(t.color, 0.10));
        p.setPen(t.color);
        const bool fits = fm.horizontalAdvance(t.text) + 16 <= rects[i].width();
        p.drawText(rects[i], Qt::AlignCenter | Qt::TextSingleLine,
                   fits ? t.text : fm.elidedText(t.text, Qt::ElideRight, rects[i].width() - 12));
    }
}

QuoteStatusChip::QuoteStatusChip(const QString &status, int pixelSize, QFont::Weight weight, QMargins padding,
                                 QWidget *parent)
    : QWidget(parent), m_text(quotes::statusLabel(status)), m_color(quotes::statusColor(status)), m_padding(padding)
{
    setObjectName(QStringLiteral("quoteStatusChip"));
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuoteStatusChip::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setCursor(m_onPressed ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize QuoteStatusChip::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_text) + m_padding.left() + m_padding.right(),
                 fm.height() + m_padding.top() + m_padding.bottom());
}

void QuoteStatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::withOpacity(m_color, 0.12));
    p.setPen(m_color);
    p.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter, m_text);
}

void QuoteStatusChip::mousePressEvent(QMouseEvent *event) { event->accept(); }

void QuoteStatusChip::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_onPressed && rect().contains(event->position().toPoint()))
        m_onPressed();
}
