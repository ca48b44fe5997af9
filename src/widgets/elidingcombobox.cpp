#include "widgets/elidingcombobox.h"

#include "core/controls/wheelpass.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/rowlayout.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QWheelEvent>
#include <cstdlib>

ElidingComboBox::ElidingComboBox(QWidget *parent) : QComboBox(parent)
{
    // Tab and a click focus it; the wheel passing over it does not.
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(visibleRows);
    // A styled delegate, so that the list takes the item rules below instead of drawing menu items.
    setItemDelegate(new QStyledItemDelegate(this));
    dress(QColor(Qt::white), AppColors::surface);
}

void ElidingComboBox::dress(const QColor &text, const QColor &menu, const QString &extraRules)
{
    // combobox-popup 0: a list below the field, as tall as its entries (up to maxVisibleItems),
    // rather than a menu laid over the field with scroll arrows.
    setStyleSheet(QStringLiteral(
                      "QComboBox { color: %4; combobox-popup: 0; }"
                      " QComboBox::drop-down { border: none; width: 24px; }"
                      " QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"
                      " QComboBox QAbstractItemView { background-color: %1; color: #ffffff; border: 1px solid %2;"
                      " selection-background-color: %3; selection-color: #ffffff; outline: none; padding: 0px; }"
                      " QComboBox QAbstractItemView::item { min-height: 34px; padding-left: 12px; padding-right: 12px;"
                      " background-color: %1; }"
                      " QComboBox QAbstractItemView::item:selected { min-height: 34px; padding-left: 12px;"
                      " padding-right: 12px; background-color: %3; }")
                      .arg(AppColors::css(menu), AppColors::css(AppColors::border),
                           AppColors::css(AppColors::surfaceHover), AppColors::css(text)) +
                  extraRules);
}

void ElidingComboBox::setArrowColor(const QColor &color)
{
    m_arrow = color;
    update();
}

QString ElidingComboBox::shownText() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    return rowlayout::elideLine(opt.currentText, font(), field.width() - 2);
}

void ElidingComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    opt.currentText = shownText();
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    const int iconSize = 20;
    QColor arrow = m_arrow.isValid() ? m_arrow : AppColors::white(0.54);
    if (!isEnabled())
        arrow.setAlphaF(arrow.alphaF() * 0.55);
    Icons::paint(p, QRectF(width() - iconSize + 2, (height() - iconSize) / 2.0, iconSize, iconSize),
                 QStringLiteral("expand_more"), arrow);
}

void ElidingComboBox::showPopup()
{
    QComboBox::showPopup();
    QAbstractItemView *list = view();
    QWidget *popup = list ? list->window() : nullptr;
    if (!popup || popup == window() || count() == 0)
        return;
    // Qt's own sizing can leave the list a row short of its entries (and give it a scroll bar);
    // the pop-up grows by what is missing, away from the field, staying on the screen.
    int wanted = 0;
    const int rows = std::min(count(), maxVisibleItems());
    for (int i = 0; i < rows; ++i)
        wanted += list->sizeHintForRow(i);
    const int missing = wanted - list->viewport()->height();
    if (missing <= 0)
        return;
    QRect geometry = popup->geometry();
    const bool above = geometry.center().y() < mapToGlobal(rect().center()).y();
    if (above)
        geometry.setTop(geometry.top() - missing);
    else
        geometry.setHeight(geometry.height() + missing);
    if (const QScreen *screen = popup->screen()) {
        const QRect room = screen->availableGeometry();
        if (geometry.bottom() > room.bottom())
            geometry.moveBottom(room.bottom());
        if (geometry.top() < room.top())
            geometry.moveTop(room.top());
    }
    popup->setGeometry(geometry);
}

void ElidingComboBox::wheelEvent(QWheelEvent *event)
{
    // Handed to the nearest scroll area around the field that can move that way, never to the
    // drop-down itself.
    wheelpass::toScrollArea(this, event);
}
