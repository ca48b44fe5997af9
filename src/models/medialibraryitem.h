#pragma once
// One asset of the media library (an image or any other file with its public address), and one
// answer of the library: its items and its categories.
#include "platform/jsonlists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct MediaLibraryItem {
    qint64 id = 0;
    QString name;
    QString url;
    QString mimeType = QStringLiteral("application/octet-stream");
    // Bytes.
    qint64 size = 0;
    std::optional<QString> category;

    // A value of the wrong type fails the record: also a size given as text, a description that is
    // not text, and a createdAt that is missing or no ISO-8601 date-time.
    static MediaLibraryItem fromJson(const Json &map);

    // The MIME type begins with "image/" (letter case counts).
    bool isImage() const;
    // "" for 0 or less, "N B" below 1024, "N KB" (rounded) below 1048576, else "N.N MB".
    QString sizeLabel() const;
    static QString sizeLabel(qint64 size);

    friend bool operator==(const MediaLibraryItem &, const MediaLibraryItem &) = default;
};

using MediaLibraryItemList = QList<MediaLibraryItem>;
// The items of an answer as the library keeps them: each as the text it came in, read when its
// card is made or acted on.
using MediaLibraryItems = json::KeptRecords<MediaLibraryItem>;

struct MediaResult {
    MediaLibraryItems items;
    QStringList categories;

    // `items` and `categories` of the reply: each a list or absent/null (none); any other type, or
    // an item that is not a readable object, fails the whole answer.
    static MediaResult fromReply(const Json &reply);
    // The same for a reply parsed with `items` taking its items (see json::parseTaking): the
    // reply's own list is empty, and the items are the taker's.
    static MediaResult fromReply(const Json &reply, json::KeepingTaker<MediaLibraryItem> &items);
};
