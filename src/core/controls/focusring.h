#pragma once
// The keyboard focus outline of the client. A control that Tab (or Backtab) moves the focus to
// gets a 2-pixel outline in the accent's light tone; focus that arrives any other way (a click,
// a closed dialog giving the focus back, a screen focusing its field) shows none. Text inputs
// are left out: their frame already shows the focus. Containers (scroll areas: pages, the
// sidebar's column, tables) are no Tab stops and show no outline.
#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

class FocusRing : public QObject {
    Q_OBJECT
public:
    // Installs the one ring of the application; later calls do nothing.
    static void install(QApplication &app);
    // The widget the outline is drawn around now, if any.
    static QWidget *target();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent) : QObject(parent) {}
    void show(QWidget *widget);
    void hide();

    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_target;
};
