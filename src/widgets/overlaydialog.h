#pragma once
// A dialog on the shared in-window dialog frame whose box holds one column that subclasses fill
// through boxLayout(), with a result code to await. A press outside the box, or Escape, closes it
// without an answer (NoAnswer).
#include "widgets/dialogframe.h"

class QVBoxLayout;

class OverlayDialog : public DialogFrame {
    Q_OBJECT
public:
    // `boxWidth`: the box's width in logical pixels, narrowed to fit the window.
    OverlayDialog(QWidget *anchor, int boxWidth);

    QVBoxLayout *boxLayout() const { return m_column; }
    // The dialog of this kind shown over the window of `anchor`, if any.
    template<class D>
    static D *currentOf(QWidget *anchor)
    {
        for (DialogFrame *f : DialogFrame::shown(anchor))
            if (auto *d = qobject_cast<D *>(f))
                return d;
        return nullptr;
    }

    // Shows the dialog and completes with its result code when it closes (NoAnswer when the window
    // went away with it). The dialog is deleted afterwards (later); callers read what they need
    // from it in a slot of finished().
    static QCoro::Task<int> run(QPointer<OverlayDialog> dialog);

private:
    QVBoxLayout *m_column;
};
