#include "core/providers/quote_providers.h"

#include "core/apiclient.h"
#include "platform/offthread.h"

QString quoteListKey(const QString &status, const QString &query) { return status + QLatin1Char('|') + query; }

QuoteList quoteListFromReply(const Json &reply)
{
    if (!reply.is_object())
        return {};
    const Json *list = json::optList(reply, "quotes");
    if (!list)
        return {};
    return json::mapList(*list, [](const Json &e) { return Quote::fromJson(e); });
}

const state::FutureFamily<QuoteList, QString> quotesProvider{
    QStringLiteral("quotesProvider"),
    [](state::Ref &, const QString &key) -> QCoro::Task<QuoteList> {
        // Split at the first "|": a "|" typed in the search stays in the query.
        const qsizetype bar = key.indexOf(QLatin1Char('|'));
        const QString status = bar < 0 ? key : key.left(bar);
        const QString query = bar < 0 ? QString() : key.mid(bar + 1);
        std::optional<QString> q;
        if (!query.isEmpty())
            q = query;
        std::optional<QString> s;
        if (!status.isEmpty())
            s = status;
        QCoro::Task<Json> asking = ApiClient::instance().getQuotes(q, s);
        auto reply = std::make_shared<Json>(co_await std::move(asking));
        const Json *list = reply->is_object() ? json::optList(*reply, "quotes") : nullptr;
        if (!list || qsizetype(list->size()) <= offthread::manyRecords)
            co_return quoteListFromReply(*reply);
        // A long list becomes records on the thread pool, each element freed once read: the window
        // keeps answering meanwhile, and the reply and its records are not both whole in memory.
        QCoro::Task<QuoteList> building = offthread::run([reply] {
            return offthread::consumeList((*reply)["quotes"], [](const Json &e) { return Quote::fromJson(e); });
        });
        co_return co_await std::move(building);
    },
};
