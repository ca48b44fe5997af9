#pragma once
// The user's typed preference store: text, integer and boolean values under text keys, kept as one
// JSON file written atomically. Types survive a restart, so a key holding a value of the wrong kind
// can be told apart from an absent one. Every write first takes in what another copy of the
// program wrote to the file since it was last read, so no copy overwrites the other's keys; the
// file is readable by its user only, and half-written files a killed copy left are removed.
#include "platform/errors.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class PreferenceError : public AppError {
public:
    explicit PreferenceError(const QString &detail) : AppError(QStringLiteral("PreferenceError: ") + detail) {}
};

class PreferenceStore : public QObject {
    Q_OBJECT
public:
    enum class Kind { Text, Integer, Boolean };

    // Keeps the store in `filePath`; the file is read at first use.
    explicit PreferenceStore(QString filePath, QObject *parent = nullptr);
    // preferences.json in the user's configuration folder.
    static QString defaultFilePath();

    QString filePath() const { return m_path; }

    bool contains(const QString &key);
    std::optional<Kind> kind(const QString &key);
    QStringList keys();

    // nullopt when the key is absent or holds another kind of value.
    std::optional<QString> getString(const QString &key);
    std::optional<qint64> getInt(const QString &key);
    std::optional<bool> getBool(const QString &key);

    // Each write reaches the disk before it returns; PreferenceError when it cannot.
    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, qint64 value);
    void setBool(const QString &key, bool value);
    void remove(const QString &key);
    void clear();
    // How often clear() was called: work that began before a clear (a sign-out) can tell that the
    // store it meant to write to is gone.
    quint64 clearCount() const { return m_clears; }

private:
    struct Value {
        Kind kind;
        QVariant value;
    };
    void ensureLoaded();
    // Reads the file again when it differs from what this store last read or wrote.
    void refreshFromDisk();
    void load(const QByteArray &bytes);
    void removeStaleTemporaries();
    void save();
    void put(const QString &key, Value v);

    QString m_path;
    bool m_loaded = false;
    quint64 m_clears = 0;
    std::optional<QByteArray> m_disk; // the file as last read or written; nullopt: no file
    QList<QPair<QString, Value>> m_values; // in insertion order
};
