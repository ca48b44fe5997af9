#pragma once
// Holds the page the router shows in the shell and lets the pointer select and copy its text:
// the page's plain labels become selectable (with the usual Copy / Select All menu) as they
// appear. A label keeps its own behaviour when its screen set its text interaction, gave it
// the property "selectable" = false, or when it sits inside a button, a list or a clickable
// area (a widget with the pointing-hand cursor).
//
// It also moves the keyboard focus into the page it shows: a page shown again (a detail popped
// off a list) gives it back to the control that had it, a new page to its first control (the
// page itself holds it until its first control shows, while it loads). Opened by the keyboard,
// the control gets the focus outline; opened by the pointer, none.
//
// While a message bar shows along the bottom of the window, the page stands above the strip the
// bar takes: the bar never covers the control the user works in, nor what was just added at the
// page's end (a comment above the comment field, a row at a list's end).
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace shell {

class PageHost : public QWidget {
    Q_OBJECT
public:
    explicit PageHost(QWidget *parent = nullptr);
    ~PageHost() override;

    // Shows `page` and lets go of the page shown before: hidden and out of the layout, but
    // neither deleted nor given away (its owner decides).
    void setPage(QWidget *page);
    QWidget *page() const { return m_page; }

    // Whether the label would be made selectable here.
    bool wantsSelection(const QLabel *label) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeSelectable(QWidget *root);
    // Puts the focus into `page` unless it is inside already or a dialog holds the keys.
    void focusPage(QWidget *page, int triesLeft);
    // Keeps the page clear of the strip a shown message bar takes along the window's bottom.
    void keepClearOfMessageBar();

    QVBoxLayout *m_layout;
    QPointer<QWidget> m_page;
};

} // namespace shell
