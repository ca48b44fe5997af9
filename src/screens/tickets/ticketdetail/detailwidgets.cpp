/*
 * Draws the ticket detail's small views by hand and builds its pop-up menus. IconBtn and
 * LinearProgress each run a QVariantAnimation whose current value is stored in a field and
 * repainted, so paintEvent reads only that field. ElidedLabel measures and cuts its text through
 * rowlayout helpers and keeps its tooltip in step with its width and font. ToggleSwitch draws from
 * its checked state alone. makeMenu fills a QMenu with rows drawn by MenuRow, popUnder opens a
 * menu under an anchor, and IconBtn::setMenu joins the two so a press opens the menu; fitToLines
 * sizes an editor from its document layout on each content or size change.
 */
#include "screens/tickets/ticketdetail/detailwidgets.h"

#include "core/controls/apptextfield.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/plaintooltip.h"
#include "widgets/rowlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVariantAnimation>
#include <QWidgetAction>

namespace ticketdetail {

// ---- IconBtn ----

IconBtn::IconBtn(const QString &icon, const QString &tooltip, std::function<void()> onTap, QWidget *parent)
    : Clickable(parent), m_icon(icon), m_anim(new QVariantAnimation(this))
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setOnClicked(std::move(onTap));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The hover fade lasts 130 ms; each step stores the animated value in m_t (0 at rest, 1 fully
    // hovered) and repaints.
    m_anim->setDuration(130);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toReal();
        update();
    });
}

void IconBtn::setIconRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void IconBtn::hoverChanged(bool hovered)
{
    // Starting from the current m_t rather than from 0 or 1 lets a fade reverse where it stands:
    // leaving at m_t 0.4 runs 0.4 to 0.0, with no jump.
    m_anim->stop();
    m_anim->setStartValue(m_t);
    m_anim->setEndValue(hovered ? 1.0 : 0.0);
    m_anim->start();
}

void IconBtn::setMenu(QMenu *menu)
{
    m_menu = menu;
    // This replaces the callback set by the constructor or setOnTap, so once a menu is bound a
    // press only opens it; a null menu pointer opens nothing.
    setOnClicked([this] {
        if (m_menu)
            popUnder(m_menu, this);
    });
}

void IconBtn::keyPressEvent(QKeyEvent *e)
{
    // The menu key (Shift+F10 where the keyboard has none) opens a menu button's menu.
    const bool menuKey = e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
    // The key is taken here only when a menu is bound; otherwise it goes to Clickable like any
    // other key. click() takes the press path, so popUnder sees the focused button and starts at
    // the first entry.
    if (menuKey && m_menu) {
        e->accept();
        click();
        return;
    }
    Clickable::keyPressEvent(e);
}

void IconBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor hover = AppColors::surfaceHover;
    // The hover colour's own alpha is scaled by m_t, so the square is transparent at rest and
    // reaches the theme's hover colour at full hover.
    hover.setAlphaF(hover.alphaF() * m_t);
    p.fillRect(rect(), hover);
    // The icon goes from 70 % to 100 % white as m_t goes from 0 to 1; at m_t 0.5 it is 0.85.
    const qreal iconAlpha = 0.7 + 0.3 * m_t;
    const qreal s = 18.0;
    // An 18-pixel square centred in the button; at the 32×32 size hint its corner is at (7, 7).
    const QRectF r((width() - s) / 2.0, (height() - s) / 2.0, s, s);
    // Translating to the square's centre, rotating and translating back turns the icon about its
    // own centre, not the widget's top-left corner.
    p.translate(r.center());
    p.rotate(m_rotation);
    p.translate(-r.center());
    Icons::paint(p, r, m_icon, AppColors::white(iconAlpha));
}

// ---- ElidedLabel ----

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(Qt::white)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    // An unchanged text skips the tooltip, geometry and repaint work.
    if (text == m_text)
        return;
    m_text = text;
    refreshTip();
    updateGeometry();
    update();
}

void ElidedLabel::refreshTip()
{
    // A cut text shows whole in its tooltip, exactly as written.
    const bool cut = rowlayout::textWidth(m_text, font(), width() + 1) > width();
    // The text counts as cut when its measured width exceeds the widget's. An empty text never
    // gets a tooltip, and a text that fits clears any earlier one.
    setToolTip(cut && !m_text.isEmpty() ? plaintooltip::plainToolTip(rowlayout::cut(m_text)) : QString());
}

void ElidedLabel::resizeEvent(QResizeEvent *)
{
    // A resize can make a whole text cut or a cut one whole, so the tooltip is rebuilt on each
    // resize.
    refreshTip();
}

void ElidedLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    // The preferred width is the whole text's measured width plus 2 pixels; the height is one line
    // of the font.
    return {rowlayout::textWidth(m_text, font(), 4000) + 2, fm.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    // The minimum is the smaller of the whole text and three ellipsis widths, so a short text
    // keeps its full width while a long one may shrink down to about three "…".
    return {std::min(rowlayout::textWidth(m_text, font(), 4000) + 2, fm.horizontalAdvance(QStringLiteral("…")) * 3),
            fm.height()};
}

void ElidedLabel::changeEvent(QEvent *e)
{
    // A new font changes both the measured width and whether the text is cut.
    if (e->type() == QEvent::FontChange) {
        refreshTip();
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_color);
    // The ellipsis is worked out at paint time from the current width, so m_text always keeps the
    // whole text.
    const QString shown = rowlayout::elideLine(m_text, font(), width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// ---- ToggleSwitch ----

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    // Checkable, so a click flips isChecked(), which is all paintEvent reads.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is inset 2 pixels at the sides and 4 at top and bottom, with fully rounded ends;
    // at the 40×24 size hint it is 36×16.
    const QRectF track(2, 4, width() - 4, height() - 8);
    const bool on = isChecked();
    p.setPen(Qt::NoPen);
    p.setBrush(on ? AppColors::primary : AppColors::white(0.16));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob's diameter is the height less 6: at 24 pixels high it is 18, placed 3 pixels from
    // the top and 3 from the left edge when off, or at x = 40 − 3 − 18 = 19 when on.
    const qreal d = height() - 6.0;
    const qreal x = on ? width() - 3.0 - d : 3.0;
    p.setBrush(on ? AppColors::onPrimary : AppColors::white(0.7));
    p.drawEllipse(QRectF(x, 3.0, d, d));
}

// ---- LinearProgress ----

LinearProgress::LinearProgress(int thickness, QWidget *parent)
    : QWidget(parent), m_thickness(thickness), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("linearProgress"));
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The phase runs from 0 to 1 every 1400 ms and repeats without end (loop count −1).
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setDuration(1400);
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
}

// The animation runs only while the bar is shown, so a hidden bar schedules no repaints.
void LinearProgress::showEvent(QShowEvent *) { m_anim->start(); }

void LinearProgress::hideEvent(QHideEvent *) { m_anim->stop(); }

void LinearProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::withOpacity(AppColors::primary, 0.2));
    // A segment of 40 % of the width sweeping from left to right.
    const qreal w = width();
    const qreal seg = w * 0.4;
    // At phase 0 the segment sits just left of the widget (x = −seg) and at phase 1 just past its
    // right edge (x = w); for w = 100, seg is 40 and x runs from −40 to 100, 30 at phase 0.5.
    const qreal x = -seg + (w + seg) * m_phase;
    // Clipping to the widget's rectangle keeps the segment inside it at both ends of the sweep.
    p.fillRect(QRectF(x, 0, seg, height()).intersected(QRectF(rect())), AppColors::primary);
}

// ---- line fitting ----

void fitToLines(AppTextField *field, int maxLines)
{
    QPlainTextEdit *edit = field->textEdit();
    // A field without a multi-line editor is left alone.
    if (!edit)
        return;
    const auto fit = [field, edit, maxLines] {
        // The plain-text layout measures its height in lines, wrapped lines included.
        const int lines =
            std::clamp(int(std::ceil(edit->document()->documentLayout()->documentSize().height())), 1, maxLines);
        // The height is the clamped line count times the font's line spacing plus 4 pixels; three
        // lines at a 17-pixel spacing give 55.
        const int h = lines * edit->fontMetrics().lineSpacing() + 4;
        // Comparing first skips a layout pass when the line count is unchanged; the minimum-height
        // check also catches an editor whose height matches but is not yet fixed.
        if (edit->height() != h || edit->minimumHeight() != h) {
            edit->setFixedHeight(h);
            // The field's size hint depends on the editor's height, so the field asks its layout
            // to recompute.
            field->updateGeometry();
        }
    };
    // Fitting on both content changes and layout size changes covers typing as well as re-wrapping
    // after a width change; with `field` as context both connections end when the field is
    // destroyed.
    QObject::connect(edit->document(), &QTextDocument::contentsChanged, field, fit);
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, field, fit);
    // One fit now gives the editor its height before any edit.
    fit();
}

// ---- menus ----

namespace {

class MenuRow : public QLabel {
public:
    // Each entry is a label that triggers its own action on a mouse release, in place of QMenu's
    // own drawing of the entry.
    MenuRow(const MenuEntry &entry, QWidgetAction *action, QMenu *menu) : m_action(action), m_menu(menu)
    {
        setText(entry.text);
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        // An entry without a valid colour is drawn in white.
        const QColor color = entry.color.isValid() ? entry.color : QColor(Qt::white);
        // The entry under the pointer and the one the arrow keys reached look alike.
        setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; padding: 8px 20px; }"
                                     "QLabel:hover, QLabel[active=\"true\"] { background: %2; }")
                          .arg(AppColors::css(color), AppColors::css(AppColors::surfaceHover)));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Only a left-button release inside the row chooses it, so pressing and then releasing
        // outside the row chooses nothing.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        // The menu is closed before the action's triggered handlers run.
        m_menu->close();
        m_action->trigger();
    }

private:
    QWidgetAction *m_action;
    QMenu *m_menu;
};

} // namespace

void popUnder(QMenu *menu, QWidget *anchor)
{
    // Focus on the anchor is read before the menu opens and is taken as the sign that the keyboard
    // opened it.
    const bool byKeyboard = anchor->hasFocus();
    // The menu's top-left corner is placed at the anchor's bottom-left corner, in screen
    // coordinates.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    // An empty menu has no entry to start at.
    if (byKeyboard && !menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}

QMenu *makeMenu(QWidget *anchor, const QString &objectName, const QList<MenuEntry> &entries,
                std::function<void(const QString &value)> onChoose)
{
    // The menu is a child of the anchor and is deleted with it.
    auto *menu = new QMenu(anchor);
    menu->setObjectName(objectName);
    for (const MenuEntry &entry : entries) {
        auto *action = new QWidgetAction(menu);
        // The action's object name is the entry's value, so callers can find an action by its
        // value with findChild.
        action->setObjectName(entry.value);
        action->setText(entry.text);
        action->setDefaultWidget(new MenuRow(entry, action, menu));
        const QString value = entry.value;
        // With the anchor as context the choice callback stops once the anchor is destroyed; each
        // lambda keeps its own copy of the value, and a null onChoose does nothing.
        QObject::connect(action, &QAction::triggered, anchor, [onChoose, value] {
            if (onChoose)
                onChoose(value);
        });
        menu->addAction(action);
    }
    // The row reached by the arrow keys is marked by an "active" property that the row's style
    // sheet matches; on each hover change it becomes true on the hovered action's row and false on
    // every other row.
    QObject::connect(menu, &QMenu::hovered, menu, [menu](QAction *active) {
        for (QAction *a : menu->actions()) {
            auto *entry = qobject_cast<QWidgetAction *>(a);
            QWidget *row = entry ? entry->defaultWidget() : nullptr;
            // Rows whose property already has the wanted value are skipped, so only rows that
            // change are restyled.
            if (!row || row->property("active").toBool() == (a == active))
                continue;
            row->setProperty("active", a == active);
            // Setting a dynamic property does not restyle a widget by itself; unpolish and polish
            // make the style sheet check the [active="true"] selector again.
            row->style()->unpolish(row);
            row->style()->polish(row);
            row->update();
        }
    });
    return menu;
}

} // namespace ticketdetail
