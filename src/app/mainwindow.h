#pragma once
// The one window of the application. Its close button hides it while the prevent-close flag is
// on; other parts (the tray) listen to close requests too, and reach the window as a WindowControl.
#include "core/tray/windowcontrol.h"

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

    // Shown maximised the first time; restored when minimised.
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

private:
    bool m_preventClose = false;
    bool m_shownOnce = false;
    QWidget *m_content = nullptr;
};
