/*
 * Small controls of the ticket creation form: a red error label, a picker box, and an "assign to
 * me" check row. PickerBox draws only what its owner last gave it through set, and it reports
 * clicks as tapped. AssignToMeCheckbox never changes its stored value on a click: a click on the
 * square, or a left click anywhere on the row, emits changed with the requested state, and the
 * stored value follows only through setValue.
 */
#include "screens/tickets/createticket_widgets.h"

#include "core/controls/focusring.h"
#include "core/controls/inputdecoration.h"
#include "core/providers/ticket_providers.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tickets {

// An opaque red, given as ARGB.
QColor redAccent() { return AppColors::argb(0xFFFF5252u); }

QLabel *makeErrorLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // the back end's error text, never markup
    label->setWordWrap(true);
    QFont f;
    f.setPixelSize(13);
    label->setFont(f);
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(redAccent())));
    return label;
}

// ---------------------------------------------------------------------------------------------
// PickerBox

PickerBox::PickerBox(QWidget *parent) : Clickable(parent)
{
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box draws its own focus outline.
    setProperty(FocusRing::ownFocusProperty, true);
    connect(this, &QAbstractButton::clicked, this, &PickerBox::tapped);
    QFont f;
    f.setPixelSize(14);
    setFont(f);
}

void PickerBox::set(const QString &label, bool hasValue, bool enabled)
{
    // The label, whether it names a value, and whether the box is enabled all change in one call;
    // the accessible name follows the label, and update repaints.
    m_label = label;
    m_hasValue = hasValue;
    setAccessibleName(label);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void PickerBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A disabled box draws everything at half opacity.
    if (!isEnabled())
        p.setOpacity(0.5);
    p.fillRect(rect(), AppColors::inputFill);
    const bool focused = showsKeyboardFocus();
    // Keyboard focus gives a 1.5-pixel border in the focus colour, antialiased only then. The
    // rectangle is inset by half the pen width, 0.75 here, so the stroke stays inside the widget.
    const qreal bw = focused ? 1.5 : 1.0;
    p.setRenderHint(QPainter::Antialiasing, focused);
    QPen pen(focused ? AppColors::borderFocus : AppColors::border, bw);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2));

    const int iconSize = 20;
    // For a width of 300, the icon spans 268 to 288 and the text runs from 14 with width 268 - 8 -
    // 14 = 246; std::max keeps a very narrow box from getting a negative width.
    const QRectF iconRect(width() - 12 - iconSize, (height() - iconSize) / 2.0, iconSize, iconSize);
    const QRect textRect(14, 0, std::max(0, int(iconRect.left()) - 8 - 14), height());
    // Without a value, the label reads as a placeholder at half white.
    p.setPen(m_hasValue ? AppColors::white() : AppColors::white(0.5));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(m_label, Qt::ElideRight, textRect.width()));
    Icons::paint(p, iconRect, u"expand_more"_s, AppColors::white(0.6));
}

void PickerBox::focusInEvent(QFocusEvent *e)
{
    Clickable::focusInEvent(e);
    // Repaints so that the border follows the focus change.
    update();
}

void PickerBox::focusOutEvent(QFocusEvent *e)
{
    update();
    Clickable::focusOutEvent(e);
}

// ---------------------------------------------------------------------------------------------
// CheckSquare and AssignToMeCheckbox

CheckSquare::CheckSquare(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    // A click does not take the focus: the box shows the focus only when the keyboard put it there.
    setFocusPolicy(Qt::TabFocus);
}

void CheckSquare::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2, 2, 18, 18);
    // When checked, the square is a filled box with a check. When unchecked, it is an outline
    // inset by one more pixel so the 2-pixel pen stays inside the 18-pixel box, drawn in the focus
    // colour while focused.
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::primary);
        p.drawRoundedRect(box, 2, 2);
        Icons::paint(p, box.adjusted(1, 1, -1, -1), u"check"_s, AppColors::onPrimary);
    } else {
        p.setPen(QPen(hasFocus() ? AppColors::borderFocus : AppColors::white(0.54), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
}

AssignToMeCheckbox::AssignToMeCheckbox(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    m_box = new CheckSquare(this);
    m_box->setObjectName(u"assignToMeBox"_s);
    m_box->setAccessibleName(u"Assign directly to me"_s);
    auto *text = new QLabel(u"Assign directly to me"_s, this);
    QFont f;
    f.setPixelSize(14);
    text->setFont(f);
    text->setStyleSheet(u"color: #ffffff; background: transparent;"_s);
    row->addWidget(m_box);
    row->addWidget(text);
    row->addStretch(1);
    // The row is the box's label: the box is the control the keyboard and screen readers reach.
    setFocusProxy(m_box);
    // changed carries the square's own checked state after it toggled itself.
    connect(m_box, &QAbstractButton::clicked, this, [this](bool checked) { Q_EMIT changed(checked); });
}

void AssignToMeCheckbox::setValue(bool value)
{
    m_value = value;
    m_box->setChecked(value);
}

void AssignToMeCheckbox::mousePressEvent(QMouseEvent *e)
{
    // Accepting the left press keeps it from reaching the parent; the release below acts on it.
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void AssignToMeCheckbox::mouseReleaseEvent(QMouseEvent *e)
{
    // A release inside the row asks for the opposite of the stored value; releasing outside the
    // row asks for nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT changed(!m_value);
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

} // namespace tickets
