#include "core/activity/systemservices.h"

#include <QCoroProcess>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>

namespace {
// How long the lookup command may take before it counts as failed.
constexpr int lookupTimeoutMs = 10000;
} // namespace

std::optional<QString> QtSystemServices::environmentVariable(const QString &name) const
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(name))
        return std::nullopt;
    return env.value(name);
}

QString QtSystemServices::hostName() const { return QSysInfo::machineHostName(); }

bool QtSystemServices::isFile(const QString &path) const { return QFileInfo(path).isFile(); }

QCoro::Task<std::optional<SystemServices::LookupResult>> QtSystemServices::lookUpProgram(QString name)
{
#ifdef Q_OS_WIN
    // `where` prints every match on a line of its own, the first one first.
    const QString program = QStringLiteral("where");
    const QStringList arguments{name};
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const bool started = co_await qCoro(process).start(program, arguments, QIODevice::ReadOnly);
    if (!started)
        co_return std::nullopt;
    const bool finished = co_await qCoro(process).waitForFinished(lookupTimeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return LookupResult{process.exitCode(), process.readAllStandardOutput()};
#else
    // The same search the shell does, without running one.
    Q_UNUSED(lookupTimeoutMs);
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        co_return LookupResult{1, QByteArray()};
    co_return LookupResult{0, found.toLocal8Bit() + '\n'};
#endif
}

bool QtSystemServices::startDetached(const QString &path) { return QProcess::startDetached(path, {}); }
