#pragma once
// One running copy per profile. The first start takes a lock beside the profile's preference file
// and listens on a local socket (beside the lock where its path allows, else in the runtime
// folder); a later start finds the lock taken, asks the running copy to bring its window to the
// front and exits, as tray programs do. The lock is held by the system and ends with the copy
// that held it, however it ended: a copy that died leaves nothing that could stop the next start.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class ProfileLock;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `profile` names what two copies must not share (the preference file's path).
    explicit SingleInstance(const QString &profile, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the one that runs; false when another copy runs on the same profile
    // (which was asked to come to the front).
    bool claim();
    // The same with the profile's lock already taken by this process (profileLockPath() of the
    // same profile): listens for later starts.
    bool claim(std::unique_ptr<ProfileLock> held);

    QString lockPath() const { return m_lockPath; }
    // Where this copy listens (empty before claim(), or when it could listen nowhere).
    QString socketName() const { return m_socketName; }

Q_SIGNALS:
    // A later start asked this copy to show its window.
    void raiseRequested();

private:
    bool askRunningCopy();
    bool listen();

    QString m_lockPath;
    QString m_socketName;
    QStringList m_socketNames; // where to listen, and where to look for the running copy, in order
    std::unique_ptr<ProfileLock> m_lock;
    QLocalServer *m_server = nullptr;
};
