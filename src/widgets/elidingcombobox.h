#pragma once
// A combo box whose shown text is cut with an ellipsis when it is too long, with the pickers'
// expand icon in place of the style's arrow. Its pop-up list is drawn on the surface colour.
#include <QComboBox>

class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget *parent = nullptr);

    // The text as painted in the field (after any ellipsis) for the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *) override;
};
