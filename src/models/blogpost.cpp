/*
 * Reads the public site's blog articles and home-page clients from loosely typed JSON. Most
 * members become text or a whole number through marketingrecords, while the cover images, the tags
 * and the client's logo and web address are checked strictly and throw TypeError. A BlogPost then
 * picks its title, excerpt, content and cover by the page language and prints its publication
 * date.
 */
#include "models/blogpost.h"

#include "models/marketingcopy.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace marketingrecords {

QString textOf(const Json &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return QString();
    return json::textForm(*it);
}

int wholeNumber(const Json &value)
{
    if (value.is_number_integer()) {
        // An unsigned value above the int range saturates instead of wrapping: 3000000000 gives
        // 2147483647.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > std::uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(u);
        }
        const auto i = value.get<std::int64_t>();
        return int(std::clamp<std::int64_t>(i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (value.is_number_float()) {
        // Truncation comes before the clamp, so -2.9 gives -2. NaN and infinities give 0.
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d))
            return 0;
        return int(std::clamp(d, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    }
    return 0;
}

} // namespace marketingrecords

namespace {

std::optional<QString> blogOptText(const Json &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // Unlike textOf, a present value that is not text fails the whole record here instead of being
    // turned into text.
    if (!it->is_string())
        throw TypeError(QStringLiteral("%1 is %2, not a text").arg(QString::fromUtf8(key.data(), qsizetype(key.size())),
                                                                    json::typeName(*it)));
    return QString::fromStdString(it->get_ref<const std::string &>());
}

std::optional<iso8601::Instant> blogPublishedAt(const Json &object)
{
    const auto it = object.find("publishedAt");
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // Any value type is taken through its text form, so the number 20240501 and the text
    // "20240501" are read alike.
    QString text = json::textForm(*it);
    // The compact form of a date, as a number or text: 20240501.
    static const QRegularExpression compact(QStringLiteral("^([+-]?\\d{4})(\\d{2})(\\d{2})$"));
    const auto m = compact.match(text.trimmed());
    if (m.hasMatch())
        text = m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3);
    return iso8601::parse(text);
}

bool blogBlank(const std::optional<QString> &s) { return !s || s->trimmed().isEmpty(); }

} // namespace

BlogPost BlogPost::fromJson(const Json &json)
{
    using marketingrecords::textOf;
    BlogPost p;
    if (!json.is_object())
        return p;
    p.slug = textOf(json, "slug");
    p.titleIt = textOf(json, "titleIt");
    p.titleEn = textOf(json, "titleEn");
    p.excerptIt = textOf(json, "excerptIt");
    p.excerptEn = textOf(json, "excerptEn");
    p.contentIt = textOf(json, "contentIt");
    p.contentEn = textOf(json, "contentEn");
    p.coverImage = blogOptText(json, "coverImage");
    p.coverImageIt = blogOptText(json, "coverImageIt");
    p.coverImageEn = blogOptText(json, "coverImageEn");
    // A null tags member counts as no tags. Inside the list, a null element becomes the text
    // "null" and any other element becomes its text form.
    if (const auto it = json.find("tags"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("tags is %1, not a list").arg(json::typeName(*it)));
        for (const Json &tag : *it)
            p.tags.append(tag.is_null() ? QStringLiteral("null") : json::textForm(tag));
    }
    // When the member is absent, readingTimeMin keeps its default of 0. A present value that is
    // not a number also gives 0.
    if (const auto it = json.find("readingTimeMin"); it != json.end())
        p.readingTimeMin = marketingrecords::wholeNumber(*it);
    p.publishedAt = blogPublishedAt(json);
    return p;
}

QString BlogPost::title() const { return marketingcopy::pickLang(titleIt, titleEn); }
QString BlogPost::excerpt() const { return marketingcopy::pickLang(excerptIt, excerptEn); }
QString BlogPost::content() const { return marketingcopy::pickLang(contentIt, contentEn); }

std::optional<QString> BlogPost::cover() const
{
    // The page language's own cover is tried first. When it is blank (absent or only whitespace),
    // the common cover is used, and it is returned untrimmed.
    const std::optional<QString> &own = marketingcopy::marketingLang() == u"it" ? coverImageIt : coverImageEn;
    if (!blogBlank(own))
        return own;
    if (!blogBlank(coverImage))
        return coverImage;
    return std::nullopt;
}

QString BlogPost::publishedDateText() const
{
    if (!publishedAt)
        return QString();
    const QDate d = iso8601::calendarDate(*publishedAt);
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

MarketingCustomer MarketingCustomer::fromJson(const Json &json)
{
    MarketingCustomer c;
    if (!json.is_object())
        return c;
    const auto id = json.find("id");
    // Unlike textOf, an absent id becomes the text "null" rather than an empty text.
    c.id = id == json.end() ? QStringLiteral("null") : json::textForm(*id);
    c.name = marketingrecords::textOf(json, "name");
    const std::optional<QString> logo = blogOptText(json, "logoUrl");
    if (!blogBlank(logo))
        c.logoUrl = logo;
    (void)blogOptText(json, "website");
    return c;
}
