/*
 * Styles the form caption and names a field after it. nameField follows the field's focus proxies
 * to the end of the chain; if that widget takes no Tab focus, it moves on to the first child that
 * does.
 */
#include "core/controls/applabel.h"

#include "core/theme/appcolors.h"

AppLabel::AppLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    setFont(f);
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::argb(0x9EFFFFFFu))));
}

void AppLabel::names(QWidget *field) const { applabel::nameField(field, text()); }

void applabel::nameField(QWidget *field, const QString &name)
{
    QWidget *control = field;
    while (control && control->focusProxy())
        control = control->focusProxy();
    // The first Tab-focusable widget is taken in findChildren order; with none, the name stays on
    // the frame itself.
    if (control && !(control->focusPolicy() & Qt::TabFocus)) {
        const QList<QWidget *> inside = control->findChildren<QWidget *>();
        const auto takes = std::find_if(inside.cbegin(), inside.cend(),
                                        [](const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) != 0; });
        if (takes != inside.cend())
            control = *takes;
    }
    // A null field names nothing.
    if (control)
        control->setAccessibleName(name);
}
