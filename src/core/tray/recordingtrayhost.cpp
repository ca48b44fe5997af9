/*
 * Records what it is given: each setter stores its argument and raises a counter. The press,
 * release and click helpers call the registered listeners over a copy of the list, as a platform
 * host would.
 */
#include "core/tray/recordingtrayhost.h"

#include "platform/errors.h"

void RecordingTrayHost::setIcon(const QString &path)
{
    icon = path;
    ++iconSets;
}

void RecordingTrayHost::setToolTip(const QString &text)
{
    // The count rises before the throw, so a refused tooltip still counts as a call, while toolTip
    // keeps its earlier text.
    ++toolTipSets;
    if (failToolTip)
        throw AppError(QStringLiteral("tooltip refused"));
    toolTip = text;
}

void RecordingTrayHost::setMenu(const QList<TrayMenuEntry> &entries)
{
    menu = entries;
    ++menuSets;
}

void RecordingTrayHost::popUpContextMenu() { ++popUps; }

void RecordingTrayHost::pressLeft()
{
    const QList<TrayListener *> targets = listeners();
    for (TrayListener *l : targets)
        l->onTrayIconMouseDown();
}

void RecordingTrayHost::releaseLeft()
{
    const QList<TrayListener *> targets = listeners();
    for (TrayListener *l : targets)
        l->onTrayIconMouseUp();
}

void RecordingTrayHost::pressRight()
{
    const QList<TrayListener *> targets = listeners();
    for (TrayListener *l : targets)
        l->onTrayIconRightMouseDown();
}

void RecordingTrayHost::releaseRight()
{
    const QList<TrayListener *> targets = listeners();
    for (TrayListener *l : targets)
        l->onTrayIconRightMouseUp();
}

QCoro::Task<bool> RecordingTrayHost::click(QString key)
{
    const std::optional<TrayMenuEntry> found = clickable(menu, key);
    if (!found)
        co_return false;
    const QList<TrayListener *> targets = listeners();
    for (TrayListener *l : targets) {
        TrayMenuEntry e = *found;
        // Unlike QtTrayHost, the listeners are awaited one after another, so click completes only
        // after every listener's action has.
        co_await l->onTrayMenuItemClick(std::move(e));
    }
    co_return true;
}

QStringList RecordingTrayHost::texts() const
{
    QStringList out;
    for (const TrayMenuEntry &e : menu)
        out << (e.separator ? QStringLiteral("-") : e.text);
    return out;
}

std::optional<TrayMenuEntry> RecordingTrayHost::entry(const QString &key) const
{
    for (const TrayMenuEntry &e : menu) {
        // Disabled entries are found too, unlike with click, so a test can read a disabled entry
        // such as a status line.
        if (!e.separator && e.key == key)
            return e;
    }
    return std::nullopt;
}
