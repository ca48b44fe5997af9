#include "screens/medialibrary/medialibrarydata.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

size_t qHash(const MediaLibraryKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.q, key.category.has_value(), key.category.value_or(QString()));
}

const state::FutureFamily<MediaResult, MediaLibraryKey> mediaLibraryProvider{
    QStringLiteral("mediaLibraryProvider"),
    [](state::Ref &, const MediaLibraryKey &key) -> QCoro::Task<MediaResult> {
        const std::optional<QString> q = key.q.isEmpty() ? std::nullopt : std::optional<QString>(key.q);
        const std::optional<QString> category = key.category;
        // Every item is read while the reply is parsed (off the window's thread for a long one),
        // so that a bad one fails the answer; what is kept is each item's text, read again for
        // the cards near the view and the card acted on.
        auto items = json::keepRecords<MediaLibraryItem>("items", &MediaLibraryItem::fromJson);
        json::ListTakers takers{items};
        QCoro::Task<Json> asking = ApiClient::instance().getMediaLibrary(category, q, std::move(takers));
        const Json reply = co_await std::move(asking);
        co_return MediaResult::fromReply(reply, *items);
    },
};
