/*
 * Builds the status and priority badges from one shared row: a fixed-size horizontal layout of a
 * 13-pixel icon and an 11-pixel label, both in the value's colour. Each badge keeps its value and
 * colour and picks its icon by exact match on the value, with one fallback icon for any other
 * value.
 */
#include "core/controls/badges.h"

#include "core/theme/appcolors.h"
#include "core/controls/iconview.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int iconSize = 13;

// One row as narrow as its content: icon, gap, text.
QLabel *buildRow(QWidget *badge, const QString &iconName, const QColor &color, int gap, const QString &text,
                 QFont::Weight weight, qreal letterSpacing)
{
    // The fixed policy keeps the badge at its content's size, so a layout never stretches it.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);

    row->addWidget(new IconView(iconName, color, iconSize, badge), 0, Qt::AlignVCenter);

    auto *label = new QLabel(text, badge);
    label->setTextFormat(Qt::PlainText);
    QFont f;
    f.setPixelSize(11);
    f.setWeight(weight);
    // A spacing of 0 leaves the font's default letter spacing untouched.
    if (letterSpacing != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(color)));
    row->addWidget(label, 0, Qt::AlignVCenter);
    return label;
}

} // namespace

AppStatusBadge::AppStatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent), m_status(status), m_color(AppColors::statusColor(status))
{
    // Example: IN_PROGRESS shows as "IN PROGRESS" with the timelapse icon, 5 pixels apart.
    m_text = buildRow(this, iconName(status), m_color, 5, displayText(status), QFont::DemiBold, 0.3);
}

QString AppStatusBadge::displayText(const QString &status)
{
    QString s = status;
    return s.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString AppStatusBadge::iconName(const QString &status)
{
    // The match is case-sensitive: "open" gets the cross icon.
    if (status == u"OPEN")
        return QStringLiteral("radio_button_unchecked");
    if (status == u"IN_PROGRESS")
        return QStringLiteral("timelapse");
    if (status == u"RESOLVED")
        return QStringLiteral("check_circle");
    return QStringLiteral("cancel");
}

QString AppStatusBadge::text() const { return m_text->text(); }

AppPriorityBadge::AppPriorityBadge(const QString &priority, QWidget *parent)
    : QWidget(parent), m_priority(priority), m_color(AppColors::priorityColor(priority))
{
    // The priority is shown as given, 4 pixels after its icon, with no added letter spacing.
    m_text = buildRow(this, iconName(priority), m_color, 4, priority, QFont::Medium, 0.0);
}

QString AppPriorityBadge::iconName(const QString &priority)
{
    if (priority == u"HIGH")
        return QStringLiteral("keyboard_double_arrow_up");
    if (priority == u"LOW")
        return QStringLiteral("keyboard_double_arrow_down");
    return QStringLiteral("drag_handle");
}

QString AppPriorityBadge::text() const { return m_text->text(); }
