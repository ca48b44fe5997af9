#pragma once
// A tray host that keeps what it was given, for the tests: a test reads the icon, tooltip and
// menu back, presses the icon and clicks menu entries by key.
#include "core/tray/trayhost.h"

#include <QStringList>

class RecordingTrayHost : public TrayHost {
    Q_OBJECT
public:
    using TrayHost::TrayHost;

    void setIcon(const QString &path) override;
    void setToolTip(const QString &text) override;
    void setMenu(const QList<TrayMenuEntry> &entries) override;
    void popUpContextMenu() override;

    // Presses and releases of the icon's buttons, as the platform reports them.
    void pressLeft();
    void releaseLeft();
    void pressRight();
    void releaseRight();
    // Clicks the enabled entry with this key and awaits its action; an entry that is not in the
    // menu, or is disabled, cannot be clicked: false, and nothing happens.
    QCoro::Task<bool> click(QString key);

    // The texts of the menu, "-" for a separator.
    QStringList texts() const;
    std::optional<TrayMenuEntry> entry(const QString &key) const;

    QString icon;
    QString toolTip;
    QList<TrayMenuEntry> menu;
    int iconSets = 0;
    int toolTipSets = 0;
    int menuSets = 0;
    int popUps = 0;
    bool failToolTip = false; // setToolTip throws
};
