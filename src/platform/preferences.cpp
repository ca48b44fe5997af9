/*
 * Keeps typed preference values in memory and mirrors them to one JSON file. The first read goes
 * through ensureLoaded, which removes stale temporaries and parses the file into m_values, keeping
 * only text, boolean and integer entries. put, remove and clear first reread the file when its
 * bytes differ from m_disk, then change m_values and save the whole map through QSaveFile; when
 * saving throws, m_values is put back. m_disk is updated after each read and each successful save,
 * so a store never reloads its own writes.
 */
#include "platform/preferences.h"
#include "platform/json.h"
#include "platform/ownerfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

PreferenceStore::PreferenceStore(QString filePath, QObject *parent)
    : QObject(parent), m_path(std::move(filePath))
{
}

namespace {
// The file's bytes; nullopt when it does not exist.
std::optional<QByteArray> preferencesFileBytes(const QString &path)
{
    // nullopt for a missing file and empty bytes for an empty file differ, so refreshFromDisk
    // notices a deleted file even though load treats both as empty.
    QFile f(path);
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly))
        throw PreferenceError(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// A half-written file older than this belongs to no write still under way.
constexpr qint64 preferencesStaleTempSeconds = 60;
} // namespace

void PreferenceStore::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    removeStaleTemporaries();
    m_disk = preferencesFileBytes(m_path);
    load(m_disk.value_or(QByteArray()));
}

void PreferenceStore::refreshFromDisk()
{
    ensureLoaded();
    const std::optional<QByteArray> now = preferencesFileBytes(m_path);
    // Equal bytes mean nothing changed the file since this store last read or wrote it, so
    // m_values stays as it is.
    if (now == m_disk)
        return;
    m_disk = now;
    // Reloading discards m_values wholesale; the caller then applies its one change on top.
    load(now.value_or(QByteArray()));
}

// The temporary files of an atomic write are named after the file with six characters added.
void PreferenceStore::removeStaleTemporaries()
{
    const QFileInfo info(m_path);
    const QDir dir = info.absoluteDir();
    const QString prefix = info.fileName() + QLatin1Char('.');
    // Temporaries modified within the last 60 seconds are kept, since their write may still be
    // under way.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-preferencesStaleTempSeconds);
    // Compared by hand: a name filter would build a regular expression at every start.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        // For "preferences.json" the prefix "preferences.json." has 17 characters, so only
        // 23-character names such as "preferences.json.Ab12Cd" qualify, compared
        // case-insensitively.
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QFileInfo temp(dir.filePath(name));
        if (temp.lastModified().toUTC() < before)
            QFile::remove(temp.filePath());
    }
}

void PreferenceStore::load(const QByteArray &bytes)
{
    // Cleared first, so an empty, unparsable or non-object file yields an empty store.
    m_values.clear();
    if (bytes.isEmpty())
        return;
    Json doc;
    try {
        doc = json::parse(bytes);
    } catch (const FormatError &) {
        // A damaged file holds nothing we can trust: start empty, the next write replaces it.
        return;
    }
    if (!doc.is_object())
        return;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        const Json &v = it.value();
        if (v.is_string())
            m_values.append({key, {Kind::Text, QString::fromStdString(v.get<std::string>())}});
        else if (v.is_boolean())
            m_values.append({key, {Kind::Boolean, v.get<bool>()}});
        else if (v.is_number_integer())
            m_values.append({key, {Kind::Integer, QVariant::fromValue(json::toInt(v))}});
    }
}

void PreferenceStore::save()
{
    // The file is rebuilt from m_values on every save, never patched.
    Json doc = Json::object();
    for (const auto &[key, v] : m_values) {
        switch (v.kind) {
        case Kind::Text: doc[key.toStdString()] = v.value.toString().toStdString(); break;
        case Kind::Integer: doc[key.toStdString()] = v.value.toLongLong(); break;
        case Kind::Boolean: doc[key.toStdString()] = v.value.toBool(); break;
        }
    }
    const QFileInfo info(m_path);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        throw PreferenceError(QStringLiteral("cannot create %1").arg(info.absolutePath()));
    // QSaveFile writes to a temporary and renames it over m_path only on commit, so a reader sees
    // either the old file or the new one whole.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        throw PreferenceError(QStringLiteral("cannot write %1: %2").arg(m_path, f.errorString()));
    // The file holds the user's record: for the user's eyes only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QByteArray::fromStdString(doc.dump(2));
    f.write(bytes);
    // Before commit m_path is untouched, so a throw here leaves the previous file in place.
    if (!f.commit())
        throw PreferenceError(QStringLiteral("cannot write %1: %2").arg(m_path, f.errorString()));
#ifdef Q_OS_WIN
    // There the permissions above only clear the read-only attribute: the access list keeps
    // others out.
    if (!ownerfile::restrictToOwner(m_path))
        qWarning("Preferences: cannot restrict %s to its user", qPrintable(m_path));
#endif
    // Recorded only after commit, so the next refreshFromDisk takes this content as already known.
    m_disk = bytes;
}

// Goes through kind, so it loads the file on first use too.
bool PreferenceStore::contains(const QString &key) { return kind(key).has_value(); }

std::optional<PreferenceStore::Kind> PreferenceStore::kind(const QString &key)
{
    ensureLoaded();
    // A linear search; keys stay unique, as put replaces an existing key in place.
    for (const auto &[k, v] : m_values)
        if (k == key)
            return v.kind;
    return std::nullopt;
}

QStringList PreferenceStore::keys()
{
    ensureLoaded();
    QStringList out;
    for (const auto &kv : m_values)
        out << kv.first;
    return out;
}

std::optional<QString> PreferenceStore::getString(const QString &key)
{
    ensureLoaded();
    for (const auto &[k, v] : m_values)
        if (k == key)
            return v.kind == Kind::Text ? std::optional<QString>(v.value.toString()) : std::nullopt;
    return std::nullopt;
}

std::optional<qint64> PreferenceStore::getInt(const QString &key)
{
    ensureLoaded();
    for (const auto &[k, v] : m_values)
        if (k == key)
            return v.kind == Kind::Integer ? std::optional<qint64>(v.value.toLongLong()) : std::nullopt;
    return std::nullopt;
}

std::optional<bool> PreferenceStore::getBool(const QString &key)
{
    ensureLoaded();
    for (const auto &[k, v] : m_values)
        if (k == key)
            return v.kind == Kind::Boolean ? std::optional<bool>(v.value.toBool()) : std::nullopt;
    return std::nullopt;
}

void PreferenceStore::put(const QString &key, Value v)
{
    refreshFromDisk();
    // Snapshot taken after the refresh, for rollback if the save throws.
    auto before = m_values;
    bool found = false;
    // Replacing in place keeps the key's first position; a new key goes to the end.
    for (auto &kv : m_values)
        if (kv.first == key) {
            kv.second = v;
            found = true;
        }
    if (!found)
        m_values.append({key, v});
    try {
        save();
    } catch (...) {
        // Puts back the map the unchanged file holds, so memory keeps no value the file lacks,
        // then passes the error on.
        m_values = before;
        throw;
    }
}

void PreferenceStore::setString(const QString &key, const QString &value) { put(key, {Kind::Text, value}); }
void PreferenceStore::setInt(const QString &key, qint64 value) { put(key, {Kind::Integer, QVariant::fromValue(value)}); }
void PreferenceStore::setBool(const QString &key, bool value) { put(key, {Kind::Boolean, value}); }

void PreferenceStore::remove(const QString &key)
{
    refreshFromDisk();
    auto before = m_values;
    const auto n = m_values.removeIf([&](const auto &kv) { return kv.first == key; });
    // Removing an absent key writes nothing.
    if (n == 0)
        return;
    try {
        save();
    } catch (...) {
        m_values = before;
        throw;
    }
}

void PreferenceStore::clear()
{
    // Counted before anything else, so even a clear whose save throws raises the count.
    ++m_clears;
    refreshFromDisk();
    auto before = m_values;
    // Always saves, writing an empty object even when the store was already empty.
    m_values.clear();
    try {
        save();
    } catch (...) {
        m_values = before;
        throw;
    }
}
