#pragma once
// The drop-down of the client, used by every form and header filter. Its value changes only when
// the user picks an entry in the open list, or by the keyboard while it has the focus: the mouse
// wheel over a closed drop-down scrolls the page or dialog under it, and the wheel never gives it
// the focus. The shown text is cut with an ellipsis when it is too long; the pickers' expand icon
// (white at 54 %) stands in place of the style's arrow. Its list opens below the field, sized to
// its entries up to a dozen rows before it scrolls.
#include <QColor>
#include <QComboBox>

class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    // The rows the open list shows before it scrolls.
    static constexpr int visibleRows = 12;

    explicit ElidingComboBox(QWidget *parent = nullptr);

    // Dresses the field's text and its list: `text` for the shown entry, `menu` for the list's
    // fill; `extraRules` (style sheet rules for the combo, such as its own box) are appended.
    // Replaces any earlier dressing.
    void dress(const QColor &text, const QColor &menu, const QString &extraRules = QString());

    // The expand icon's colour (white at 54 % unless set).
    void setArrowColor(const QColor &color);

    // The text as painted in the field (after any ellipsis) for the current width.
    QString shownText() const;

    // Opens the list, tall enough for every entry up to visibleRows.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *) override;
    // Never changes the value: the wheel goes to the scroll area under the drop-down.
    void wheelEvent(QWheelEvent *event) override;

private:
    QColor m_arrow;
};
