#pragma once
// The entries of the public pages. They hold no back-end data (nothing to discard at sign-out)
// and are released when no view watches them, so every visit loads again.
#include "core/marketing/marketingrepository.h"
#include "platform/state.h"

#include <memory>

extern const state::Provider<std::shared_ptr<MarketingRepository>> marketingRepositoryProvider;
extern const state::FutureProvider<BlogPostList> blogPostsProvider;
extern const state::FutureProvider<MarketingCustomerList> marketingCustomersProvider;
extern const state::FutureFamily<BlogPost, QString> blogPostProvider;
