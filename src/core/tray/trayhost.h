#pragma once
// What puts the icon into the system tray: a thin seam over the platform's tray, so that the tray
// service can be driven and read back in tests. The host shows an icon with a tooltip and a
// context menu of keyed entries, and tells its listeners about presses on the icon and clicks on
// the menu's entries.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// One entry of the tray's context menu. A separator has no key and is never enabled.
struct TrayMenuEntry {
    QString key;
    QString text;
    bool enabled = false;
    bool separator = false;

    static TrayMenuEntry item(const QString &key, const QString &text, bool enabled = true)
    {
        return TrayMenuEntry{key, text, enabled, false};
    }
    static TrayMenuEntry separatorLine() { return TrayMenuEntry{QString(), QString(), false, true}; }

    friend bool operator==(const TrayMenuEntry &, const TrayMenuEntry &) = default;
};

// Told about what happens at the tray icon. Every callback does nothing unless overridden.
class TrayListener {
public:
    virtual ~TrayListener() = default;
    virtual void onTrayIconMouseDown() {}
    virtual void onTrayIconMouseUp() {}
    virtual void onTrayIconRightMouseDown() {}
    virtual void onTrayIconRightMouseUp() {}
    // A click on an enabled entry of the menu; done when the entry's action is.
    virtual QCoro::Task<void> onTrayMenuItemClick(TrayMenuEntry entry);
};

class TrayHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayHost() override = default;

    // Puts the icon, an image file or resource path, into the tray (and shows it).
    virtual void setIcon(const QString &path) = 0;
    // May throw when the platform refuses the text.
    virtual void setToolTip(const QString &text) = 0;
    // Replaces the whole context menu.
    virtual void setMenu(const QList<TrayMenuEntry> &entries) = 0;
    // Opens the context menu at the icon.
    virtual void popUpContextMenu() = 0;

    // Listeners are not owned; one registered twice is told once.
    void addListener(TrayListener *listener);
    void removeListener(TrayListener *listener);

protected:
    const QList<TrayListener *> &listeners() const { return m_listeners; }
    // The entry of the current menu with this key, when it is there and enabled.
    static std::optional<TrayMenuEntry> clickable(const QList<TrayMenuEntry> &menu, const QString &key);

private:
    QList<TrayListener *> m_listeners;
};
