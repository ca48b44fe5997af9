#pragma once
// The one window of the application. Its close button hides it while the prevent-close flag is
// on; other parts (the tray) listen to close requests too, and reach the window as a WindowControl.
#include "core/tray/windowcontrol.h"

#include <QIcon>
#include <QWidget>
#include <functional>
#include <vector>

class MainWindow : public QWidget, public WindowControl {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    void setPreventClose(bool on) override { m_preventClose = on; }
    bool isPreventClose() const override { return m_preventClose; }

    // Called on every close request, before the window decides; several may be registered.
    void addCloseListener(QObject *context, std::function<void()> listener) override;

    // The program's icon: the tray's mark, at the sizes it is drawn for.
    static QIcon programIcon();

    // Shown maximised the first time; a minimised window comes back as it was before (maximised
    // stays maximised).
    void showWindow() override;
    void focusWindow() override;
    void hideWindow() override { hide(); }
    // Deleted once the current call has returned.
    void destroyWindow() override { deleteLater(); }
    QObject *lifetime() override { return this; }

    // Puts the page the window shows; the previous one is deleted.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Shows, raises and focuses the window (maximised the first time).
    void showAndFocus();

Q_SIGNALS:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_preventClose = false;
    bool m_shownOnce = false;
    // The window's state while it was last on screen unminimised (maximised, full screen or
    // neither): what it comes back to from the task bar's button.
    Qt::WindowStates m_unminimisedState = Qt::WindowNoState;
    QWidget *m_content = nullptr;
};
