/*
 * Each method awaits the matching MarketingApiClient call and turns the JSON into model records;
 * errors thrown by the client pass through unchanged.
 */
#include "core/marketing/marketingrepository.h"

namespace {
// Elements that are not objects are skipped: [{…}, 3, {…}] gives two records.
template<class R>
QList<R> marketingObjects(const Json &list)
{
    QList<R> out;
    for (const Json &e : list)
        if (e.is_object())
            out.append(R::fromJson(e));
    return out;
}
} // namespace

QCoro::Task<BlogPostList> MarketingRepository::getBlogPosts()
{
    const Json list = co_await m_client.getBlogPosts();
    co_return marketingObjects<BlogPost>(list);
}

QCoro::Task<MarketingCustomerList> MarketingRepository::getCustomers()
{
    const Json list = co_await m_client.getCustomers();
    co_return marketingObjects<MarketingCustomer>(list);
}

QCoro::Task<BlogPost> MarketingRepository::getBlogPost(QString slug)
{
    const Json value = co_await m_client.getBlogPost(std::move(slug));
    // The client turns a reply that is not an object into an empty object, so fromJson receives {}
    // in that case.
    co_return BlogPost::fromJson(value);
}

QCoro::Task<void> MarketingRepository::submitContact(QString email, QString firstName, QString lastName,
                                                     QString message)
{
    co_await m_client.submitContact(std::move(email), std::move(firstName), std::move(lastName), std::move(message));
}
