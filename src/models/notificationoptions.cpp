/*
 * Reads the notification options reply into recipients and templates, writes a recipient back as
 * JSON, merges recipient lists without duplicate addresses, and reads the counts of a send reply.
 * RecipientRows pairs each kept recipient with a RecipientTexts note holding its name and e-mail
 * in one UTF-8 buffer. name, email and matches read that note at the row's index, never the
 * record.
 */
#include "models/notificationoptions.h"

#include <QSet>

#include <cmath>
#include <limits>

NotificationRecipient NotificationRecipient::fromJson(const Json &map)
{
    json::asObject(map, "recipient");
    NotificationRecipient r;
    r.email = json::optString(map, "email").value_or(QString());
    // The e-mail is read first so the name can default to it: a recipient with neither gives ""
    // for both.
    r.name = json::optString(map, "name").value_or(r.email);
    r.kind = json::optString(map, "kind").value_or(QStringLiteral("custom"));
    return r;
}

NotificationRecipient NotificationRecipient::custom(const QString &address)
{
    NotificationRecipient r;
    r.email = address;
    r.name = address;
    return r;
}

Json NotificationRecipient::toJson() const
{
    Json out = Json::object();
    out["email"] = email.toStdString();
    out["name"] = name.toStdString();
    return out;
}

QString NotificationRecipient::chipLabel() const
{
    if (name == email)
        return email;
    return name + QStringLiteral(" <") + email + QLatin1Char('>');
}

size_t qHash(const NotificationRecipient &recipient, size_t seed) noexcept
{
    // Lower-cased like operator==, so recipients that compare equal always hash equal in a QSet or
    // QHash.
    return qHash(recipient.email.toLower(), seed);
}

int notificationoptions::appendRecipients(NotificationRecipientList &list, const NotificationRecipientList &added)
{
    // One look-up per recipient, whatever the lengths of the two lists.
    QSet<QString> present;
    present.reserve(list.size() + added.size());
    for (const NotificationRecipient &r : std::as_const(list))
        present.insert(r.email.toLower());
    int count = 0;
    // Each accepted address goes into `present` too, so duplicates inside `added` are dropped as
    // well: list [A@x], added [a@x, b@y, B@y] appends only b@y and returns 1. Duplicates already
    // in `list` stay.
    for (const NotificationRecipient &r : added) {
        const QString key = r.email.toLower();
        if (present.contains(key))
            continue;
        present.insert(key);
        list.append(r);
        ++count;
    }
    return count;
}

NotificationEmailTemplate NotificationEmailTemplate::fromJson(const Json &map)
{
    json::asObject(map, "template");
    NotificationEmailTemplate t;
    t.id = json::reqInt(map, "id");
    t.name = json::optString(map, "name").value_or(QStringLiteral("Template"));
    t.isDefault = json::optBool(map, "isDefault").value_or(false);
    // Read only so that a subject that is not text fails the template; its value is dropped.
    json::optString(map, "subject");
    return t;
}

QString NotificationEmailTemplate::label() const
{
    return isDefault ? name + QStringLiteral(" (default)") : name;
}

NotificationOptions NotificationOptions::fromJson(const Json &map)
{
    json::asObject(map, "notification options");
    NotificationOptions o;
    if (const Json *list = json::optList(map, "recipients"))
        o.recipients =
            RecipientRows::of(json::mapList(*list, [](const Json &e) { return NotificationRecipient::fromJson(e); }));
    if (const Json *list = json::optList(map, "templates"))
        o.templates = json::KeptRecords<NotificationEmailTemplate>::of(
            json::mapList(*list, [](const Json &e) { return NotificationEmailTemplate::fromJson(e); }));
    return o;
}

RecipientTexts RecipientTexts::of(const NotificationRecipient &r)
{
    RecipientTexts t;
    t.utf8 = r.name.toUtf8();
    // nameBytes marks where the name ends in the buffer: the name "Zoë" takes 4 bytes, so the
    // e-mail starts at byte 4.
    t.nameBytes = t.utf8.size();
    t.utf8 += r.email.toUtf8();
    // Drops spare capacity, since one buffer is kept per recipient for as long as the list lives.
    t.utf8.squeeze();
    return t;
}

RecipientTexts RecipientTexts::ofElement(const Json &element) { return of(NotificationRecipient::fromJson(element)); }

RecipientRows RecipientRows::of(const NotificationRecipientList &recipients)
{
    return RecipientRows(Noted::of(recipients, [](const NotificationRecipient &r) { return RecipientTexts::of(r); }));
}

QString RecipientRows::name(qsizetype i) const
{
    if (i < 0 || i >= m_rows.size())
        return QString();
    const RecipientTexts &t = m_rows.notes().at(i);
    return QString::fromUtf8(t.utf8.constData(), t.nameBytes);
}

QString RecipientRows::email(qsizetype i) const
{
    if (i < 0 || i >= m_rows.size())
        return QString();
    const RecipientTexts &t = m_rows.notes().at(i);
    return QString::fromUtf8(t.utf8.constData() + t.nameBytes, t.utf8.size() - t.nameBytes);
}

bool RecipientRows::matches(qsizetype i, const QString &search) const
{
    // An empty search matches every row; for an index out of range both texts are "", so any other
    // search fails.
    if (search.isEmpty())
        return true;
    // The texts were UTF-8 from the start: they read back as they were.
    return name(i).contains(search, Qt::CaseInsensitive) || email(i).contains(search, Qt::CaseInsensitive);
}

std::shared_ptr<RecipientRowsTaker> notificationoptions::takeRecipientRows(std::string key)
{
    // The same fromJson reads each record and, through ofElement, its texts, so a note carries the
    // name and e-mail its record reads to.
    return json::keepNotedRecords<NotificationRecipient, RecipientTexts>(std::move(key), &NotificationRecipient::fromJson,
                                                                          &RecipientTexts::ofElement);
}

qint64 notificationoptions::notificationCount(const Json &reply, std::string_view key)
{
    const std::optional<double> value = json::optNumber(reply, key);
    if (!value)
        return 0;
    // Integers are read exactly; only fractions go through the double.
    const auto it = reply.find(std::string(key));
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            const auto u = it->get<std::uint64_t>();
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                           : qint64(u);
        }
        return it->get<std::int64_t>();
    }
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double cut = std::trunc(*value);
    // 2^63 is exactly representable; anything at or above it (or below -2^63) is clamped.
    if (cut >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (cut <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(cut);
}
