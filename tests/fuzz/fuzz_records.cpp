// Every record reader of the back end's and the site's replies. The first byte picks the reader,
// the rest is read as JSON: any value gives a record or one of the readers' own errors, read from
// the value as it is and from every member of an object or list; what a screen writes of a record
// (a quote's one-shot total, a duration, a count) is written without a crash as well.
#include "fuzz/fuzzcheck.h"
#include "models/activity_summary.h"
#include "models/app_breakdown.h"
#include "models/blogpost.h"
#include "models/contactperson.h"
#include "models/customer.h"
#include "models/featurerequest.h"
#include "models/maintenance_asset.h"
#include "models/maintenance_job.h"
#include "models/medialibraryitem.h"
#include "models/notificationoptions.h"
#include "models/project.h"
#include "models/quote.h"
#include "models/security_audit.h"
#include "models/supplier.h"
#include "models/tenant.h"
#include "models/user.h"
#include "models/worklog_suggestion.h"
#include "models/workreport.h"
#include "platform/json.h"
#include "platform/jsonlists.h"

#include <array>
#include <memory>
#include <string>

namespace fuzzing {

namespace {

template<class Record>
void recordOf(const Json &value)
{
    (void)Record::fromJson(value);
}

void quoteOf(const Json &value)
{
    const Quote quote = Quote::fromJson(value);
    const ExactDecimal total = quotes::computeOneShotTotal(quote);
    (void)quotes::amountText(total, quote.currency);
    (void)quotes::amountText(quote.oneShotTotal, quote.currency);
}

void activityOf(const Json &value)
{
    const ActivitySummary summary = ActivitySummary::fromJson(value);
    for (const qint64 seconds : {summary.trackedSec, summary.activeSec, summary.idleSec})
        (void)activitysummary::formatDuration(seconds);
    for (const ActivityDay &day : summary.byDay)
        (void)activitysummary::formatDuration(day.seconds);
}

void notificationCountOf(const Json &value)
{
    (void)notificationoptions::notificationCount(value, "count");
    (void)notificationoptions::notificationCount(value, "total");
}

void siteTextOf(const Json &value)
{
    if (value.is_object())
        (void)marketingrecords::textOf(value, "title");
    (void)marketingrecords::wholeNumber(value);
}

// The GDPR export is shown as it came, pretty printed, with its "exportedAt" as text.
void gdprExportOf(const Json &value)
{
    (void)json::pretty(value);
    if (value.is_object())
        if (const auto it = value.find("exportedAt"); it != value.end() && !it->is_null())
            (void)json::textForm(*it);
}

using Reader = void (*)(const Json &);
constexpr std::array<Reader, 35> fuzzRecordReaders{
    &recordOf<Customer>,         &recordOf<CustomerContact>,   &recordOf<Supplier>,
    &recordOf<SupplierContact>,  &recordOf<Tenant>,            &recordOf<TenantCounts>,
    &quoteOf,                    &recordOf<QuoteItem>,         &recordOf<QuoteRef>,
    &recordOf<QuoteUserRef>,     &recordOf<MaintenanceAsset>,  &recordOf<MaTenantRef>,
    &recordOf<MaintenanceJob>,   &recordOf<MaJobAssetRef>,     &recordOf<MaJobUserRef>,
    &recordOf<Project>,          &recordOf<ProjectUser>,       &recordOf<ProjectMember>,
    &recordOf<ProjectWorkLog>,   &recordOf<WorkReport>,        &recordOf<WorkReportCreatedBy>,
    &recordOf<WorkReportCustomer>, &recordOf<WorkReportTenant>, &activityOf,
    &recordOf<AppBreakdown>,     &recordOf<WorklogSuggestion>, &recordOf<User>,
    &gdprExportOf,               &recordOf<FeatureRequest>,    &recordOf<NotificationOptions>,
    &notificationCountOf,        &recordOf<SecurityAudit>,     &recordOf<MediaLibraryItem>,
    &recordOf<BlogPost>,         &recordOf<MarketingCustomer>,
};
// Readers that take a member rather than a record; the harness gives them every member too.
constexpr std::array<Reader, 4> fuzzRecordExtras{
    &recordOf<FeatureRequestRef>, &recordOf<FeatureRequestUser>, &recordOf<NotificationRecipient>,
    &siteTextOf,
};

void readWith(Reader reader, const Json &value)
{
    try {
        reader(value);
    } catch (const AppError &) {
    }
}

// Keeps every element of its list as it came.
class FuzzListKeeper final : public json::ListTaker {
public:
    using json::ListTaker::ListTaker;
    void restart() override { kept = Json::array(); }
    void take(Json &&element) override { kept.push_back(std::move(element)); }
    Json kept = Json::array();
};

// The names the list readers take their lists from, the top-level list itself first.
const std::array<const char *, 9> fuzzListKeys{"", "quotes", "tickets", "jobs", "featureRequests", "recipients",
                                                "recentTickets", "needsAttention", "a"};

// The error text of `fn`, empty when it succeeds.
template<class Fn>
std::string fuzzListFailure(Fn fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        return std::string("failed: ") + e.what();
    }
    return {};
}

// Reading lists element by element while the text is parsed gives what the whole value gives: the
// same error for a text that is not JSON, the same value once the taken lists are put back, and,
// through a record reader, the same records or the same first failure.
void listsTakenAsRead(Reader reader, const QByteArray &text, const Json *whole, const std::string &wholeError)
{
    json::ListTakers takers;
    std::vector<std::shared_ptr<FuzzListKeeper>> keepers;
    for (const char *key : fuzzListKeys) {
        keepers.push_back(std::make_shared<FuzzListKeeper>(key));
        takers.push_back(keepers.back());
    }
    Json rest;
    const std::string restError = fuzzListFailure([&] { rest = json::parseTaking(text, takers); });
    check(restError == wholeError, "the same parse error");
    if (!whole)
        return;
    if (rest.is_array()) {
        check(rest.empty(), "the top-level list is taken");
        rest = keepers.front()->kept;
    } else if (rest.is_object()) {
        for (std::size_t i = 1; i < keepers.size(); ++i) {
            const auto it = rest.find(fuzzListKeys[i]);
            if (it != rest.end() && it->is_array()) {
                check(it->empty(), "a taken list is empty in the value");
                *it = keepers[i]->kept;
            }
        }
    }
    check(rest == *whole, "the same value once the lists are put back");
    // The records of a list through the reader, read as the text is parsed.
    auto counted = json::takeRecords<int>("quotes", [reader](const Json &e) {
        reader(e);
        return 0;
    });
    const Json shape = json::parseTaking(text, json::ListTakers{counted});
    check(shape.is_object() == whole->is_object(), "the same shape");
    if (whole->is_object()) {
        const auto it = whole->find("quotes");
        if (it != whole->end() && it->is_array()) {
            std::string first;
            for (const Json &e : *it) {
                first = fuzzListFailure([&] { reader(e); });
                if (!first.empty())
                    break;
            }
            check(fuzzListFailure([&] { (void)counted->records(); }) == first, "the same first failure");
        }
    }
}

} // namespace

void records(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const size_t pick = data[0] % (fuzzRecordReaders.size() + fuzzRecordExtras.size());
    const Reader reader = pick < fuzzRecordReaders.size() ? fuzzRecordReaders[pick]
                                                          : fuzzRecordExtras[pick - fuzzRecordReaders.size()];
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    Json value;
    try {
        value = json::parse(text);
    } catch (const FormatError &e) {
        listsTakenAsRead(reader, text, nullptr, std::string("failed: ") + e.what());
        return;
    }
    listsTakenAsRead(reader, text, &value, std::string());
    readWith(reader, value);
    if (value.is_structured())
        for (const Json &member : value)
            readWith(reader, member);
}

} // namespace fuzzing

VELGRUN_FUZZ_ENTRY(fuzzing::records)
