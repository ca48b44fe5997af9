/*
 * Builds one equal-width push button per choice, in a row with no spacing, and styles them from
 * the current value. A click only emits changed; the selected look follows only when the owner
 * calls setValue. The colours come from the Look's functions, which are called again on each
 * restyle, so a restyle uses the colour tokens as they are at that moment.
 */
#include "widgets/segmentedcontrol.h"

#include "core/theme/appcolors.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

SegmentedControl::Look SegmentedControl::plainLook()
{
    Look look;
    look.selectedFill = [] { return AppColors::withOpacity(AppColors::primary, 0.16); };
    look.selectedText = [] { return AppColors::white(); };
    look.fill = [] { return AppColors::inputFill; };
    look.text = [] { return AppColors::white(0.5); };
    return look;
}

SegmentedControl::Look SegmentedControl::accentLook()
{
    Look look;
    look.selectedFill = [] { return AppColors::withOpacity(AppColors::primary, 0.20); };
    look.selectedText = [] { return AppColors::primary; };
    look.fill = [] { return AppColors::inputFill; };
    look.text = [] { return AppColors::white(0.62); };
    return look;
}

SegmentedControl::SegmentedControl(QList<Choice> choices, QString initial, Look look, QWidget *parent)
    : QWidget(parent), m_choices(std::move(choices)), m_value(std::move(initial)), m_look(std::move(look))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Choice &choice : std::as_const(m_choices)) {
        const QString value = choice.value;
        auto *segment = new QPushButton(choice.label, this);
        // Each segment carries its value in the segmentValue property, which restyle and segment()
        // compare against. If two choices share a value, both show as selected, and segment()
        // returns the first of them.
        segment->setObjectName(u"segment"_s + value);
        segment->setProperty("segmentValue", value);
        segment->setAutoDefault(false);
        segment->setFixedHeight(m_look.height);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setCursor(Qt::PointingHandCursor);
        // The value is captured by copy, so the slot does not read m_choices. Nothing is selected
        // here.
        connect(segment, &QPushButton::clicked, this, [this, value] { Q_EMIT changed(value); });
        row->addWidget(segment, 1);
        m_segments.append(segment);
    }
    restyle();
}

void SegmentedControl::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    restyle();
}

QString SegmentedControl::selectedValue() const
{
    // Gives back the stored value only when some choice has it, so an initial or set value that no
    // choice has reads as an empty text.
    for (const Choice &c : m_choices)
        if (c.value == m_value)
            return c.value;
    return QString();
}

QPushButton *SegmentedControl::segment(const QString &value) const
{
    for (QPushButton *s : m_segments) {
        if (s->property("segmentValue").toString() == value)
            return s;
    }
    return nullptr;
}

void SegmentedControl::restyle()
{
    for (int i = 0; i < m_segments.size(); ++i) {
        QPushButton *s = m_segments[i];
        const bool selected = s->property("segmentValue").toString() == m_value;
        const QColor fill = selected ? m_look.selectedFill() : m_look.fill();
        const QColor text = selected ? m_look.selectedText() : m_look.text();
        // Every segment after the first drops its left border, so the borders of neighbours do not
        // double. The selected segment keeps its own fill on hover; the others take surfaceHover.
        s->setStyleSheet(u"QPushButton { background-color: %1; color: %2; border: 1px solid %3;%4"
                         u" border-radius: 0px; padding: 0px 12px; font-size: 13px; font-weight: %5; }"
                         u" QPushButton:hover { background-color: %6; }"_s
                             .arg(AppColors::css(fill), AppColors::css(text), AppColors::css(AppColors::border),
                                  i == 0 ? QString() : u" border-left: none;"_s, selected ? u"600"_s : u"500"_s,
                                  AppColors::css(selected ? fill : AppColors::surfaceHover)));
        s->setProperty("selected", selected);
    }
}
