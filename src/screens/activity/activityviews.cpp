/*
 * Builds the widgets of the activity screen: pill buttons, range chips, labels, bordered panels,
 * the summary body and the error box. summaryBody lays out three total tiles in a ReflowRow, then
 * one section per grouping: day, tenant, ticket, project and category. Each section goes through
 * activitySection, which shows a fixed message in place of the content when its list is empty.
 * Panels are ActivityPanelBox widgets that paint their own fill and one-pixel border. WrapLabel
 * remembers its height for each width it is asked about. Colours come from AppColors; panel
 * colours that are not given are read again at each paint.
 */
#include "screens/activity/activityviews.h"

#include "core/controls/iconview.h"
#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "widgets/barlistview.h"
#include "widgets/daycolumnsview.h"
#include "widgets/reflowrow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace activity {

QColor activityRed() { return AppColors::argb(0xFFEF4444u); }
QColor activityGreen() { return AppColors::argb(0xFF10B981u); }

// Without an action the button starts disabled, and the click handler still checks m_action before
// calling it.
PillButton::PillButton(const QString &label, bool primary, std::function<void()> action, QWidget *parent)
    : QPushButton(label, parent), m_primary(primary), m_action(std::move(action))
{
    setObjectName(QStringLiteral("pillButton"));
    setCursor(Qt::PointingHandCursor);
    setEnabled(bool(m_action));
    restyle();
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

// Both kinds share font, padding and square corners. A primary button has an accent-tinted fill
// with accent text, deepening on hover; the other is transparent with a border and a faint hover
// fill. Both dim their text to white at 32% when disabled.
void PillButton::restyle()
{
    const QColor accent = AppColors::primary;
    const QString common = QStringLiteral("font-weight: bold; font-size: 13px; padding: 6px 12px; border-radius: 0px;");
    if (m_primary)
        setStyleSheet(QStringLiteral("QPushButton { %1 background-color: %2; color: %3; border: none; }"
                                     "QPushButton:hover { background-color: %4; }"
                                     "QPushButton:disabled { background-color: %5; color: %6; }")
                          .arg(common, AppColors::css(AppColors::withOpacity(accent, 0.12)), AppColors::css(accent),
                               AppColors::css(AppColors::withOpacity(accent, 0.2)),
                               AppColors::css(AppColors::withOpacity(accent, 0.05)), AppColors::css(AppColors::white(0.32))));
    else
        setStyleSheet(QStringLiteral("QPushButton { %1 background-color: transparent; color: %2; border: 1px solid %3; }"
                                     "QPushButton:hover { background-color: %4; }"
                                     "QPushButton:disabled { color: %5; }")
                          .arg(common, AppColors::css(AppColors::white(0.62)), AppColors::css(AppColors::border),
                               AppColors::css(AppColors::white(0.05)), AppColors::css(AppColors::white(0.32))));
}

// A click only reports its days through onChosen and marks nothing itself. The mark moves when
// setSelected is called; the screen calls it whenever rangeProvider changes.
RangeChips::RangeChips(int selected, std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent), m_selected(selected)
{
    setObjectName(QStringLiteral("rangeChips"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (int days : {7, 30, 90}) {
        // The label is the number followed by "g", as in "7g"; the days are also stored as a
        // property that chip and setSelected read back.
        auto *chip = new QPushButton(QString::number(days) + u'g', this);
        chip->setObjectName(QStringLiteral("rangeChip%1").arg(days));
        chip->setProperty("days", days);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [onChosen, days] {
            if (onChosen)
                onChosen(days);
        });
        row->addWidget(chip);
        m_chips << chip;
    }
    // A value other than 7, 30 or 90 leaves every chip unmarked.
    setSelected(selected);
}

QPushButton *RangeChips::chip(int days) const
{
    for (QPushButton *c : m_chips)
        if (c->property("days").toInt() == days)
            return c;
    // Days not among the three chips give null.
    return nullptr;
}

void RangeChips::setSelected(int days)
{
    m_selected = days;
    for (QPushButton *c : m_chips) {
        const bool marked = c->property("days").toInt() == days;
        // The style sheet of each chip is rebuilt on every call, and the "marked" property is set
        // beside it. The marked chip gets a bold accent look; the others get the surface look and
        // turn white on hover.
        c->setProperty("marked", marked);
        const QColor accent = AppColors::primary;
        c->setStyleSheet(marked ? QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %2;"
                                                 " padding: 5px 12px; font-weight: bold; font-size: 13px; }")
                                      .arg(AppColors::css(AppColors::withOpacity(accent, 0.14)), AppColors::css(accent))
                                : QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                                                 " padding: 5px 12px; font-size: 13px; }"
                                                 "QPushButton:hover { color: #ffffff; }")
                                      .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::white(0.62)),
                                           AppColors::css(AppColors::border)));
    }
}

namespace {
// A label's plain text in its size, weight and colour.
void activityDressLabel(QLabel *label, const QString &text, const QColor &color, int px, QFont::Weight weight)
{
    // Plain text, so any markup-like characters in the text are shown as they are.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    label->setFont(f);
    styledlabel::setTextColor(label, color);
    label->setText(text);
}
} // namespace

WrapLabel::WrapLabel(const QString &text, const QColor &color, int px, QFont::Weight weight, QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    activityDressLabel(this, text, color, px, weight);
}

int WrapLabel::heightForWidth(int width) const
{
    // Layouts ask the same widths many times, so each width's height is remembered. This is a
    // const method, so m_heights must be mutable.
    const auto known = m_heights.constFind(width);
    if (known != m_heights.constEnd())
        return *known;
    // Past 64 widths the whole cache is emptied at once rather than trimmed entry by entry.
    if (m_heights.size() > 64)
        m_heights.clear();
    const int height = QLabel::heightForWidth(width);
    m_heights.insert(width, height);
    return height;
}

void WrapLabel::changeEvent(QEvent *event)
{
    // The text never changes; its font, margins and style may.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ContentsRectChange)
        m_heights.clear();
    QLabel::changeEvent(event);
}

QLabel *activityLabel(const QString &text, const QColor &color, int px, QFont::Weight weight, QWidget *parent)
{
    auto *l = new QLabel(parent);
    activityDressLabel(l, text, color, px, weight);
    return l;
}

namespace {

// A panel painted by itself: its fill, and a one-pixel border laid onto the fill as an opaque
// colour. Colours not given are read at every paint.
class ActivityPanelBox : public QWidget {
public:
    ActivityPanelBox(QColor border, QColor fill, QWidget *parent) : QWidget(parent), m_border(border), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor fill = m_fill.isValid() ? m_fill : AppColors::surface;
        // The border colour is blended over the fill, so the line is opaque even when the border
        // colour has transparency.
        const QColor line = blend::over(m_border.isValid() ? m_border : AppColors::border, fill);
        const QRect r = rect();
        p.fillRect(r, fill);
        // Below two pixels in either direction there is no room for an inside, so the whole rect
        // takes the line colour.
        if (r.width() < 2 || r.height() < 2) {
            p.fillRect(r, line);
            return;
        }
        // For a 10×4 panel, the top line is row 0 and the bottom line row 3. The side lines cover
        // rows 1 and 2, which is height minus 2, so no corner pixel is painted twice.
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), line);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
        p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), line);
        p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), line);
    }

private:
    QColor m_border;
    QColor m_fill;
};

} // namespace

QWidget *activityPanel(const QString &name, QWidget *parent, QColor border, QColor fill)
{
    auto *box = new ActivityPanelBox(border, fill, parent);
    box->setObjectName(name);
    return box;
}

namespace {

// The value is the seconds passed through activitysummary::formatDuration. The tile also keeps its
// caption in a "label" property.
QWidget *activityTotal(const QString &label, qint64 seconds, const QColor &color, QWidget *parent)
{
    QWidget *tile = activityPanel(QStringLiteral("activityTotal"), parent);
    tile->setProperty("label", label);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(2);
    QLabel *value = activityLabel(activitysummary::formatDuration(seconds), color, 22, QFont::Bold, tile);
    value->setObjectName(QStringLiteral("totalValue"));
    column->addWidget(value);
    QLabel *caption = activityLabel(label, AppColors::white(0.62), 12, QFont::Normal, tile);
    caption->setObjectName(QStringLiteral("totalLabel"));
    column->addWidget(caption);
    return tile;
}

QWidget *activitySection(const QString &title, QWidget *content, bool empty, QWidget *parent)
{
    QWidget *panel = activityPanel(QStringLiteral("activitySection"), parent);
    panel->setProperty("title", title);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    column->addWidget(activityLabel(title, Qt::white, 14, QFont::Bold, panel));
    // The caller has already built content, so this function owns it either way: it is deleted
    // when empty and reparented into the panel otherwise.
    if (empty) {
        delete content;
        QLabel *none = activityLabel(QStringLiteral("Nessun dato nel periodo"), AppColors::white(0.54), 13,
                                     QFont::Normal, panel);
        none->setObjectName(QStringLiteral("sectionEmpty"));
        column->addWidget(none);
    } else {
        content->setParent(panel);
        column->addWidget(content);
    }
    return panel;
}

// Only each bar's label and seconds are handed on. The fill is passed as a function rather than a
// fixed colour.
QWidget *activityBarList(const QList<ActivityBar> &bars, std::function<QColor()> color)
{
    auto *view = new BarListView();
    view->setObjectName(QStringLiteral("barList"));
    QList<BarListView::Bar> items;
    items.reserve(bars.size());
    for (const ActivityBar &b : bars)
        items.append(BarListView::Bar{b.label, b.seconds});
    view->setBars(std::move(items));
    view->setFill(std::move(color));
    return view;
}

} // namespace

QWidget *summaryBody(const ActivitySummary &s, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("summaryBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The three totals side by side, or one under the other where the page is too narrow.
    auto *totals = new ReflowRow({{activityTotal(QStringLiteral("Tracciato"), s.trackedSec, AppColors::primary, nullptr), 1},
                                  {activityTotal(QStringLiteral("Attivo"), s.activeSec, activityGreen(), nullptr), 1},
                                  {activityTotal(QStringLiteral("Inattivo"), s.idleSec, AppColors::white(0.54), nullptr), 1}},
                                 12, body);
    totals->setObjectName(QStringLiteral("activityTotals"));
    column->addWidget(totals);

    // Built without a parent: activitySection either reparents it into its panel or deletes it
    // when there are no days.
    auto *days = new DayColumnsView();
    days->setObjectName(QStringLiteral("dayColumns"));
    QList<DayColumnsView::Day> items;
    items.reserve(s.byDay.size());
    for (const ActivityDay &d : s.byDay)
        items.append(DayColumnsView::Day{d.day, d.seconds});
    days->setDays(std::move(items));
    column->addWidget(activitySection(QStringLiteral("Per giorno"), days, s.byDay.isEmpty(), body));
    column->addWidget(activitySection(QStringLiteral("Per tenant"), activityBarList(s.byTenant, [] { return AppColors::primary; }),
                                      s.byTenant.isEmpty(), body));
    column->addWidget(activitySection(QStringLiteral("Per ticket"), activityBarList(s.byTicket, [] { return activityGreen(); }),
                                      s.byTicket.isEmpty(), body));
    column->addWidget(activitySection(QStringLiteral("Per progetto"),
                                      activityBarList(s.byProject, [] { return AppColors::primaryLight; }),
                                      s.byProject.isEmpty(), body));
    column->addWidget(activitySection(QStringLiteral("Per categoria"),
                                      activityBarList(s.byCategory, [] { return AppColors::argb(0xFF3B82F6u); }),
                                      s.byCategory.isEmpty(), body));
    return body;
}

// An empty retry still shows the button; its click then does nothing. The connection uses box as
// context, so it ends when the box is destroyed.
QWidget *errorBox(const QString &message, std::function<void()> retry, QWidget *parent)
{
    QWidget *box = activityPanel(QStringLiteral("activityErrorBox"), parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 24, 20, 18);
    column->setSpacing(10);
    column->addWidget(new IconView(QStringLiteral("bar_chart"), AppColors::white(0.38), 36, box), 0, Qt::AlignHCenter);
    auto *text = new WrapLabel(message, AppColors::white(0.62), 13, QFont::Normal, box);
    text->setObjectName(QStringLiteral("errorMessage"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *button = new QPushButton(QStringLiteral("Riprova"), box);
    button->setObjectName(QStringLiteral("retryButton"));
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, box, [retry] {
        if (retry)
            retry();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
    return box;
}

} // namespace activity
