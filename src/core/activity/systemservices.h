#pragma once
// What the activity synchronisation needs of the operating system, behind one small seam so that
// tests can stand in for it: environment variables, the host name, file tests, the search-path
// lookup of a program and starting a program detached.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // The value of an environment variable; nullopt when it is not set.
    virtual std::optional<QString> environmentVariable(const QString &name) const = 0;
    // The machine's network host name.
    virtual QString hostName() const = 0;
    // Whether a file (not a folder) exists at the path.
    virtual bool isFile(const QString &path) const = 0;

    // The outcome of the search-path lookup command: its exit code and its standard output.
    struct LookupResult {
        int exitCode = -1;
        QByteArray output;
    };
    // Runs the lookup command with the program's name as its single argument; nullopt when the
    // command could not be run or did not finish.
    virtual QCoro::Task<std::optional<LookupResult>> lookUpProgram(QString name) = 0;

    // Starts the program at the path detached, without arguments; false when it did not start.
    virtual bool startDetached(const QString &path) = 0;
};

// The real operating system.
class QtSystemServices : public SystemServices {
public:
    std::optional<QString> environmentVariable(const QString &name) const override;
    QString hostName() const override;
    bool isFile(const QString &path) const override;
    QCoro::Task<std::optional<LookupResult>> lookUpProgram(QString name) override;
    bool startDetached(const QString &path) override;
};
