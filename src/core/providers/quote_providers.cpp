#include "core/providers/quote_providers.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

QString quotes::quoteListKey(const QString &status, const QString &query) { return status + QLatin1Char('|') + query; }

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
        // The records are read while the reply is parsed (off the window's thread for a long
        // one), each element dropped once read: the decoded list is never whole in memory. What
        // is kept is each element's text, read again for the cards in view.
        auto quotes = json::keepRecords<Quote>("quotes", &Quote::fromJson);
        json::ListTakers takers{quotes};
        QCoro::Task<Json> asking = ApiClient::instance().getQuotes(q, s, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a reply that is no object, or a member `quotes` absent or null, gives none.
        const Json *list = reply.is_object() ? json::optList(reply, "quotes") : nullptr;
        if (!list)
            co_return QuoteList();
        co_return quotes->records();
    },
};
