#include "widgets/elidingcombobox.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"

#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

ElidingComboBox::ElidingComboBox(QWidget *parent) : QComboBox(parent)
{
    // A styled delegate, so that the list takes the item rules below instead of drawing menu items.
    setItemDelegate(new QStyledItemDelegate(this));
    setStyleSheet(QStringLiteral(
                      "QComboBox { color: #ffffff; }"
                      " QComboBox::drop-down { border: none; width: 24px; }"
                      " QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"
                      " QComboBox QAbstractItemView { background-color: %1; color: #ffffff; border: 1px solid %2;"
                      " selection-background-color: %3; selection-color: #ffffff; outline: none; }"
                      " QComboBox QAbstractItemView::item { min-height: 34px; padding-left: 12px; padding-right: 12px;"
                      " background-color: %1; color: #ffffff; }"
                      " QComboBox QAbstractItemView::item:selected { min-height: 34px; padding-left: 12px;"
                      " padding-right: 12px; background-color: %3; color: #ffffff; }")
                      .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border),
                           AppColors::css(AppColors::surfaceHover)));
}

QString ElidingComboBox::shownText() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(opt.currentText, Qt::ElideRight, std::max(0, field.width() - 2));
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
    Icons::paint(p, QRectF(width() - iconSize + 2, (height() - iconSize) / 2.0, iconSize, iconSize),
                 QStringLiteral("expand_more"), AppColors::white(isEnabled() ? 0.6 : 0.3));
}
