#include "platform/secretstore.h"
#include "platform/async.h"
#include "platform/firstpaint.h"

#include <QCoroSignal>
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

QString KeychainSecretStore::credentialName(const QString &key) const
{
#ifdef Q_OS_WIN
    // Credential Manager knows a credential by its name alone, and the library names it after the
    // key, whatever the service: a bare key would be any program's credential of that name.
    return m_service + QLatin1Char('/') + key;
#else
    // The Secret Service keeps the service and the key apart, in attributes of their own.
    return key;
#endif
}

// What coroutine frames hold has a name outside the file's anonymous namespace.
namespace secretstore_detail {
// What a job answered, taken when it finished.
struct KeychainAnswer {
    bool answered = false; // the store answered in time (a missing entry counts as an answer)
    QKeychain::Error error = QKeychain::NoError;
    QString text;          // what a read found
};

// Runs a job and waits for its answer, at most timeoutMs.
//
// The job is never deleted while its call is under way: the credential store's library calls back
// into it whenever the answer comes (a prompt can stay open for minutes, and a cancelled prompt
// answers with an error), also after this wait gave up. So the job deletes itself once it has
// finished, and an answer that comes after the time-out reaches nobody.
QCoro::Task<KeychainAnswer> runJob(QKeychain::Job *job, int timeoutMs)
{
    job->setAutoDelete(true);
    Trigger done;
    KeychainAnswer answer;
    bool finished = false;
    // The connection ends with `done`, that is with this frame: a late answer is not delivered.
    QObject::connect(job, &QKeychain::Job::finished, &done, [&](QKeychain::Job *j) {
        finished = true;
        answer.error = j->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            answer.text = read->textData();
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
    answer.answered = finished
        && (answer.error == QKeychain::NoError || answer.error == QKeychain::EntryNotFound);
    co_return answer;
}
} // namespace secretstore_detail

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    std::optional<QString> value = co_await readFromStore(std::move(key), true);
    co_return value;
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::readAtOnce(QString key)
{
    std::optional<QString> value = co_await readFromStore(std::move(key), false);
    co_return value;
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::readFromStore(QString key, bool afterFirstPaint)
{
    if (m_memory.contains(key))
        co_return m_memory.value(key);
    // The store's client library is large: unless the caller waits for the answer, the first
    // window paints before it is started.
    if (afterFirstPaint) {
        co_await firstpaint::passed();
        if (m_memory.contains(key))
            co_return m_memory.value(key);
    }
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(credentialName(key));
    const secretstore_detail::KeychainAnswer answer = co_await secretstore_detail::runJob(job, m_timeoutMs);
    m_reached = answer.answered;
    if (!answer.answered || answer.error != QKeychain::NoError)
        co_return std::nullopt;
    // A write or removal made while the read was under way is newer than what the store had.
    if (m_memory.contains(key))
        co_return m_memory.value(key);
    m_memory.insert(key, answer.text);
    co_return answer.text;
}

QCoro::Task<void> KeychainSecretStore::write(QString key, QString value)
{
    m_memory.insert(key, value);
    co_await firstpaint::passed();
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(credentialName(key));
    job->setTextData(value);
    const secretstore_detail::KeychainAnswer answer = co_await secretstore_detail::runJob(job, m_timeoutMs);
    m_reached = answer.answered;
}

QCoro::Task<void> KeychainSecretStore::remove(QString key)
{
    m_memory.insert(key, std::nullopt);
    co_await firstpaint::passed();
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(credentialName(key));
    const secretstore_detail::KeychainAnswer answer = co_await secretstore_detail::runJob(job, m_timeoutMs);
    m_reached = answer.answered;
}
