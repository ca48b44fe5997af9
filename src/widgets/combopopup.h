#pragma once
// The drop-down list of a form's combo box, as every chooser of the client shows it: a list below
// the field, as wide as the field and aligned to it, on the input fill, showing up to a dozen
// entries before it scrolls. Each entry is drawn in its own colour (the item's foreground role,
// white when it has none); the combo's current entry is marked with a tinted row and a check.
#include <QStyledItemDelegate>

class QComboBox;

class ComboPopupDelegate : public QStyledItemDelegate {
public:
    ComboPopupDelegate(QComboBox *combo, bool markCurrent);

    static constexpr int rowHeight = 36;

    // The colour entry `row` is drawn in.
    static QColor colorOf(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QComboBox *m_combo;
    bool m_markCurrent;
};

namespace combopopup {

// Dresses `combo`'s pop-up as above. `field` is the box the user sees around the combo (its
// input frame), which the list takes the width and the left edge of; the combo itself when null.
// The combo's own style sheet is kept and extended. Without `markCurrent` no entry is marked
// (for a chooser whose current entry is only a hint, such as "Add user to CC…").
void dressComboPopup(QComboBox *combo, QWidget *field = nullptr, bool markCurrent = true, int maxVisibleItems = 12);

} // namespace combopopup
