#pragma once
// Tells a page when the width of the window that holds it may have changed: when the page is
// shown (it may have moved into another window), when it is resized, and when its window is.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class WindowWidthWatch : public QObject {
public:
    // Watches `page` for its life and calls `onChange` on each of those events.
    WindowWidthWatch(QWidget *page, std::function<void()> onChange);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the page into the window it is shown in.
    void followWindow();

    QWidget *m_page;
    QPointer<QWidget> m_window;
    std::function<void()> m_onChange;
};
