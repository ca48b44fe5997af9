#pragma once
// The single service that raises the desktop notifications and hands a clicked notification's
// ticket id to the process-wide hook onOpenTicket.
#include "core/notifications/notificationbackend.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class NotificationService : public QObject {
    Q_OBJECT
public:
    // Becomes the current service while it lives (a test makes its own over a memory backend).
    explicit NotificationService(std::unique_ptr<NotificationBackend> backend, QObject *parent = nullptr);
    ~NotificationService() override;

    // The current service; the first use without one makes the process's own over the
    // platform's backend, owned by the application object.
    static NotificationService &instance();
    // The freedesktop service over the session bus on Linux and the other freedesktop systems,
    // the tray icon's messages elsewhere (and where no session bus is reachable).
    static std::unique_ptr<NotificationBackend> platformBackend();

    // Run with the ticket id of a clicked comment notification; set once by the application root.
    static std::function<void(qint64 ticketId)> onOpenTicket;

    // Initialises the notification facility once (later calls return at once). A facility that
    // fails to start is not tried again.
    QCoro::Task<void> init();
    // Raises one notification with the next id; throws when it cannot be shown.
    QCoro::Task<void> show(QString title, QString body, std::optional<QString> payload = std::nullopt);

    bool isInitialized() const { return m_initialized; }
    int nextId() const { return m_nextId; }
    NotificationBackend &backend() const { return *m_backend; }

private:
    void clicked(const QString &payload);

    std::unique_ptr<NotificationBackend> m_backend;
    bool m_initialized = false;
    int m_nextId = 1000;
    NotificationService *m_previous = nullptr;
};
