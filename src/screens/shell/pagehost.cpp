#include "screens/shell/pagehost.h"

#include "core/controls/messagebar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {

PageHost::PageHost(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("pageHost"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    qApp->installEventFilter(this);
}

PageHost::~PageHost() { qApp->removeEventFilter(this); }

void PageHost::setPage(QWidget *page)
{
    if (m_page && m_page != page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
    }
    m_page = page;
    if (!page)
        return;
    if (m_layout->indexOf(page) < 0)
        m_layout->addWidget(page);
    makeSelectable(page);
    page->show();
}

bool PageHost::wantsSelection(const QLabel *label) const
{
    if (!label || label->text().isEmpty())
        return false;
    // Only labels still at the default interaction; a screen that chose one keeps it.
    if (label->textInteractionFlags() != Qt::LinksAccessibleByMouse)
        return false;
    const QVariant opt = label->property("selectable");
    if (opt.isValid() && !opt.toBool())
        return false;
    for (const QWidget *w = label; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w)
            || qobject_cast<const QComboBox *>(w) || qobject_cast<const QTabBar *>(w)
            || qobject_cast<const QMenu *>(w))
            return false;
        if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor)
            return false;
        if (w->isWindow())
            return false;
    }
    return isAncestorOf(label);
}

void PageHost::makeSelectable(QWidget *root)
{
    auto apply = [this](QLabel *label) {
        if (wantsSelection(label))
            label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
    };
    if (auto *label = qobject_cast<QLabel *>(root))
        apply(label);
    const auto labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels)
        apply(label);
}

void PageHost::keepClearOfMessageBar()
{
    QWidget *win = window();
    const int reserve = win == this ? 0 : win->property(MessageBar::reserveProperty).toInt();
    // The part of the strip along the window's bottom that this host covers.
    const int bottom = mapTo(win, QPoint(0, height())).y();
    const int covered = std::clamp(bottom - (win->height() - reserve), 0, height());
    const QMargins now = m_layout->contentsMargins();
    if (now.bottom() != (reserve > 0 ? covered : 0))
        m_layout->setContentsMargins(0, 0, 0, reserve > 0 ? covered : 0);
}

bool PageHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange && watched == window() && watched != this &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == MessageBar::reserveProperty)
        keepClearOfMessageBar();
    // Labels that a page adds later are taken when they are first polished (before they show).
    if (event->type() == QEvent::Polish && m_page) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && m_page->isAncestorOf(label)) {
            if (wantsSelection(label))
                label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace shell
