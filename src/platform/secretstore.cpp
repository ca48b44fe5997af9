#include "platform/secretstore.h"
#include "platform/async.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    if (!m_values.contains(key))
        co_return std::nullopt;
    co_return m_values.value(key);
}

QCoro::Task<void> MemorySecretStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecretStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

KeychainSecretStore::KeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

namespace {
// Runs a job and waits for its answer, at most timeoutMs. True when the store answered (a missing
// entry counts as an answer).
QCoro::Task<bool> runJob(QKeychain::Job *job, int timeoutMs)
{
    QPointer<QKeychain::Job> guard(job);
    job->setAutoDelete(false);
    Trigger done;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &done, [&finished, &done] {
        finished = true;
        done.fire();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &done, [&done] { done.fire(); });
    job->start();
    if (!finished) {
        timer.start(timeoutMs);
        co_await qCoro(&done, &Trigger::fired);
    }
    const bool ok = guard && finished
        && (guard->error() == QKeychain::NoError || guard->error() == QKeychain::EntryNotFound);
    if (guard) {
        QObject::disconnect(guard, nullptr, &done, nullptr);
        guard->deleteLater();
    }
    co_return ok;
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    if (m_memory.contains(key))
        co_return m_memory.value(key);
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    m_reached = co_await runJob(job, m_timeoutMs);
    if (!m_reached || !guard || guard->error() != QKeychain::NoError)
        co_return std::nullopt;
    const QString value = guard->textData();
    m_memory.insert(key, value);
    co_return value;
}

QCoro::Task<void> KeychainSecretStore::write(QString key, QString value)
{
    m_memory.insert(key, value);
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    m_reached = co_await runJob(job, m_timeoutMs);
}

QCoro::Task<void> KeychainSecretStore::remove(QString key)
{
    m_memory.insert(key, std::nullopt);
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    m_reached = co_await runJob(job, m_timeoutMs);
}
