#include "platform/preferences.h"
#include "platform/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

PreferenceStore::PreferenceStore(QString filePath, QObject *parent)
    : QObject(parent), m_path(std::move(filePath))
{
}

QString PreferenceStore::defaultFilePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.velgrun");
    return dir + QStringLiteral("/preferences.json");
}

void PreferenceStore::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_values.clear();
    QFile f(m_path);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw PreferenceError(QStringLiteral("cannot read %1: %2").arg(m_path, f.errorString()));
    const QByteArray bytes = f.readAll();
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
    Json doc = Json::object();
    for (const auto &[key, v] : m_values) {
        switch (v.kind) {
        case Kind::Text: doc[key.toStdString()] = v.value.toString().toStdString(); break;
        case Kind::Integer: doc[key.toStdString()] = v.value.toLongLong(); break;
        case Kind::Boolean: doc[key.toStdString()] = v.value.toBool(); break;
        }
    }
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        throw PreferenceError(QStringLiteral("cannot create %1").arg(info.absolutePath()));
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        throw PreferenceError(QStringLiteral("cannot write %1: %2").arg(m_path, f.errorString()));
    f.write(QByteArray::fromStdString(doc.dump(2)));
    if (!f.commit())
        throw PreferenceError(QStringLiteral("cannot write %1: %2").arg(m_path, f.errorString()));
}

bool PreferenceStore::contains(const QString &key) { return kind(key).has_value(); }

std::optional<PreferenceStore::Kind> PreferenceStore::kind(const QString &key)
{
    ensureLoaded();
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
    ensureLoaded();
    auto before = m_values;
    bool found = false;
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
        m_values = before;
        throw;
    }
}

void PreferenceStore::setString(const QString &key, const QString &value) { put(key, {Kind::Text, value}); }
void PreferenceStore::setInt(const QString &key, qint64 value) { put(key, {Kind::Integer, QVariant::fromValue(value)}); }
void PreferenceStore::setBool(const QString &key, bool value) { put(key, {Kind::Boolean, value}); }

void PreferenceStore::remove(const QString &key)
{
    ensureLoaded();
    auto before = m_values;
    const auto n = m_values.removeIf([&](const auto &kv) { return kv.first == key; });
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
    ensureLoaded();
    auto before = m_values;
    m_values.clear();
    try {
        save();
    } catch (...) {
        m_values = before;
        throw;
    }
}
