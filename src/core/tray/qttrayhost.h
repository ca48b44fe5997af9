#pragma once
// The tray host over Qt's system tray icon and a context menu of actions. A left press on the
// icon and a right press are reported as such (the platform pops the menu up by itself on a right
// press; popping it up again while it is open changes nothing). Qt reports no button releases.
#include "core/tray/trayhost.h"

#include <QSystemTrayIcon>
#include <memory>

class QAction;
class QMenu;

class QtTrayHost : public TrayHost {
    Q_OBJECT
public:
    explicit QtTrayHost(QObject *parent = nullptr);
    ~QtTrayHost() override;

    void setIcon(const QString &path) override;
    void setToolTip(const QString &text) override;
    void setMenu(const QList<TrayMenuEntry> &entries) override;
    void popUpContextMenu() override;

    QSystemTrayIcon *trayIcon() const { return m_icon; }
    QMenu *menu() const { return m_menu.get(); }

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void triggered(QAction *action);

    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    QList<TrayMenuEntry> m_entries;
};
