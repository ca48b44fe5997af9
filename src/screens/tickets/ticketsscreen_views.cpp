// The ticket list's filter bar, card column, placeholders, empty and error views, and the
// cross-fading content area.
#include "screens/tickets/ticketsscreen_views.h"

#include "core/controls/iconview.h"
#include "core/providers/router_provider.h"
#include "core/theme/appcolors.h"
#include "core/theme/curves.h"
#include "platform/async.h"
#include "widgets/itemlistlayout.h"
#include "widgets/rowlayout.h"
#include "widgets/styledlabel.h"
#include "widgets/tenantfilter.h"
#include "widgets/ticketcard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace tickets {

namespace {

// Lays its items out left to right and wraps onto further lines, `spacing` apart both ways.
class FlowLayout : public ItemListLayout {
public:
    // The layout starts with no margins, and FilterBar adds padding only when it asks for it;
    // `m_gap` is used both between items on a line and between lines.
    FlowLayout(QWidget *parent, int spacing) : ItemListLayout(parent), m_gap(spacing) { setContentsMargins(0, 0, 0, 0); }
    // The layout never asks for spare room in either direction; its height comes from
    // heightForWidth, so the bar grows only as tall as its wrapped lines need.
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Measuring runs the same arrange pass as placing, with apply off, so the height it reports
    // always matches where setGeometry later puts the items.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        // The base call records the rect the layout was given, and then arrange places each item
        // inside it.
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    // The size hint is only the largest single item plus margins, so the bar can narrow until it
    // holds one item per line; its true height comes from heightForWidth.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        // The widest and the tallest visible items are taken separately, and hidden items count
        // for nothing.
        QSize size;
        for (QLayoutItem *item : items())
            if (!item->isEmpty())
                size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Walks the visible items in order and gives each its size hint, wrapping when needed, then
    // returns the height used from the top of rect; with apply false it only measures.
    int arrange(const QRect &rect, bool apply) const
    {
        const QMargins m = contentsMargins();
        const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
        int x = area.x();
        int y = area.y();
        int lineHeight = 0;
        for (QLayoutItem *item : items()) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // A wrap needs an item already on the line, so an item wider than the area still gets
            // a line of its own instead of wrapping forever; QRect's right edge is inclusive,
            // hence the +1. Example: area 0..99 with x at 80 and a hint 30 wide gives 110 > 100,
            // so the item wraps.
            if (x > area.x() && x + hint.width() > area.right() + 1) {
                x = area.x();
                y += lineHeight + m_gap;
                lineHeight = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), hint));
            // The gap is added after each item, and the wrap test uses only the item's start and
            // width, so a trailing gap never forces a wrap.
            x += hint.width() + m_gap;
            lineHeight = std::max(lineHeight, hint.height());
        }
        // The top margin is already in y, and the bottom margin is added here. Example: rect y 0,
        // margins 10, two lines of 30 with gap 6: the second line starts at 10+30+6 = 46, and
        // 46+30-0+10 = 86.
        return y + lineHeight - rect.y() + m.bottom();
    }

    int m_gap;
};

// A fixed gap between groups of the filter bar.
QWidget *groupGap(QWidget *parent)
{
    // An 8 px wide spacer that takes part in the flow; it is 30 px tall like the chips and the
    // tenant filter, so it never makes a line taller.
    auto *w = new QWidget(parent);
    w->setFixedSize(8, 30);
    return w;
}

// The picture of a view that has been replaced, fading out over the new one.
class Outgoing : public QWidget {
public:
    // The picture ignores the mouse so clicks reach the new view below, and its own animation, a
    // child of it, takes the opacity from 1 to 0 over 240 ms with a repaint at each step.
    Outgoing(QWidget *parent, QPixmap picture, QWidget *old) : QWidget(parent), m_picture(std::move(picture)), m_old(old)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *anim = new QVariantAnimation(this);
        anim->setDuration(240);
        anim->setStartValue(1.0);
        anim->setEndValue(0.0);
        connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacity = v.toReal();
            update();
        });
        connect(anim, &QVariantAnimation::finished, this, [this] {
            // The old view lives until its picture has gone, as actions it started may still
            // report on it.
            if (m_old)
                m_old->deleteLater();
            deleteLater();
        });
        anim->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    // A QPointer, so if the old view is deleted elsewhere during the fade, the finish handler sees
    // null and skips it.
    QPointer<QWidget> m_old;
    qreal m_opacity = 1.0;
};

} // namespace

// The route push is awaited inside a spawned coroutine, so the caller returns at once; the
// location is captured by value because the coroutine outlives this call.
void openTicket(qint64 id)
{
    const Location location(QStringLiteral("/tickets/%1").arg(id));
    async::spawn([location]() -> QCoro::Task<> { co_await router::appRouter().push(location); });
}

// ---- ElidedLabel ---------------------------------------------------------------------------

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // Plain text, so markup-like characters in a title show as typed.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    // The whole text is kept apart from QLabel's text, which holds only the elided form; sizeHint
    // reads m_full, hence updateGeometry after every change.
    m_full = text;
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // One pixel more than the rounded advance, so that the whole text never counts as too long.
    // Measured on what a wide window could show of it: a whole document in a title costs nothing.
    const int textWidth = rowlayout::textWidth(m_full, font(), 4096) + 2 * margin() + m.left() + m.right();
    return {textWidth, QLabel::sizeHint().height()};
}

// Layouts may squeeze the label down to 24 px, or to the text's own width if that is smaller, with
// elide cutting the rest.
QSize ElidedLabel::minimumSizeHint() const { return {std::min(24, sizeHint().width()), QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Before its first layout the width is 0, and eliding to that would drop all the text, so the
    // 4096 limit is used instead; setText runs only on a change, which saves a relayout and
    // repaint.
    const QString shown = rowlayout::elideLine(m_full, font(), width() > 0 ? contentsRect().width() : 4096);
    if (text() != shown)
        setText(shown);
}

// ---- FadeCover and ContentSwitcher ---------------------------------------------------------

FadeCover::FadeCover(QWidget *target, const QColor &color, int durationMs, int delayMs, const QEasingCurve &curve)
    : QWidget(target), m_color(color)
{
    // The cover is a child of target, filling it and ignoring the mouse; it filters target's
    // events to follow its size and stay on top, and it deletes itself when its fade ends.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(target->rect());
    target->installEventFilter(this);
    raise();
    show();
    auto *anim = new QVariantAnimation(this);
    anim->setDuration(durationMs);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    anim->setEasingCurve(curve);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    connect(anim, &QVariantAnimation::finished, this, &QObject::deleteLater);
    // The timer's context is the animation, so a cover destroyed during the delay, for example
    // with its target, never starts it.
    if (delayMs > 0)
        QTimer::singleShot(delayMs, anim, [anim] { anim->start(); });
    else
        anim->start();
}

void FadeCover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The colour's own alpha is scaled by the current opacity, so a translucent colour fades from
    // its own strength, not from fully opaque.
    p.fillRect(rect(), AppColors::withOpacity(m_color, m_color.alphaF() * m_opacity));
}

bool FadeCover::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes of the target keep the cover matching it, and a raise on each new child keeps the
    // cover above widgets added later; the event itself still goes through.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == parent() && event->type() == QEvent::ChildAdded)
        raise();
    return QWidget::eventFilter(watched, event);
}

ContentSwitcher::ContentSwitcher(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("ticketsContent")); }

// The switcher reparents the new view and makes it fill its area; the view it replaces either
// cross-fades away or is hidden and deleted at once.
void ContentSwitcher::setView(QWidget *view, bool animate)
{
    QWidget *old = m_view;
    m_view = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    if (old) {
        // A fade is drawn only when the switcher and the old view are both on screen with a
        // non-empty area, since otherwise the grabbed picture would show nothing.
        if (animate && isVisible() && old->isVisible() && !rect().isEmpty()) {
            // The grab comes before the hide, and the picture then fades out on top while the new
            // view rises from the background colour beneath its FadeCover; the old view is handed
            // over for deletion after the fade.
            auto *picture = new Outgoing(this, old->grab(), old);
            picture->setGeometry(rect());
            old->hide();
            new FadeCover(view, AppColors::background, 240, 0, curves::easeOut());
            picture->show();
            picture->raise();
            // isFading reports true while m_outgoing holds a picture. If setView runs again during
            // a fade, m_outgoing is replaced, and the earlier picture keeps fading on its own
            // timer.
            m_outgoing = picture;
        } else {
            // deleteLater waits for the event loop, so code still running inside the old view is
            // not cut off.
            old->hide();
            old->deleteLater();
        }
    }
}

bool ContentSwitcher::isFading() const { return m_outgoing != nullptr; }

// The current view and any fading picture both follow the new size; the picture is drawn unscaled
// at the origin, so a resize only crops it or uncovers space.
void ContentSwitcher::resizeEvent(QResizeEvent *)
{
    if (m_view)
        m_view->setGeometry(rect());
    if (m_outgoing)
        m_outgoing->setGeometry(rect());
}

// ---- Chip ----------------------------------------------------------------------------------

Chip::Chip(const QString &text, const QColor &color, std::function<void()> onTap, QWidget *parent)
    : Clickable(parent), m_text(text), m_color(color)
{
    // Object and accessible names use the label, so a chip can be found by its text.
    setObjectName(QStringLiteral("chip_") + text);
    setAccessibleName(text);
    setOnClicked(std::move(onTap));
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    setFont(f);
    // The size is fixed from sizeHint after the 12 px medium font is set, because the hint
    // measures with that font.
    setFixedSize(sizeHint());
}

// Example: a label 40 px wide gives a chip 66 × 30, with 13 px of padding on each side.
QSize Chip::sizeHint() const { return {fontMetrics().horizontalAdvance(m_text) + 26, 30}; }

void Chip::setSelected(bool selected)
{
    // An unchanged state returns early and skips the repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Selected chips use their colour at 16% of its alpha as fill and at full strength for border
    // and text; unselected chips use the neutral input colours.
    const QColor fill = m_selected ? AppColors::withOpacity(m_color, m_color.alphaF() * 0.16) : AppColors::inputFill;
    const QColor border = m_selected ? m_color : AppColors::border;
    const QColor text = m_selected ? m_color : AppColors::white(0.54);
    p.fillRect(rect(), fill);
    p.setPen(QPen(border, 1.0));
    // The half-pixel inset puts the 1 px pen on pixel centres, inside the widget's edge.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(text);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// ---- FilterBar and FiltersCard -------------------------------------------------------------

FilterBar::FilterBar(FilterCallbacks callbacks, bool padded, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("filterBar"));
    // Chips sit 6 px apart; the padded margins are added only when no wide card wraps the bar.
    auto *flow = new FlowLayout(this, 6);
    if (padded)
        flow->setContentsMargins(16, 10, 16, 10);
    const QColor accent = AppColors::primary;
    const std::pair<const char16_t *, const char *> statuses[] = {
        {u"Aperti", "open"}, {u"Chiusi", "closed"}, {u"Tutti", "all"}};
    // Each chip keeps its value in the "value" property, which setChoices compares against; a tap
    // sends that value to onStatus.
    for (const auto &[label, value] : statuses) {
        const QString v = QString::fromLatin1(value);
        auto *chip = new Chip(QString::fromUtf16(label), accent, [cb = callbacks.onStatus, v] { cb(v); }, this);
        chip->setProperty("value", v);
        flow->addWidget(chip);
        m_statusChips.append(chip);
    }
    flow->addWidget(groupGap(this));
    const std::pair<const char16_t *, const char *> priorities[] = {
        {u"Tutte", ""}, {u"Alta", "HIGH"}, {u"Media", "MEDIUM"}, {u"Bassa", "LOW"}};
    for (const auto &[label, value] : priorities) {
        const QString v = QString::fromLatin1(value);
        // The chip with the empty value stands for no priority filter: it is drawn in neutral
        // white, and its tap sends nullopt rather than an empty string.
        const QColor color = v.isEmpty() ? AppColors::white(0.62) : AppColors::priorityColor(v);
        const std::optional<QString> choice = v.isEmpty() ? std::nullopt : std::optional<QString>(v);
        auto *chip = new Chip(QString::fromUtf16(label), color, [cb = callbacks.onPriority, choice] { cb(choice); }, this);
        chip->setProperty("value", v);
        flow->addWidget(chip);
        m_priorityChips.append(chip);
    }
    // The tenant filter and its gap stay hidden until setChoices receives a non-empty tenant list.
    m_tenantGap = groupGap(this);
    flow->addWidget(m_tenantGap);
    TenantFilterLook look;
    look.allLabel = QStringLiteral("Tutti i tenant");
    look.placeholder = QStringLiteral("Tenant");
    look.toolTip = QString();
    look.maxWidth = 200;
    look.height = 30;
    look.entryHeight = 38;
    look.buildingIcon = false;
    look.tintWhenChosen = true;
    m_tenant = new TenantFilter(look, this);
    m_tenant->setOnChanged(callbacks.onTenant);
    flow->addWidget(m_tenant);
    m_tenantGap->hide();
    m_tenant->hide();
}

void FilterBar::setChoices(const FilterChoices &choices, const TenantOptionList &tenants)
{
    // Only chips whose value equals the chosen status are selected; a status that matches no chip
    // leaves all of them unselected.
    for (Chip *chip : m_statusChips)
        chip->setSelected(chip->property("value").toString() == choices.status);
    for (Chip *chip : m_priorityChips)
        chip->setSelected(chip->property("value").toString() == choices.priority.value_or(QString()));
    m_tenant->setOptions(tenants);
    m_tenant->setValue(choices.tenantId);
    // An empty tenant list hides the filter and its gap, though its options and value are still
    // set.
    const bool showTenant = !tenants.isEmpty();
    m_tenantGap->setVisible(showTenant);
    m_tenant->setVisible(showTenant);
}

// The status chips are searched first and then the priority chips; the first chip with a matching
// label is returned, or nullptr if none matches.
Chip *FilterBar::chip(const QString &text) const
{
    for (Chip *c : m_statusChips + m_priorityChips)
        if (c->text() == text)
            return c;
    return nullptr;
}

FiltersCard::FiltersCard(bool wide, FilterCallbacks callbacks, QWidget *parent) : QWidget(parent), m_wide(wide)
{
    setObjectName(QStringLiteral("filtersCard"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    // A wide card adds margins and a caption row and paints a framed surface; a narrow one adds no
    // margins and leaves the padding to the bar.
    if (wide) {
        column->setContentsMargins(16, 12, 16, 14);
        auto *caption = new QHBoxLayout();
        caption->setSpacing(6);
        caption->addWidget(new IconView(QStringLiteral("filter_list"), AppColors::white(0.5), 14, this));
        QLabel *text = styledlabel::styledLabel(QStringLiteral("FILTERS"), AppColors::white(0.5), 11, QFont::DemiBold, this);
        QFont f = text->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        text->setFont(f);
        caption->addWidget(text);
        caption->addStretch(1);
        column->addLayout(caption);
    } else {
        column->setContentsMargins(0, 0, 0, 0);
    }
    // padded is the opposite of wide, so the padding comes from either the card or the bar, never
    // from both.
    m_bar = new FilterBar(std::move(callbacks), !wide, this);
    column->addWidget(m_bar);
}

void FiltersCard::paintEvent(QPaintEvent *)
{
    if (!m_wide)
        return;
    QPainter p(this);
    p.fillRect(rect(), AppColors::surface);
    p.setPen(QPen(AppColors::border, 1.0));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- cards ---------------------------------------------------------------------------------

TicketList::TicketList(const ::TicketList &tickets, QWidget *parent)
    : QWidget(parent), m_cards(new TicketCardList(this))
{
    setObjectName(QStringLiteral("ticketList"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_cards);
    m_cards->setTickets(tickets);
    // A tapped card opens its ticket's route; the connection's context is m_cards, so it ends with
    // the card list.
    QObject::connect(m_cards, &TicketCardList::ticketTapped, m_cards, [](qint64 id) { openTicket(id); });
}

void TicketList::setTickets(const ::TicketList &tickets) { m_cards->setTickets(tickets); }

// ---- placeholders --------------------------------------------------------------------------

SkeletonCard::SkeletonCard(int delayMs, QWidget *parent) : QWidget(parent), m_delayMs(delayMs)
{
    setObjectName(QStringLiteral("skeletonCard"));
    setFixedHeight(sizeHint().height());
    // The animation runs 0 to 1 and back to 0 over 2400 ms and loops forever; each step repaints,
    // and barColor reads its current value.
    m_ctrl = new QVariantAnimation(this);
    m_ctrl->setDuration(2400);
    m_ctrl->setStartValue(0.0);
    m_ctrl->setKeyValueAt(0.5, 1.0);
    m_ctrl->setEndValue(0.0);
    m_ctrl->setLoopCount(-1);
    connect(m_ctrl, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    // Once the delay has passed the wait counts as done, but the pulse starts only if the card is
    // visible; otherwise the next showEvent starts it.
    connect(m_delay, &QTimer::timeout, this, [this] {
        m_waited = true;
        if (isVisible())
            startPulse();
    });
}

bool SkeletonCard::isPulsing() const { return m_ctrl->state() == QAbstractAnimation::Running; }

QColor SkeletonCard::barColor() const
{
    // The raw value is eased, then each channel moves from surface to surfaceHover. Example: t =
    // 0.5 takes a channel running from 20 to 40 to 30.
    const qreal t = curves::easeInOut().valueForProgress(m_ctrl->currentValue().toReal());
    const QColor a = AppColors::surface;
    const QColor b = AppColors::surfaceHover;
    auto ch = [t](int x, int y) { return int(std::round(x + (y - x) * t)); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

void SkeletonCard::startPulse()
{
    if (m_ctrl->state() != QAbstractAnimation::Running)
        m_ctrl->start();
}

void SkeletonCard::showEvent(QShowEvent *)
{
    // On a show before the delay has passed, the pulse stays stopped and a single timer starts,
    // and it is not restarted if it is already running; after that, every show starts the pulse at
    // once.
    if (m_delayMs > 0 && !m_waited) {
        m_ctrl->stop();
        if (!m_delay->isActive())
            m_delay->start(m_delayMs);
        return;
    }
    startPulse();
}

// Stopping when hidden means hidden placeholders never repaint.
void SkeletonCard::hideEvent(QHideEvent *) { m_ctrl->stop(); }

void SkeletonCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surface);
    p.setPen(QPen(AppColors::borderSubtle, 1.0));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QColor bar = barColor();
    // Bars sit 16 px in from both sides; the second full line is capped at 200 px, and the last
    // bar ends at the right inset.
    const int l = 16;
    const int r = width() - 16;
    p.fillRect(QRect(l, 16, 70, 12), bar);
    p.fillRect(QRect(l + 78, 16, 40, 12), bar);
    p.fillRect(QRect(l, 40, r - l, 13), bar);
    p.fillRect(QRect(l, 60, std::min(200, r - l), 13), bar);
    p.fillRect(QRect(l, 86, 80, 10), bar);
    p.fillRect(QRect(r - 50, 86, 50, 10), bar);
}

SkeletonTicketList::SkeletonTicketList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("skeletonTicketList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 0);
    column->setSpacing(8);
    // The delays are 0, 60, …, 300 ms, so the pulse moves down the six cards as a wave.
    for (int i = 0; i < 6; ++i)
        column->addWidget(new SkeletonCard(i * 60, this));
    column->addStretch(1);
}

// ---- empty and error -----------------------------------------------------------------------

EmptyView::EmptyView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyView"));
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("emptyIconBox"));
    box->setFixedSize(56, 56);
    // A plain QWidget paints a style-sheet background only with this attribute; the object-name
    // selector keeps the style off the icon inside.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#emptyIconBox { background-color: %1; border: 1px solid %2; }")
                           .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(new IconView(QStringLiteral("inbox"), AppColors::white(0.38), 28, box), 0, Qt::AlignCenter);
    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    QLabel *title = styledlabel::styledLabel(QStringLiteral("No tickets found"), Qt::white, 15, QFont::DemiBold, this);
    title->setObjectName(QStringLiteral("emptyTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    QLabel *hint = styledlabel::styledLabel(QStringLiteral("Create a new ticket to get started"), AppColors::white(0.54), 13,
                             QFont::Normal, this);
    hint->setObjectName(QStringLiteral("emptyHint"));
    column->addWidget(hint, 0, Qt::AlignHCenter);
    // A stretch of 1 above and 2 below places the content a third of the way down the free space,
    // not at its centre.
    column->addStretch(2);
}

ErrorView::ErrorView(const QString &message, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("errorView"));
    const QColor red = AppColors::argb(0xFFF44336u);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->addStretch(1);
    column->addWidget(new IconView(QStringLiteral("error_outline"), red, 40, this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_message = styledlabel::styledLabel(message, red, 14, QFont::Normal, this);
    m_message->setObjectName(QStringLiteral("errorMessage"));
    // Long messages wrap and are centred, and plain text shows any markup characters literally;
    // setMessage and message read and write this same label.
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setTextFormat(Qt::PlainText);
    column->addWidget(m_message);
    column->addStretch(2);
}

void ErrorView::setMessage(const QString &message) { m_message->setText(message); }
QString ErrorView::message() const { return m_message->text(); }

} // namespace tickets
