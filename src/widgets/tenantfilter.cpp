/*
 * A tenant filter button whose face shows the chosen tenant and opens a pop-up list of tenants.
 * The constructor builds a row of an optional icon, a label and an arrow. setOptions, setValue and
 * the watched tenant provider each store their input and call refresh, which recolours the parts
 * and shortens the label to fit. The face shows the label of the option whose id equals the value,
 * or else the placeholder. openMenu lists the "all" entry at index 0 and option i at index i + 1,
 * and a choice only reports an id through the on-changed callback, leaving the value for the
 * screen to set.
 */
#include "widgets/tenantfilter.h"

#include "core/controls/iconview.h"
#include "core/providers/ticket_providers.h"
#include "core/theme/appcolors.h"
#include "widgets/choicepopup.h"
#include "widgets/rowlayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPainter>

TenantFilter::TenantFilter(TenantFilterLook look, QWidget *parent) : Clickable(parent), m_look(std::move(look))
{
    setObjectName(QStringLiteral("tenantFilter"));
    setToolTip(m_look.toolTip);
    // Named by its tooltip, or by its placeholder where it has none.
    setAccessibleName(m_look.toolTip.isEmpty() ? m_look.placeholder : m_look.toolTip);
    setFixedHeight(m_look.height);
    setMaximumWidth(m_look.maxWidth);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setOnClicked([this] { openMenu(); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(6);
    if (m_look.buildingIcon) {
        m_icon = new IconView(QStringLiteral("business"), AppColors::white(0.54), 16, this);
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
    }
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("tenantFilterLabel"));
    QFont f = m_label->font();
    f.setPixelSize(13);
    m_label->setFont(f);
    // Ignored lets the label shrink below its text's width so the row stays within maxWidth;
    // resizeEvent supplies the shortened text that fits.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    m_arrow = new IconView(QStringLiteral("arrow_drop_down"), AppColors::white(0.54), 18, this);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    // Runs last because it needs m_label and m_arrow; it sets the first colours and text.
    refresh();
}

void TenantFilter::setOptions(const TenantOptionList &options)
{
    m_options = options;
    refresh();
}

void TenantFilter::watchTenants(state::Container &container)
{
    container.watch(tenantsProvider, this, [this](const state::AsyncValue<TenantOptionList> &v) {
        const TenantOptionList *list = v.valueOrNull();
        // A list still loading or one that failed becomes empty, so the face falls back to the
        // placeholder.
        setOptions(list && !v.hasError() ? *list : TenantOptionList{});
    });
}

void TenantFilter::setValue(std::optional<qint64> tenantId)
{
    m_value = tenantId;
    refresh();
}

QString TenantFilter::faceText() const
{
    // A value whose id is not among the options also shows the placeholder: value 7 with option
    // ids {3, 5} gives the placeholder.
    if (m_value) {
        for (const TenantOption &o : m_options)
            if (o.id == *m_value)
                return o.label;
    }
    return m_look.placeholder;
}

QString TenantFilter::shownText() const { return m_label->text(); }

// Entry 0 is the "all" entry, so option i is entry i + 1: ids {3, 5, 7} with value 5 give 2; a
// value not among them gives -1 and no entry is marked.
int TenantFilter::currentEntry() const
{
    if (!m_value)
        return 0;
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].id == *m_value)
            return i + 1;
    return -1;
}

QSize TenantFilter::sizeHint() const
{
    const QFontMetrics fm(m_label->font());
    // Left margin 10, text, spacing 6, arrow 18, right margin 6 and 2 spare; the icon adds 16 plus
    // 6 spacing. An 80 px text with the icon gives 144, under the default cap of 160.
    int w = 10 + fm.horizontalAdvance(faceText()) + 6 + 18 + 6 + 2;
    if (m_icon)
        w += 16 + 6;
    return {std::min(w, m_look.maxWidth), m_look.height};
}

void TenantFilter::refresh()
{
    // Tinting needs both the look's flag and a chosen tenant; the outline in paintEvent follows
    // the choice alone.
    const bool tinted = m_look.tintWhenChosen && isActive();
    const QColor text = tinted ? AppColors::primary : QColor(Qt::white);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(text)));
    const QColor dim = tinted ? AppColors::primary : AppColors::white(0.54);
    m_arrow->setColor(dim);
    if (m_icon)
        m_icon->setColor(dim);
    // sizeHint depends on faceText, so the layout is told it changed; resizeEvent is called
    // directly to shorten the new text at the present width, as it ignores its event.
    updateGeometry();
    resizeEvent(nullptr);
    update();
}

void TenantFilter::resizeEvent(QResizeEvent *)
{
    const QString full = faceText();
    // Before the first layout the label has no width, so the text is cut to the widest face
    // instead.
    const int room = m_label->width() > 0 ? m_label->width() : m_look.maxWidth;
    m_label->setText(rowlayout::elideLine(full, m_label->font(), room));
}

void TenantFilter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool tinted = m_look.tintWhenChosen && isActive();
    const QColor fill = tinted ? AppColors::withOpacity(AppColors::primary, 0.14) : AppColors::inputFill;
    const QColor border = isActive() ? AppColors::primary : AppColors::border;
    p.fillRect(rect(), fill);
    p.setPen(QPen(border, 1.0));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1 px outline on pixel centres inside the widget, so it is
    // neither blurred nor clipped at the edges.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TenantFilter::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down or F4 opens the list, as they open a drop-down list.
    const bool alt = event->modifiers() & Qt::AltModifier;
    // F4 counts only without Alt, so Alt+F4 is passed on to the base class.
    if ((event->key() == Qt::Key_Down && alt) || (event->key() == Qt::Key_F4 && !alt)) {
        event->accept();
        openMenu();
        return;
    }
    Clickable::keyPressEvent(event);
}

ChoicePopup *TenantFilter::openMenu()
{
    // m_menu is a QPointer, null once the earlier popup is gone; this keeps one list open at a
    // time.
    if (m_menu)
        m_menu->close();
    auto *popup = new ChoicePopup(this);
    popup->setObjectName(QStringLiteral("tenantFilterMenu"));
    const int current = currentEntry();
    auto colorOf = [current](int index) { return index == current ? AppColors::primaryLight : QColor(Qt::white); };
    popup->addText(m_look.allLabel, colorOf(0), m_look.entryHeight);
    for (int i = 0; i < m_options.size(); ++i)
        popup->addText(m_options[i].label, colorOf(i + 1), m_look.entryHeight);
    // current may be -1, when the value is not among the options.
    popup->setMarked(current);
    // Copied so a chosen index maps onto the list as it was shown, even if setOptions runs while
    // the popup is open.
    const TenantOptionList options = m_options;
    // Guards against the filter being destroyed while its popup is still open.
    QPointer<TenantFilter> self(this);
    popup->setOnChosen([self, options](int index) {
        if (!self || !self->m_onChanged)
            return;
        // Copied before the call so the callback stays alive even if it replaces m_onChanged
        // through setOnChanged.
        auto onChanged = self->m_onChanged;
        onChanged(index == 0 ? std::nullopt : std::optional<qint64>(options[index - 1].id));
    });
    // The list may be wider than the face: up to at least 320 px, and at least 180 px wide where
    // it opens.
    popup->setMaximumWidth(std::max(m_look.maxWidth, 320));
    popup->popupBelow(this, std::max(width(), 180));
    m_menu = popup;
    return popup;
}
