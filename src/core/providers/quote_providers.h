#pragma once
// The cached quote lists, one per key text: the status filter, "|", and the search text as typed.
// Kept per key until invalidated, never released, discarded at sign-out.
#include "models/quote.h"
#include "platform/state.h"

#include <QString>

namespace quotes {

// The key of the quote list for a status filter ("" for every status) and a search text.
QString quoteListKey(const QString &status, const QString &query);

} // namespace quotes


extern const state::FutureFamily<QuoteList, QString> quotesProvider;
