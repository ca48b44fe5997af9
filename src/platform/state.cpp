/*
 * Ends subscriptions and discards back-end data from every holder; cancel marks the handle,
 * detaches its listener if the entry lives, then runs onCancel once.
 */
#include "platform/state.h"

namespace state {

void Subscription::cancel()
{
    if (!d || d->cancelled)
        return;
    // Set first, so a re-entrant cancel from onCancel returns early.
    d->cancelled = true;
    if (auto e = d->entry.lock())
        e->removeListener(d->id);
    // Moved out, so onCancel runs at most once.
    if (auto onCancel = std::move(d->onCancel))
        onCancel();
}

bool Subscription::isActive() const { return d && !d->cancelled && !d->entry.expired(); }

Container::~Container()
{
    for (auto &kv : m_holders)
        Q_UNUSED(kv);
    m_holders.clear();
}

void Container::discardSessionData()
{
    // Collect first: discarding notifies watchers, which may read other entries.
    std::vector<detail::HolderBase *> holders;
    holders.reserve(m_holders.size());
    for (auto &kv : m_holders)
        holders.push_back(kv.second.get());
    for (auto *h : holders)
        h->discardSessionData();
}

} // namespace state
