/*
 * Reads feature requests strictly typed from back-end JSON, with their author, project and tenant,
 * and maps the four status codes to menu order, labels and colours. Date-times are parsed with
 * iso8601::parseDateTime and shown in the local zone through localzone. The featurestatus
 * functions label and colour any unknown code as BACKLOG, while isKnown reports it as unknown.
 */
#include "models/featurerequest.h"

#include "platform/iso8601.h"
#include "platform/localzone.h"

namespace {

QDateTime featureRequestTime(const Json &map, std::string_view key)
{
    // A missing member or one that is not text fails through reqString. Text that is not a
    // date-time throws FormatError, naming both the key and the text.
    const QString text = json::reqString(map, key);
    const auto t = iso8601::parseDateTime(text);
    if (!t)
        throw FormatError(QStringLiteral("Invalid date format of '%1': %2")
                              .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), text));
    return *t;
}

} // namespace

FeatureRequestRef FeatureRequestRef::fromJson(const Json &map)
{
    json::asObject(map, "reference");
    FeatureRequestRef r;
    r.id = json::reqInt(map, "id");
    // An absent name gives an empty text rather than failing the reference.
    r.name = json::optString(map, "name").value_or(QString());
    return r;
}

FeatureRequestUser FeatureRequestUser::fromJson(const Json &map)
{
    json::asObject(map, "author");
    FeatureRequestUser u;
    u.id = json::reqInt(map, "id");
    u.name = json::optString(map, "name");
    u.email = json::optString(map, "email");
    return u;
}

QString FeatureRequestUser::display() const
{
    if (name && !name->trimmed().isEmpty())
        return *name;
    if (email)
        return *email;
    return QStringLiteral("Unknown");
}

FeatureRequest FeatureRequest::fromJson(const Json &map)
{
    json::asObject(map, "feature request");
    FeatureRequest f;
    f.id = json::reqInt(map, "id");
    f.title = json::optString(map, "title").value_or(QString());
    f.description = json::optString(map, "description");
    // An absent status keeps BACKLOG. An unknown text is kept as it came, and featurestatus then
    // labels and colours it as Backlog.
    f.status = json::optString(map, "status").value_or(QStringLiteral("BACKLOG"));
    f.createdAt = featureRequestTime(map, "createdAt");
    if (const Json *by = json::optObject(map, "createdBy"))
        f.createdBy = FeatureRequestUser::fromJson(*by);
    if (const Json *project = json::optObject(map, "project"))
        f.project = FeatureRequestRef::fromJson(*project);
    if (const Json *tenant = json::optObject(map, "tenant"))
        f.tenant = FeatureRequestRef::fromJson(*tenant);
    // Read for their types only.
    json::optString(map, "priority");
    json::optString(map, "sectionTitle");
    // updatedAt must be present and a valid date-time, even though it is not stored.
    featureRequestTime(map, "updatedAt");
    return f;
}

QString FeatureRequest::dateText() const
{
    // The date is taken after conversion to local time, so an instant near midnight UTC can fall
    // on the neighbouring day.
    const QDate d = localzone::toLocal(createdAt).date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

namespace featurestatus {

const QStringList &all()
{
    // This order is the menu order, and it is the list isKnown checks against.
    static const QStringList statuses{QStringLiteral("BACKLOG"), QStringLiteral("IN_PROGRESS"),
                                      QStringLiteral("REVIEW"), QStringLiteral("DONE")};
    return statuses;
}

bool isKnown(const QString &status) { return all().contains(status); }

QString label(const QString &status)
{
    if (status == QLatin1String("IN_PROGRESS"))
        return QStringLiteral("In progress");
    if (status == QLatin1String("REVIEW"))
        return QStringLiteral("Review");
    if (status == QLatin1String("DONE"))
        return QStringLiteral("Done");
    return QStringLiteral("Backlog");
}

QColor color(const QString &status)
{
    if (status == QLatin1String("IN_PROGRESS") || status == QLatin1String("REVIEW"))
        return QColor::fromRgba(0xFFF59E0Bu);
    if (status == QLatin1String("DONE"))
        return QColor::fromRgba(0xFF10B981u);
    return QColor::fromRgba(0xFF6B7280u);
}

} // namespace featurestatus
