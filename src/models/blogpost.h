#pragma once
// The records of the public web site: a blog article and a client shown on the home page.
// Most values turn into text or a default; an image address, the tag list or a client's web
// address of the wrong type fails the record (and with it the whole list).
#include "platform/iso8601.h"
#include "platform/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct BlogPost {
    QString slug;
    QString titleIt, titleEn;
    QString excerptIt, excerptEn;
    QString contentIt, contentEn; // HTML
    std::optional<QString> coverImage, coverImageIt, coverImageEn;
    QStringList tags;
    int readingTimeMin = 0;
    std::optional<iso8601::Instant> publishedAt;

    static BlogPost fromJson(const Json &json);

    // By the language of the pages.
    QString title() const;
    QString excerpt() const;
    QString content() const;
    // The language's cover when not blank, else the common one when not blank; as stored.
    std::optional<QString> cover() const;
    // "2024-04-30": the calendar date of publishedAt in the zone it was read in; empty without one.
    QString publishedDateText() const;
};

struct MarketingCustomer {
    QString id;
    QString name;
    std::optional<QString> logoUrl; // none when absent, null or blank

    static MarketingCustomer fromJson(const Json &json);
};

using BlogPostList = QList<BlogPost>;
using MarketingCustomerList = QList<MarketingCustomer>;

namespace marketingrecords {
// The text form of a value: absent or null give "", a text as it is, anything else as JSON.
QString textOf(const Json &object, std::string_view key);
// A number cut toward zero and clamped to the int range; anything else gives 0.
int wholeNumber(const Json &value);
} // namespace marketingrecords
