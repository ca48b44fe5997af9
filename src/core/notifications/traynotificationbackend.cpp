/*
 * Shows notifications as messages on a tray icon: either the one the tray service shares through
 * useTrayIcon or one this backend creates for itself. icon() picks the target and keeps
 * messageClicked connected to a single icon. show() records the payload of the last message, which
 * onMessageClicked hands to activated() at most once. On Windows, init also sets the process's
 * user-model id so that the toasts are attributed to it.
 */
#include "core/notifications/traynotificationbackend.h"

#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shobjidl.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib") // SetCurrentProcessExplicitAppUserModelID
#endif
#endif

namespace {

// Shared by all backends; as a QPointer it reads null once the shared icon is deleted, so icon()
// falls back to the backend's own icon.
QPointer<QSystemTrayIcon> g_sharedIcon;
// How long each message asks to stay: 10000 ms, that is 10 s.
constexpr int kMessageMs = 10000;

} // namespace

TrayNotificationBackend::TrayNotificationBackend(std::function<bool()> available, QObject *parent)
    : NotificationBackend(parent), m_available(std::move(available)), m_identity(AppIdentity::standard())
{
    // With no function given, the platform is asked on every show.
    if (!m_available)
        m_available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

TrayNotificationBackend::~TrayNotificationBackend()
{
    // Only the icon this backend created is deleted; the shared icon stays with whoever set it.
    delete m_ownIcon;
}

void TrayNotificationBackend::useTrayIcon(QSystemTrayIcon *icon)
{
    g_sharedIcon = icon;
}

QCoro::Task<void> TrayNotificationBackend::init(AppIdentity identity)
{
    m_identity = std::move(identity);
    // The display name is set only when the application has none, so a name set elsewhere is kept.
    if (QGuiApplication::applicationDisplayName().isEmpty() && !m_identity.displayName.isEmpty())
        QGuiApplication::setApplicationDisplayName(m_identity.displayName);
#ifdef Q_OS_WIN
    // The toasts Windows makes of tray messages are attributed to the process's user-model id.
    if (!m_identity.appUserModelId.isEmpty())
        SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<PCWSTR>(m_identity.appUserModelId.utf16()));
#endif
    co_return;
}

QSystemTrayIcon *TrayNotificationBackend::icon()
{
    QSystemTrayIcon *target = g_sharedIcon.data();
    if (!target) {
        if (!m_ownIcon) {
            m_ownIcon = new QSystemTrayIcon(QGuiApplication::windowIcon());
            m_ownIcon->setToolTip(m_identity.displayName);
        }
        target = m_ownIcon;
    }
    // The click connection moves when the target changes, for example from the own icon to a
    // shared one set later, so each click is handled once and only from the icon that shows the
    // messages.
    if (m_connectedIcon != target) {
        if (m_connectedIcon)
            disconnect(m_connectedIcon, &QSystemTrayIcon::messageClicked, this, nullptr);
        connect(target, &QSystemTrayIcon::messageClicked, this, &TrayNotificationBackend::onMessageClicked);
        m_connectedIcon = target;
    }
    return target;
}

QCoro::Task<void> TrayNotificationBackend::show(Notification n)
{
    if (!m_available())
        throw NotificationError(QStringLiteral("no system tray"));
    QSystemTrayIcon *target = icon();
    // Only the own icon is made visible here; the shared icon's visibility is left to its owner.
    if (target == m_ownIcon && !target->isVisible())
        target->show();
    // The tray shows its texts as plain text.
    m_lastPayload = n.payload;
    // The payload was replaced just before, even by nullopt, so a click always refers to the last
    // message shown.
    target->showMessage(n.title, n.body, QSystemTrayIcon::Information, kMessageMs);
    co_return;
}

void TrayNotificationBackend::onMessageClicked()
{
    // std::exchange clears the payload before the emit, so a second click on the same message
    // emits nothing.
    if (m_lastPayload)
        Q_EMIT activated(*std::exchange(m_lastPayload, std::nullopt));
}
