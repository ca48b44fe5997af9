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
