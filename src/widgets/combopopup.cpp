/*
 * Dresses a combo box's drop-down: a delegate paints each row in layers (fill, current tint,
 * hover, marker bar, elided text, check) at a fixed height. An event filter on the list's popup
 * window moves it, each time it is shown, to the field's left edge and width and clear of the
 * field. dressComboPopup installs both, together with the style sheet that makes Qt use a plain
 * list.
 */
#include "widgets/combopopup.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/rowlayout.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>

namespace {

// Lines the shown list up with the field: its left edge and its width, and clear of it. Qt puts
// the list against the combo itself, which sits inside the field's frame (with some fonts a good
// deal lower than the frame): the list then moves to just below the frame, or just above it
// where Qt opened it upwards for lack of room.
class ComboPopupPlacer : public QObject {
public:
    // Parented to the container, so it is deleted with it; the field is held by QPointer, so a
    // deleted field only skips placement.
    ComboPopupPlacer(QWidget *container, QWidget *field) : QObject(container), m_field(field) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Runs on Show, after Qt has placed the list.
        if (event->type() == QEvent::Show && m_field) {
            auto *container = static_cast<QWidget *>(watched);
            const QRect field(m_field->mapToGlobal(QPoint(0, 0)), m_field->size());
            // Keeps Qt's vertical position and height and takes the field's left edge and width.
            QRect geometry(field.left(), container->y(), field.width(), container->height());
            // Field at global (100, 200), 250 by 32, spans rows 200 to 231: a list opened at y 210
            // moves to top 232, and one opened above with bottom 219 gets bottom 199.
            if (geometry.top() >= field.top()) {
                if (geometry.top() <= field.bottom())
                    geometry.moveTop(field.bottom() + 1);
            } else if (geometry.bottom() >= field.top()) {
                geometry.moveBottom(field.top() - 1);
            }
            if (const QScreen *screen = container->screen()) {
                const QRect room = screen->availableGeometry();
                // A list past the bottom of the available screen flips above the field, but only
                // if the room above fits it.
                if (geometry.bottom() > room.bottom() && field.top() - room.top() >= geometry.height())
                    geometry.moveBottom(field.top() - 1);
            }
            container->setGeometry(geometry);
        }
        // The base returns false, so the Show event still reaches the container.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_field;
};

} // namespace

ComboPopupDelegate::ComboPopupDelegate(QComboBox *combo, bool markCurrent)
    : QStyledItemDelegate(combo), m_combo(combo), m_markCurrent(markCurrent)
{
}

QColor ComboPopupDelegate::colorOf(const QModelIndex &index)
{
    // The foreground role may hold a brush or a colour; a brush with no style is skipped, and
    // without either the entry is white.
    const QVariant fore = index.data(Qt::ForegroundRole);
    if (fore.canConvert<QBrush>()) {
        const QBrush brush = qvariant_cast<QBrush>(fore);
        if (brush.style() != Qt::NoBrush)
            return brush.color();
    }
    if (fore.canConvert<QColor>() && qvariant_cast<QColor>(fore).isValid())
        return qvariant_cast<QColor>(fore);
    return QColor(Qt::white);
}

void ComboPopupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect r = option.rect;
    const bool current = m_markCurrent && m_combo && index.row() == m_combo->currentIndex();
    // A selected row looks hovered, so keyboard highlight matches the pointer's.
    const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
    // The layers go fill, 8% current tint, hover over the tint, then the 2-pixel bar on top.
    painter->fillRect(r, AppColors::inputFill);
    if (current)
        painter->fillRect(r, AppColors::withOpacity(AppColors::primary, 0.08));
    if (hovered)
        painter->fillRect(r, AppColors::surfaceHover);
    if (current)
        painter->fillRect(QRect(r.left(), r.top(), 2, r.height()), AppColors::primaryLight);

    const QColor color = colorOf(index);
    QFont f = option.font;
    f.setBold(current);
    painter->setFont(f);
    painter->setPen(color);
    constexpr int pad = 12;
    constexpr int check = 16;
    // The text keeps 12 pixels on the left and 36 on the right for the check (12 + 16 + 8).
    const QRect text = r.adjusted(pad, 0, -(pad + check + 8), 0);
    const QString label = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      rowlayout::elideLine(label, f, text.width()));
    if (current)
        Icons::paint(*painter, QRectF(r.right() - pad - check + 1, r.center().y() - check / 2.0 + 0.5, check, check),
                     QStringLiteral("check"), color);
    painter->restore();
}

QSize ComboPopupDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QFont f = option.font;
    // Measured bold so the width still fits once the entry is current and bold; the 48 added
    // covers both pads, the check and its gap.
    f.setBold(true);
    const int w = QFontMetrics(f).horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 12 + 16 + 8 + 12;
    return {w, rowHeight};
}

void combopopup::dressComboPopup(QComboBox *combo, QWidget *field, bool markCurrent, int maxVisibleItems)
{
    // A list below the field rather than a menu laid over it: it takes the field's width and
    // shows maxVisibleItems entries before it scrolls.
    combo->setStyleSheet(combo->styleSheet() +
                         QStringLiteral("QComboBox { combobox-popup: 0; }"
                                        " QComboBox QAbstractItemView { background-color: %1; border: 1px solid %2;"
                                        " outline: 0px; padding: 0px; }")
                             .arg(AppColors::css(AppColors::inputFill), AppColors::css(AppColors::border)));
    combo->setItemDelegate(new ComboPopupDelegate(combo, markCurrent));
    combo->setMaxVisibleItems(maxVisibleItems);
    // Tracking makes the view report hover without a pressed button.
    combo->view()->setMouseTracking(true);
    QWidget *container = combo->view()->window();
    // Placed only when the view lives in its own popup window, aligned to the field or else the
    // combo.
    if (container && container != combo->window())
        container->installEventFilter(new ComboPopupPlacer(container, field ? field : combo));
}
