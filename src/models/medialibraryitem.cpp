/*
 * Reads one media item from its JSON object, strictly for id, size, description and createdAt and
 * with defaults for the rest, and gives the labels a card shows. MediaResult then reads a whole
 * reply, either directly or, in the second overload, by taking the items a KeepingTaker kept
 * during parsing while still checking the reply's shape itself.
 */
#include "models/medialibraryitem.h"

#include "models/recordreaders.h"

#include <cmath>
#include <limits>

namespace {

// A number cut toward zero and clamped to the range of qint64; null or absent give 0.
qint64 mediaItemSize(const Json &map)
{
    const auto it = map.find("size");
    if (it == map.end() || it->is_null())
        return 0;
    const Json &v = *it;
    if (v.is_number_integer() && !v.is_number_unsigned())
        return v.get<qint64>();
    // Unsigned values take their own branch so that one above qint64's range clamps instead of
    // wrapping: 2^64-1 gives 2^63-1.
    if (v.is_number_unsigned()) {
        const auto u = v.get<quint64>();
        return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (v.is_number_float()) {
        // Cut toward zero before the range checks: 3.9 gives 3, -2.7 gives -2, an infinity clamps
        // to the nearer limit and NaN gives 0.
        const double d = std::trunc(v.get<double>());
        // 2^63 is exactly representable; anything at or beyond it is clamped.
        constexpr double top = 9223372036854775808.0;
        if (std::isnan(d))
            return 0;
        if (d >= top)
            return std::numeric_limits<qint64>::max();
        if (d <= -top)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    throw TypeError(QStringLiteral("Expected a number for 'size', got %1").arg(json::typeName(v)));
}

} // namespace

MediaLibraryItem MediaLibraryItem::fromJson(const Json &map)
{
    json::asObject(map, "media item");
    MediaLibraryItem m;
    m.id = json::reqInt(map, "id");
    m.name = json::optString(map, "name").value_or(QString());
    m.url = json::optString(map, "url").value_or(QString());
    // Without a type the item gets the generic binary type, so isImage is false for it.
    m.mimeType = json::optString(map, "mimeType").value_or(QStringLiteral("application/octet-stream"));
    m.size = mediaItemSize(map);
    m.category = json::optString(map, "category");
    // Checked for their form only.
    json::optString(map, "description");
    records::reqTime(map, "createdAt");
    return m;
}

bool MediaLibraryItem::isImage() const { return mimeType.startsWith(QLatin1String("image/")); }

QString MediaLibraryItem::sizeLabel() const { return sizeLabel(size); }

QString MediaLibraryItem::sizeLabel(qint64 size)
{
    if (size <= 0)
        return {};
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" B");
    if (size < 1048576)
        return QString::number(qRound64(double(size) / 1024.0)) + QStringLiteral(" KB");
    return QString::number(double(size) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

MediaResult MediaResult::fromReply(const Json &reply)
{
    MediaResult r;
    if (!reply.is_object())
        return r;
    r.items = MediaLibraryItems::of(records::listOf(reply, "items", [](const Json &e) { return MediaLibraryItem::fromJson(e); }));
    if (const Json *cats = json::optList(reply, "categories")) {
        for (const Json &c : *cats)
            r.categories.append(json::textForm(c));
    }
    return r;
}

MediaResult MediaResult::fromReply(const Json &reply, json::KeepingTaker<MediaLibraryItem> &items)
{
    // The shape of the reply first, as fromReply checks it; then the first bad item, if any.
    MediaResult r = fromReply(reply);
    // The taker's records replace the empty list of the first pass only when the reply has an
    // items list.
    if (reply.is_object() && json::optList(reply, "items"))
        r.items = items.records();
    return r;
}
