#include "widgets/reflowrow.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <algorithm>

namespace {

int reflowPartWidth(const ReflowRow::Part &part)
{
    const QWidget *w = part.widget;
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    return part.stretch > 0 ? least.width() : std::max(least.width(), w->sizeHint().width());
}

int reflowPartHeight(const QWidget *w, int width)
{
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

} // namespace

ReflowRow::ReflowRow(const QList<Part> &parts, int spacing, QWidget *parent)
    : QWidget(parent), m_parts(parts), m_spacing(spacing)
{
    m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(spacing);
    for (const Part &p : m_parts)
        m_box->addWidget(p.widget, p.stretch);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ReflowRow::sideBySideWidth() const
{
    int width = 0;
    for (const Part &p : m_parts)
        if (!p.widget->isHidden())
            width += reflowPartWidth(p) + (width > 0 ? m_spacing : 0);
    return width;
}

QSize ReflowRow::minimumSizeHint() const
{
    int width = 0;
    for (const Part &p : m_parts)
        if (!p.widget->isHidden())
            width = std::max(width, reflowPartWidth(p));
    return {width, heightForWidth(width)};
}

int ReflowRow::heightForWidth(int width) const
{
    const bool stacked = width < sideBySideWidth();
    // Side by side, the parts without stretch take what they need and the others share the rest.
    int fixed = 0;
    int stretches = 0;
    int shownParts = 0;
    for (const Part &p : m_parts) {
        if (p.widget->isHidden())
            continue;
        ++shownParts;
        if (p.stretch > 0)
            stretches += p.stretch;
        else
            fixed += reflowPartWidth(p);
    }
    const int shared = std::max(0, width - fixed - m_spacing * std::max(0, shownParts - 1));
    int height = 0;
    int shown = 0;
    for (const Part &p : m_parts) {
        if (p.widget->isHidden())
            continue;
        const int sideWidth = p.stretch > 0 && stretches > 0 ? shared * p.stretch / stretches : reflowPartWidth(p);
        const int h = reflowPartHeight(p.widget, stacked ? width : sideWidth);
        height = stacked ? height + h : std::max(height, h);
        ++shown;
    }
    return stacked && shown > 1 ? height + m_spacing * (shown - 1) : height;
}

void ReflowRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

void ReflowRow::arrange(int width)
{
    const bool stacked = width < sideBySideWidth();
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    m_box->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    updateGeometry();
}
