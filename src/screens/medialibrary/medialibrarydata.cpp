#include "screens/medialibrary/medialibrarydata.h"

#include "core/apiclient.h"

size_t qHash(const MediaLibraryKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.q, key.category.has_value(), key.category.value_or(QString()));
}

const state::FutureFamily<MediaResult, MediaLibraryKey> mediaLibraryProvider{
    QStringLiteral("mediaLibraryProvider"),
    [](state::Ref &, const MediaLibraryKey &key) -> QCoro::Task<MediaResult> {
        const std::optional<QString> q = key.q.isEmpty() ? std::nullopt : std::optional<QString>(key.q);
        const std::optional<QString> category = key.category;
        QCoro::Task<Json> asking = ApiClient::instance().getMediaLibrary(category, q);
        const Json reply = co_await std::move(asking);
        co_return MediaResult::fromReply(reply);
    },
};
