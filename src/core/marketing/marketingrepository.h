#pragma once
// Turns the public API's replies into records.
#include "core/marketing/marketingapiclient.h"
#include "models/blogpost.h"

class MarketingRepository {
public:
    explicit MarketingRepository(MarketingApiClient &client) : m_client(client) {}

    // The elements that are objects, in the reply's order; one bad object fails the list.
    QCoro::Task<BlogPostList> getBlogPosts();
    QCoro::Task<MarketingCustomerList> getCustomers();
    QCoro::Task<BlogPost> getBlogPost(QString slug);
    QCoro::Task<void> submitContact(QString email, QString firstName, QString lastName, QString message);

    MarketingApiClient &client() const { return m_client; }

private:
    MarketingApiClient &m_client;
};
