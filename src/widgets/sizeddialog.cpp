/*
 * A DialogFrame whose box holds one vertical layout: a heading, any fixed views, a scroll area
 * around a content column, and an optional footer. boxSize works out the box's size from the
 * heights of these parts at the box's inner width, capped by the window, and whatever is taller
 * scrolls in the content column. revealInBox hands a newly shown view to the ScrollReveal of the
 * scroll area.
 */
#include "widgets/sizeddialog.h"

#include "widgets/scrollreveal.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

SizedDialog::SizedDialog(int maxWidth, qreal heightShare, QWidget *parent)
    : DialogFrame(parent, true), m_maxWidth(maxWidth), m_heightShare(heightShare)
{
    setPreferredBoxWidth(maxWidth);
    m_outer = new QVBoxLayout(box());
    m_outer->setContentsMargins(24, 22, 24, 20);
    m_outer->setSpacing(16);
    // The layout does not impose its own size limits on the box; boxSize decides the size.
    m_outer->setSizeConstraint(QLayout::SetNoConstraint);

    m_heading = new QLabel(box());
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setTextFormat(Qt::PlainText);
    QFont f;
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    m_heading->setFont(f);
    m_heading->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    m_outer->addWidget(m_heading);

    m_scroll = new QScrollArea(box());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    m_contentWidget = new QWidget;
    m_contentWidget->setObjectName(QStringLiteral("dialogContent"));
    m_contentLayout = new QVBoxLayout(m_contentWidget);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_scroll->setWidget(m_contentWidget);
    // The scroll area fills its widget by default; the dialog's surface shows through instead.
    m_contentWidget->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_outer->addWidget(m_scroll, 1);
}

void SizedDialog::setHeading(const QString &text) { m_heading->setText(text); }

void SizedDialog::addFixed(QWidget *view)
{
    // Each fixed view goes just above the scroll area, so several of them stack in the order they
    // were added.
    m_outer->insertWidget(m_outer->indexOf(m_scroll), view);
    m_fixed.append(view);
}

void SizedDialog::setFooter(QWidget *footer)
{
    // The earlier footer is deleted on a later turn of the event loop; the new one is added at the
    // bottom.
    if (m_footer)
        m_footer->deleteLater();
    m_footer = footer;
    m_outer->addWidget(footer);
}

void SizedDialog::fitToContent() { placeBox(); }

void SizedDialog::revealInBox(QWidget *shown)
{
    ScrollReveal::of(m_scroll)->reveal(shown);
}

QSize SizedDialog::boxSize(QSize room) const
{
    // Without a host, a room of 1280 by 800 is assumed. Example: a maxWidth of 560 in a window 600
    // wide gives 520; a window 300 wide gives the floor of 240.
    const QSize avail = host() ? host()->size() : QSize(1280, 800);
    const int width = std::max(240, std::min(m_maxWidth, avail.width() - 80));
    const QMargins m = m_outer->contentsMargins();
    const int inner = width - m.left() - m.right();
    auto heightOf = [inner](QWidget *w) {
        return w->hasHeightForWidth() ? w->heightForWidth(inner) : w->sizeHint().height();
    };
    int parts = 0;
    int height = m.top() + m.bottom();
    for (QWidget *w : QList<QWidget *>{m_heading} + m_fixed + QList<QWidget *>{m_footer}) {
        if (!w || w->isHidden())
            continue;
        height += heightOf(w);
        ++parts;
    }
    // The content layout is invalidated so that its height is computed afresh for the inner width.
    // The spacing counts once between each pair of parts shown, and the content column is one of
    // them.
    m_contentLayout->invalidate();
    height += m_contentLayout->hasHeightForWidth() ? m_contentLayout->heightForWidth(inner)
                                                   : m_contentLayout->sizeHint().height();
    ++parts;
    height += m_outer->spacing() * (parts - 1);

    // Within its share of the window, and within the room the window leaves (a message bar along
    // the bottom takes some).
    const int maxHeight = std::max(120, std::min(int(avail.height() * m_heightShare), room.height()));
    return {width, std::min(height, maxHeight)};
}
