#pragma once
// A small pop-up list of choices that opens below the view that asked for it: one row per entry,
// hovered rows on the hover colour, a click on a row reports it and closes the list. A press
// outside the list or Escape closes it without a choice. It deletes itself when it closes.
#include <QFrame>
#include <QList>
#include <functional>

class QVBoxLayout;

class ChoicePopup : public QFrame {
    Q_OBJECT
public:
    // The pop-up is a child window of `anchor`, so it goes away with it.
    explicit ChoicePopup(QWidget *anchor);

    // Adds a row showing `content` (taken over), `height` logical pixels high.
    QWidget *addEntry(QWidget *content, int height);
    // Adds a row with one line of text, 13 pixels, in `color`.
    QWidget *addText(const QString &text, const QColor &color, int height);
    int count() const { return int(m_rows.size()); }
    // Marks the row of the current value: a tinted row with a check at its end (-1: none).
    void setMarked(int index);
    int marked() const { return m_marked; }
    QWidget *entry(int index) const { return m_rows.value(index); }

    // Called with the index of the chosen row, after the pop-up has started closing.
    void setOnChosen(std::function<void(int)> onChosen) { m_onChosen = std::move(onChosen); }

    // Opens the list under `anchor`, at least as wide as it (or `width` when given).
    void popupBelow(QWidget *anchor, int width = 0);
    // Chooses the row at `index` as a click would.
    void choose(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setCurrent(int index);

    QVBoxLayout *m_column;
    QList<QWidget *> m_rows;
    int m_current = -1;
    int m_marked = -1;
    bool m_done = false;
    std::function<void(int)> m_onChosen;
};
