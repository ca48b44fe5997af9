#pragma once
// The plain text labels of the screens: one colour on no background, the font at a pixel size.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <optional>

namespace styledlabel {

// A label of `text` in `color` at `px` pixels and, when given, `weight`; other font properties
// stay those the label inherits. The text is plain text unless the caller sets another format.
QLabel *styledLabel(const QString &text, const QColor &color, int px, std::optional<QFont::Weight> weight,
                    QWidget *parent);
// Sets the colour a label's text is drawn in, through its palette: a style sheet of its own would
// be parsed and matched for every label (the labels draw no background or frame anyway).
void setTextColor(QLabel *label, const QColor &color);

} // namespace styledlabel
