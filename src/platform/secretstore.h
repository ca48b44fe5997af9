#pragma once
// Where secrets live: the operating system's credential store, behind one small seam.
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // The same read, for a caller that waits for its answer before anything else can go on: a store
    // that lets the first window paint before it starts (the credential store) starts it now.
    virtual QCoro::Task<std::optional<QString>> readAtOnce(QString key) { return read(std::move(key)); }
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// Secrets for this run only.
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QHash<QString, QString> m_values;
};

// The OS credential store through QtKeychain (Credential Manager on Windows, Secret Service on
// Linux). A secret is kept under the service's name and its key: on Windows the credential is
// named "<service>/<key>" (Credential Manager has no service apart from the name), so that a
// credential of another program is never read, overwritten or deleted. When the store does not
// answer within the time-out, a secret is kept in memory for this run only; it never falls back
// to a file in clear. An answer that comes after the time-out (a prompt answered or cancelled
// late) is dropped.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service, int timeoutMs = 5000);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<std::optional<QString>> readAtOnce(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Whether the last call reached the credential store.
    bool lastCallReachedStore() const { return m_reached; }

private:
    // The name the store knows the key's secret by: on Windows the credential's name.
    QString credentialName(const QString &key) const;
    QCoro::Task<std::optional<QString>> readFromStore(QString key, bool afterFirstPaint);

    QString m_service;
    int m_timeoutMs;
    bool m_reached = false;
    QHash<QString, std::optional<QString>> m_memory; // what this run knows, also when the store is away
};
