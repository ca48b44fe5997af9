#pragma once
// The caption above a form field: white at 62 %, 12 logical pixels, weight 500, spacing 0.3.
#include <QLabel>

class AppLabel : public QLabel {
    Q_OBJECT
public:
    explicit AppLabel(const QString &text, QWidget *parent = nullptr);

    // Names `field` after this caption for assistive technology (applabel::nameField).
    void names(QWidget *field) const;
};

namespace applabel {

// Names `field` for assistive technology: the control that takes the field's focus (an input
// frame's input, a picker's list), which is the field itself or the first control inside it.
void nameField(QWidget *field, const QString &name);

} // namespace applabel
