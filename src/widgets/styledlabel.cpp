#include "widgets/styledlabel.h"

#include "core/theme/appcolors.h"

QLabel *styledlabel::styledLabel(const QString &text, const QColor &color, int px, std::optional<QFont::Weight> weight,
                    QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Texts from the back end are plain text: a title such as "Error <500>" must show as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont f = label->font();
    f.setPixelSize(px);
    if (weight)
        f.setWeight(*weight);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(color)));
    return label;
}

void styledlabel::setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
