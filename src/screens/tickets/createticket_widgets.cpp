#include "screens/tickets/createticket_widgets.h"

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

namespace createticket {

QColor redAccent() { return AppColors::argb(0xFFFF5252u); }

QLabel *makeErrorLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont f;
    f.setPixelSize(13);
    label->setFont(f);
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(redAccent())));
    return label;
}

QCoro::Task<> runModal(QDialog *shown)
{
    const QPointer<QDialog> dialog(shown);
    if (!dialog)
        co_return;
    Trigger closed;
    QObject::connect(dialog.data(), &QDialog::finished, &closed, &Trigger::fire);
    QObject::connect(dialog.data(), &QObject::destroyed, &closed, &Trigger::fire);
    dialog->open();
    co_await qCoro(&closed, &Trigger::fired);
}

// ---------------------------------------------------------------------------------------------
// SizedDialog

SizedDialog::SizedDialog(int maxWidth, qreal heightShare, QWidget *parent)
    : QDialog(parent), m_maxWidth(maxWidth), m_heightShare(heightShare)
{
    setModal(true);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(24, 22, 24, 20);
    m_outer->setSpacing(16);
    m_outer->setSizeConstraint(QLayout::SetNoConstraint);

    m_heading = new QLabel(this);
    m_heading->setObjectName(u"heading"_s);
    QFont f;
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    m_heading->setFont(f);
    m_heading->setStyleSheet(u"color: #ffffff; background: transparent;"_s);
    m_outer->addWidget(m_heading);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(u"QScrollArea { background: transparent; border: none; }"_s);
    m_contentWidget = new QWidget;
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
    m_outer->insertWidget(m_outer->indexOf(m_scroll), view);
    m_fixed.append(view);
}

void SizedDialog::setFooter(QWidget *footer)
{
    if (m_footer)
        m_footer->deleteLater();
    m_footer = footer;
    m_outer->addWidget(footer);
}

void SizedDialog::fitToContent()
{
    // The application window the dialog stands over, past any dialog that opened this one.
    QWidget *win = parentWidget() ? parentWidget()->window() : nullptr;
    while (win && qobject_cast<QDialog *>(win) && win->parentWidget())
        win = win->parentWidget()->window();
    QSize avail(1280, 800);
    if (win)
        avail = win->size();
    else if (QScreen *s = screen())
        avail = s->availableGeometry().size();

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
    m_contentLayout->invalidate();
    height += m_contentLayout->hasHeightForWidth() ? m_contentLayout->heightForWidth(inner)
                                                   : m_contentLayout->sizeHint().height();
    ++parts;
    height += m_outer->spacing() * (parts - 1);

    const int maxHeight = std::max(120, int(avail.height() * m_heightShare));
    setFixedSize(width, std::min(height, maxHeight));
    if (win) {
        const QRect frame = win->frameGeometry();
        move(frame.center() - QPoint(this->width() / 2, this->height() / 2));
    }
}

void SizedDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surface);
    p.setPen(QPen(AppColors::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SizedDialog::showEvent(QShowEvent *e)
{
    fitToContent();
    QDialog::showEvent(e);
}

// ---------------------------------------------------------------------------------------------
// ThinProgressBar

ThinProgressBar::ThinProgressBar(QWidget *parent) : QWidget(parent), m_anim(new QVariantAnimation(this))
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setDuration(1500);
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ThinProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::withOpacity(AppColors::primary, 0.24));
    const qreal t = m_anim->currentValue().toReal();
    const qreal w = width();
    const qreal segment = w * 0.4;
    const qreal left = -segment + t * (w + segment);
    p.fillRect(QRectF(left, 0, segment, height()).intersected(QRectF(rect())), AppColors::primary);
}

void ThinProgressBar::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_anim->start();
}

void ThinProgressBar::hideEvent(QHideEvent *e)
{
    m_anim->stop();
    QWidget::hideEvent(e);
}

// ---------------------------------------------------------------------------------------------
// ElidingComboBox

void ElidingComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, std::max(0, field.width() - 2));
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    // The expand icon of the pickers, in place of the style's arrow.
    const int iconSize = 20;
    Icons::paint(p, QRectF(width() - iconSize + 2, (height() - iconSize) / 2.0, iconSize, iconSize),
                 u"expand_more"_s, AppColors::white(isEnabled() ? 0.6 : 0.3));
}

// ---------------------------------------------------------------------------------------------
// TenantDropdown

TenantDropdown::TenantDropdown(state::Container &container, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_loading = new ThinProgressBar(this);
    m_loading->setObjectName(u"tenantsLoading"_s);
    m_error = makeErrorLabel(u"Failed to load tenants"_s, this);
    m_error->setObjectName(u"tenantsError"_s);

    m_combo = new ElidingComboBox;
    m_combo->setObjectName(u"tenantCombo"_s);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f;
    f.setPixelSize(14);
    m_combo->setFont(f);
    // A styled delegate, so that the list takes the item rules below instead of drawing menu items.
    m_combo->setItemDelegate(new QStyledItemDelegate(m_combo));
    m_combo->setStyleSheet(u"QComboBox { color: #ffffff; }"
                           u" QComboBox::drop-down { border: none; width: 24px; }"
                           u" QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"
                           u" QComboBox QAbstractItemView { background-color: %1; color: #ffffff; border: 1px solid %2;"
                           u" selection-background-color: %3; selection-color: #ffffff; outline: none; }"
                           u" QComboBox QAbstractItemView::item { min-height: 34px; padding-left: 12px; padding-right: 12px;"
                           u" background-color: %1; color: #ffffff; }"
                           u" QComboBox QAbstractItemView::item:selected { min-height: 34px; padding-left: 12px;"
                           u" padding-right: 12px; background-color: %3; color: #ffffff; }"_s
                               .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border),
                                    AppColors::css(AppColors::surfaceHover)));
    m_frame = new InputFrame(m_combo, appInputDecoration(u"Select a tenant"_s), this);

    column->addWidget(m_loading);
    column->addWidget(m_error);
    column->addWidget(m_frame);

    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_combo->itemData(index);
        if (id.isValid())
            Q_EMIT changed(id.toLongLong());
    });

    container.watch(tenantsProvider, this,
                    [this](const state::AsyncValue<TenantOptionList> &value) { showTenants(value); });
}

void TenantDropdown::setValue(std::optional<qint64> tenantId)
{
    m_value = tenantId;
    syncSelection();
}

void TenantDropdown::showTenants(const state::AsyncValue<TenantOptionList> &value)
{
    m_tenants = value;
    m_loading->setVisible(value.isLoading());
    m_error->setVisible(value.hasError());
    m_frame->setVisible(value.hasData());
    if (value.hasData()) {
        m_combo->clear();
        for (const TenantOption &option : value.value())
            m_combo->addItem(option.label, QVariant::fromValue(option.id));
        syncSelection();
    }
    Q_EMIT contentChanged();
}

void TenantDropdown::syncSelection()
{
    const int index = m_value ? m_combo->findData(QVariant::fromValue(*m_value)) : -1;
    if (m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
}

// ---------------------------------------------------------------------------------------------
// PickerBox

PickerBox::PickerBox(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont f;
    f.setPixelSize(14);
    setFont(f);
}

void PickerBox::set(const QString &label, bool hasValue, bool enabled)
{
    m_label = label;
    m_hasValue = hasValue;
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void PickerBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!isEnabled())
        p.setOpacity(0.5);
    p.fillRect(rect(), AppColors::inputFill);
    const bool focused = hasFocus();
    const qreal bw = focused ? 1.5 : 1.0;
    p.setRenderHint(QPainter::Antialiasing, focused);
    QPen pen(focused ? AppColors::borderFocus : AppColors::border, bw);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2));

    const int iconSize = 20;
    const QRectF iconRect(width() - 12 - iconSize, (height() - iconSize) / 2.0, iconSize, iconSize);
    const QRect textRect(14, 0, std::max(0, int(iconRect.left()) - 8 - 14), height());
    p.setPen(m_hasValue ? AppColors::white() : AppColors::white(0.5));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(m_label, Qt::ElideRight, textRect.width()));
    Icons::paint(p, iconRect, u"expand_more"_s, AppColors::white(0.6));
}

void PickerBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressed = true;
    e->accept();
}

void PickerBox::mouseReleaseEvent(QMouseEvent *e)
{
    const bool tap = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (tap)
        Q_EMIT tapped();
}

void PickerBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PickerBox::focusInEvent(QFocusEvent *e)
{
    update();
    QWidget::focusInEvent(e);
}

void PickerBox::focusOutEvent(QFocusEvent *e)
{
    update();
    QWidget::focusOutEvent(e);
}

// ---------------------------------------------------------------------------------------------
// CheckSquare and AssignToMeCheckbox

CheckSquare::CheckSquare(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void CheckSquare::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2, 2, 18, 18);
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
    auto *text = new QLabel(u"Assign directly to me"_s, this);
    QFont f;
    f.setPixelSize(14);
    text->setFont(f);
    text->setStyleSheet(u"color: #ffffff; background: transparent;"_s);
    row->addWidget(m_box);
    row->addWidget(text);
    row->addStretch(1);
    connect(m_box, &QAbstractButton::clicked, this, [this](bool checked) { Q_EMIT changed(checked); });
}

void AssignToMeCheckbox::setValue(bool value)
{
    m_value = value;
    m_box->setChecked(value);
}

void AssignToMeCheckbox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void AssignToMeCheckbox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT changed(!m_value);
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

} // namespace createticket
