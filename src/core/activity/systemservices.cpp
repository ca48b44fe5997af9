#include "core/activity/systemservices.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>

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
    // The search the shell does, over the folders of PATH only (with the PATHEXT endings on
    // Windows). Unlike `where`, it never looks in the current folder, so a file placed there
    // cannot stand in for the program.
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        co_return LookupResult{1, QByteArray()};
    co_return LookupResult{0, QDir::toNativeSeparators(found).toLocal8Bit() + '\n'};
}

bool QtSystemServices::startDetached(const QString &path) { return QProcess::startDetached(path, {}); }
