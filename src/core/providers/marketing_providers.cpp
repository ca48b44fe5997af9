/*
 * Defines the public-page entries: one repository over the marketing API client, plus the blog
 * list, the customer list and one blog post per slug, each loaded by reading that repository and
 * awaiting its reply.
 */
#include "core/providers/marketing_providers.h"

// The repository is made once and shared through shared_ptr by every load that reads it.
const state::Provider<std::shared_ptr<MarketingRepository>> marketingRepositoryProvider{
    QStringLiteral("marketingRepositoryProvider"),
    [](state::Container &) { return std::make_shared<MarketingRepository>(MarketingApiClient::instance()); },
};

const state::FutureProvider<BlogPostList> blogPostsProvider{
    QStringLiteral("blogPostsProvider"),
    [](state::Ref &ref) -> QCoro::Task<BlogPostList> {
        auto repo = ref.read(marketingRepositoryProvider);
        co_return co_await repo->getBlogPosts();
    },
    state::EntryOptions{true, false},
};

const state::FutureProvider<MarketingCustomerList> marketingCustomersProvider{
    QStringLiteral("marketingCustomersProvider"),
    [](state::Ref &ref) -> QCoro::Task<MarketingCustomerList> {
        auto repo = ref.read(marketingRepositoryProvider);
        co_return co_await repo->getCustomers();
    },
    state::EntryOptions{true, false},
};

const state::FutureFamily<BlogPost, QString> blogPostProvider{
    QStringLiteral("blogPostProvider"),
    [](state::Ref &ref, const QString &slug) -> QCoro::Task<BlogPost> {
        auto repo = ref.read(marketingRepositoryProvider);
        // The slug arrives as a const reference, so a local copy is what gets moved into the call.
        QString key = slug;
        co_return co_await repo->getBlogPost(std::move(key));
    },
    state::EntryOptions{true, false},
};
