// The list screens under replies a well-behaved back end would never send: 20,000 well-formed
// records in one page, and a page of records whose texts are 100,000 characters long. Each screen
// must show them with its memory bounded by the reply and a window that keeps answering. Then the
// rows at the widths people use, with long texts: every action stays in view and cut texts end
// with "…".
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "support/stillness.h"
#include "widgets/elidingcombobox.h"
#include "screens/activity/activityscreen.h"
#include "screens/activity/breakdownsection.h"
#include "screens/activity/suggestions.h"
#include "screens/customers/customersscreen.h"
#include "screens/dashboard/dashboardlists.h"
#include "screens/dashboard/dashboardscreen.h"
#include "screens/maintenance/assetstab.h"
#include "screens/maintenance/jobstab.h"
#include "screens/maintenance/maintenancecards.h"
#include "screens/maintenance/maintenancescreen.h"
#include "screens/medialibrary/mediagrid.h"
#include "screens/medialibrary/medialibraryscreen.h"
#include "screens/notifications/notificationsscreen.h"
#include "screens/projects/projectsscreen.h"
#include "screens/quotes/quotecards.h"
#include "screens/quotes/quotesscreen.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "screens/suppliers/suppliersscreen.h"
#include "screens/tenants/tenantsscreen.h"
#include "screens/tickets/ticketsscreen.h"
#include "screens/tickets/ticketsscreen_views.h"
#include "support/responsiveness.h"
#include "support/screenfixture.h"
#include "screens/workreports/workreportsscreen.h"
#include "widgets/recordlistarea.h"
#include "widgets/ticketcard.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// U+2026, the single-character ellipsis. The row checks need every cut text to end with it.
const QString ellipsis(QChar(0x2026));

// How many records a list area or list body shows: -1 while it has not shown its list.
int lrAreaShown(const RecordListArea *area, qsizetype records)
{
    // Cards maps to the record count passed in, Empty to 0, and every other state to -1, the value
    // the QTRY polls wait past.
    return area->state() == RecordListArea::State::Cards ? int(records) : area->state() == RecordListArea::State::Empty ? 0 : -1;
}
int lrBodyShown(const RecordListBody *body, qsizetype records)
{
    // The same mapping for a RecordListBody, whose data state is Data rather than Cards.
    return body->state() == RecordListBody::State::Data ? int(records) : body->state() == RecordListBody::State::Empty ? 0 : -1;
}

// A JSON string literal holding `text`.
QByteArray lrQuoted(const QString &text)
{
    // Writing a one-element array and cutting off its brackets leaves the text as a quoted,
    // escaped JSON string. For example, a"b becomes "a\"b" with its outer quotes.
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// A text of `length` characters in words, with markup that must stay plain text.
QString lrLongText(qsizetype length, const QString &seed)
{
    // The seed is wrapped in <b> tags. The row checks expect the literal "<b>Quote" and
    // "<b>Ticket" at the start of the shown titles, so a screen that rendered the markup would
    // fail.
    QString out = u"<b>"_s + seed + u"</b> "_s;
    static const QString words = u"Società Rossi & Figli <i>consulenze</i> informatiche integrate "_s;
    // Repeats the phrase until the text is long enough, then truncate cuts it to exactly `length`,
    // even in mid-word. For example, 300 gives exactly 300 characters. A length shorter than the
    // prefix cuts into the prefix.
    while (out.size() < length)
        out += words;
    out.truncate(length);
    return out;
}

// What one screen needs from the test: the path it asks, a reply of `count` records with texts
// of `length` characters, and how to open it and tell what it shows.
struct ListScreen {
    using Reply = std::function<QByteArray(int count, qsizetype length)>;
    // The endpoint the screen asks. scriptAll scripts the reply for GET on it.
    QString path;
    // Builds the reply body from a record count and a text length, where 0 means the short sample
    // texts.
    Reply reply;
    // Further replies the screen asks for at the same time, measured with the first.
    std::vector<std::pair<QString, Reply>> more = {};
};

// Length 0 gives short sample titles and one fixed company. Any other length gives a long title
// and company, each seeded with its record index.
QByteArray lrQuotes(int count, qsizetype length)
{
    QByteArray out = "{\"quotes\": [";
    for (int i = 0; i < count; ++i) {
        const QString title = length ? lrLongText(length, u"Quote %1"_s.arg(i)) : u"Sito vetrina %1"_s.arg(i);
        const QString company = length ? lrLongText(length, u"Company %1"_s.arg(i)) : u"Studio Legale Neri"_s;
        // A comma goes before every record but the first, and ids run from 1 to count.
        out += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(i + 1) + ", \"title\": " + lrQuoted(title)
               + ", \"status\": \"SENT\", \"quoteType\": \"WEB_DEVELOPMENT\", \"language\": \"IT\","
                 " \"createdAt\": \"2025-01-01T00:00:00Z\", \"validUntil\": \"2025-03-01T00:00:00Z\","
                 " \"quoteNumber\": \"2025-014\", \"clientName\": \"Anna Rossi\", \"clientCompany\": "
               + lrQuoted(company) + "}";
    }
    return out + "]}";
}

// `extra` is raw JSON spliced in before the closing brace and starting with a comma, so each
// caller adds its own members (status, priority or reasons).
QByteArray lrTicket(int id, qsizetype length, const char *extra)
{
    const QString title = length ? lrLongText(length, u"Ticket %1"_s.arg(id)) : u"Stampante ferma %1"_s.arg(id);
    const QString description = length ? lrLongText(length, u"Descrizione"_s) : u"Non stampa"_s;
    return "{\"id\": " + QByteArray::number(id) + ", \"title\": " + lrQuoted(title) + ", \"description\": "
           + lrQuoted(description) + ", \"createdAt\": \"2026-01-01T00:00:00Z\"" + extra + "}";
}

// Every ticket in this reply is OPEN with HIGH priority.
QByteArray lrTickets(int count, qsizetype length)
{
    QByteArray out = "{\"tickets\": [";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + lrTicket(i + 1, length, ", \"status\": \"OPEN\", \"priority\": \"HIGH\"");
    return out + "]}";
}

// Splits count between the two lists: count/2 go to needsAttention and the rest to recentTickets.
// For example, 5 gives 2 and 3. The two parts always add up to count, which is what the
// dashboard's shown() sums.
QByteArray lrDashboard(int count, qsizetype length)
{
    QByteArray out = "{\"openTickets\": 3, \"needsAttention\": [";
    for (int i = 0; i < count / 2; ++i)
        out += (i ? "," : "") + lrTicket(i + 1, length, ", \"reasons\": [\"high\", \"unassigned\", \"stale\"]");
    out += "], \"recentTickets\": [";
    // Recent tickets take ids from 100000 upward, away from the attention ids 1 to count/2 (at
    // most 10000 for 20,000 records).
    for (int i = 0; i < count - count / 2; ++i)
        out += (i ? "," : "") + lrTicket(100000 + i, length, ", \"status\": \"IN_PROGRESS\"");
    return out + "]}";
}

// The title, asset name and assignee name all grow together with `length`. The long e-mail stays
// the same in both modes.
QByteArray lrJobs(int count, qsizetype length)
{
    QByteArray out = "{\"jobs\": [";
    for (int i = 0; i < count; ++i) {
        const QString title = length ? lrLongText(length, u"Job %1"_s.arg(i)) : u"Rinnovo certificato %1"_s.arg(i);
        const QString asset = length ? lrLongText(length, u"Asset"_s) : u"Server di posta"_s;
        const QString person = length ? lrLongText(length, u"Person"_s) : u"Marta Bianchi"_s;
        out += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(i + 1) + ", \"title\": " + lrQuoted(title)
               + ", \"status\": \"SCHEDULED\", \"priority\": \"HIGH\", \"tenantId\": 1,"
                 " \"scheduledFor\": \"2026-02-01T09:00:00Z\", \"createdAt\": \"2026-01-01T00:00:00Z\","
                 " \"asset\": {\"id\": 1, \"name\": "
               + lrQuoted(asset) + ", \"type\": \"SERVER\"}, \"assignee\": {\"id\": 2, \"name\": " + lrQuoted(person)
               + ", \"email\": \"marta.bianchi.amministrazione@example-company-long-domain.test\"}}";
    }
    return out + "]}";
}


// A JSON list of `count` records, each written by `record` from its index.
QByteArray lrList(int count, const std::function<QByteArray(int)> &record)
{
    // The whole list is appended into one buffer. A count of 0 gives "[]".
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += record(i);
    }
    return out + ']';
}

// A text member: the short text, or a long one from `seed` for the long-text page.
QByteArray lrText(qsizetype length, const QString &seed, const QString &shortText)
{
    // Every record builder below goes through this: length 0 means the short sample text, and
    // anything else a long text of that length.
    return lrQuoted(length ? lrLongText(length, seed) : shortText);
}

// i % 1000 keeps the phone suffix to at most three digits, whatever the record count.
QByteArray lrContact(int i, qsizetype length)
{
    return "{\"label\": \"Amministrazione\", \"name\": " + lrText(length, u"Contact"_s, u"Anna Rossi"_s)
           + ", \"role\": \"Responsabile acquisti\", \"phone\": \"+39 02 5550" + QByteArray::number(i % 1000)
           + "\", \"email\": \"anna.rossi@rossi-impianti.test\", \"notes\": "
           + lrText(length, u"Note"_s, u"Preferisce essere contattata al mattino"_s) + "}";
}

// total is set to count, so the screen sees the whole list as one page even though limit says 30.
QByteArray lrCustomers(int count, qsizetype length)
{
    return "{\"customers\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"id\": " + QByteArray::number(i + 1) + ", \"name\": "
                      + lrText(length, u"Customer %1"_s.arg(i), u"Rossi Impianti S.r.l. %1"_s.arg(i))
                      + ", \"location\": " + lrText(length, u"Location"_s, u"Via Roma 12, 20121 Milano"_s)
                      + ", \"email\": \"info@rossi-impianti.test\", \"phone\": \"+39 02 5550123\","
                        " \"website\": \"https://www.rossi-impianti.test\", \"vat\": \"IT01234567890\", \"description\": "
                      + lrText(length, u"Description"_s, u"Impianti elettrici e manutenzione"_s)
                      + ", \"tenantId\": 1, \"createdAt\": \"2025-01-10T09:30:00Z\", \"contacts\": [" + lrContact(i, length)
                      + "]}";
           })
           + ", \"total\": " + QByteArray::number(count) + ", \"page\": 1, \"limit\": 30}";
}

QByteArray lrSuppliers(int count, qsizetype length)
{
    return "{\"suppliers\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"id\": " + QByteArray::number(i + 1) + ", \"name\": "
                      + lrText(length, u"Supplier %1"_s.arg(i), u"Forniture Bianchi S.p.A. %1"_s.arg(i))
                      + ", \"category\": " + lrText(length, u"Category"_s, u"Hardware"_s)
                      + ", \"email\": \"ordini@forniture-bianchi.test\", \"phone\": \"+39 011 4440123\","
                        " \"website\": \"https://www.forniture-bianchi.test\", \"vat\": \"IT09876543210\","
                        " \"tenantId\": 1, \"createdAt\": \"2025-02-03T14:00:00Z\", \"contacts\": ["
                      + lrContact(i, length) + "]}";
           })
           + ", \"total\": " + QByteArray::number(count) + ", \"page\": 1, \"limit\": 30}";
}

// Unlike most replies, tenants come as a bare array with no wrapping object.
QByteArray lrTenants(int count, qsizetype length)
{
    return lrList(count, [length](int i) -> QByteArray {
        return "{\"id\": " + QByteArray::number(i + 1) + ", \"name\": "
               + lrText(length, u"Tenant %1"_s.arg(i), u"Studio Verdi %1"_s.arg(i)) + ", \"url\": "
               + lrText(length, u"https://"_s, u"https://studio-verdi.test"_s)
               + ", \"logoUrl\": null, \"primaryColor\": \"#6366f1\", \"secondaryColor\": \"#8b5cf6\","
                 " \"backgroundColor\": \"#08080a\", \"surfaceColor\": \"#111115\", \"sidebarTextColor\": \"#f1f0f5\","
                 " \"contentBgColor\": \"#0c0c0f\", \"textColor\": \"#f1f0f5\", \"fontFamily\": \"Inter\","
                 " \"createdAt\": \"2024-11-05T08:00:00Z\", \"_count\": {\"users\": 4, \"tickets\": 37, \"projects\": 3}}";
    });
}

// Only the title, client name and description grow. The nested tenant, customer and creator stay
// short.
QByteArray lrWorkReports(int count, qsizetype length)
{
    return "{\"workReports\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"id\": " + QByteArray::number(i + 1) + ", \"title\": "
                      + lrText(length, u"Report %1"_s.arg(i), u"Intervento rete ufficio %1"_s.arg(i))
                      + ", \"clientName\": " + lrText(length, u"Client"_s, u"Rossi Impianti S.r.l."_s)
                      + ", \"clientLocation\": \"Via Roma 12, Milano\", \"customerId\": 3, \"technicianName\": \"Luca Verdi\","
                        " \"descriptionText\": "
                      + lrText(length, u"Description"_s, u"Sostituzione switch e verifica cablaggio"_s)
                      + ", \"totalHours\": 3.5, \"reportDate\": \"2025-03-05T00:00:00Z\", \"signatureName\": \"Luca Verdi\","
                        " \"signatureRole\": \"Tecnico\", \"signatureEmail\": \"luca@velgrun.test\", \"signaturePhone\": null,"
                        " \"signatureWebsite\": null, \"signatureVat\": null, \"tenantId\": 1, \"createdById\": 2,"
                        " \"createdAt\": \"2025-03-05T17:00:00Z\", \"tenant\": {\"id\": 1, \"name\": \"Studio Verdi\","
                        " \"url\": \"https://studio-verdi.test\"}, \"customer\": {\"id\": 3, \"name\": \"Rossi Impianti S.r.l.\"},"
                        " \"createdBy\": {\"id\": 2, \"name\": \"Luca Verdi\", \"email\": \"luca@velgrun.test\"}}";
           })
           + "}";
}

// Audit data, with its score and one finding, is the same for every record. total again equals
// count.
QByteArray lrAudits(int count, qsizetype length)
{
    return "{\"securityAudits\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"id\": " + QByteArray::number(i + 1) + ", \"title\": "
                      + lrText(length, u"Audit %1"_s.arg(i), u"Audit sicurezza rete %1"_s.arg(i))
                      + ", \"clientName\": " + lrText(length, u"Client"_s, u"Rossi Impianti S.r.l."_s)
                      + ", \"clientEmail\": \"it@rossi-impianti.test\", \"auditDate\": \"2025-03-05T10:00:00Z\","
                        " \"auditData\": {\"score\": 78, \"findings\": [{\"severity\": \"high\", \"title\": \"RDP esposto\"}]},"
                        " \"signatureName\": \"Luca Verdi\", \"signatureRole\": \"Security engineer\", \"tenantId\": 1,"
                        " \"tenant\": {\"id\": 1, \"name\": \"Studio Verdi\"}, \"createdBy\": {\"id\": 2, \"name\": \"Luca Verdi\","
                        " \"email\": \"luca@velgrun.test\"}, \"createdAt\": \"2025-03-05T17:00:00Z\","
                        " \"updatedAt\": \"2025-03-06T09:00:00Z\"}";
           })
           + ", \"total\": " + QByteArray::number(count) + ", \"page\": 1, \"limit\": 30}";
}

// The name, description and manager name grow with `length`. total equals count and limit is 20.
QByteArray lrProjects(int count, qsizetype length)
{
    return "{\"projects\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"id\": " + QByteArray::number(i + 1) + ", \"name\": "
                      + lrText(length, u"Project %1"_s.arg(i), u"Sito Hotel Bellavista %1"_s.arg(i))
                      + ", \"description\": " + lrText(length, u"Description"_s, u"Nuovo sito con prenotazioni"_s)
                      + ", \"budgetHours\": 40.5, \"tenantId\": 1, \"createdAt\": \"2025-01-15T09:00:00Z\","
                        " \"manager\": {\"id\": 2, \"name\": "
                      + lrText(length, u"Manager"_s, u"Giulia Bianchi"_s)
                      + ", \"email\": \"giulia@velgrun.test\"}, \"_count\": {\"members\": 3, \"workLogs\": 12}}";
           })
           + ", \"total\": " + QByteArray::number(count) + ", \"page\": 1, \"limit\": 20}";
}

// Seconds fall by one per app (40000, 39999, …), so the values are distinct and descend with the
// index.
QByteArray lrBreakdown(int count, qsizetype length)
{
    return "{\"apps\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"app\": " + lrText(length, u"App %1"_s.arg(i), u"code-%1"_s.arg(i))
                      + ", \"seconds\": " + QByteArray::number(40000 - i) + ", \"titles\": [{\"title\": "
                      + lrText(length, u"Title"_s, u"ticketrepository.cpp - velgrun - Visual Studio Code"_s)
                      + ", \"seconds\": 1800}, {\"title\": \"README.md - velgrun\", \"seconds\": 600}]}";
           })
           + "}";
}

// Each suggestion has one long-capable title and one short fixed title.
QByteArray lrSuggestions(int count, qsizetype length)
{
    return "{\"suggestions\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"projectId\": " + QByteArray::number(i + 1) + ", \"projectName\": "
                      + lrText(length, u"Project %1"_s.arg(i), u"Sito Hotel Bellavista %1"_s.arg(i))
                      + ", \"seconds\": 5400, \"hours\": 1.5, \"alreadyLoggedHours\": 0.5, \"sampleTitles\": ["
                      + lrText(length, u"Title"_s, u"Bellavista - prenotazioni - Figma"_s) + ", \"Home - Bellavista\"]}";
           })
           + "}";
}

// Twenty recipients whenever there are templates, and none for the empty reply. The screen's count
// depends only on the templates.
QByteArray lrNotifications(int count, qsizetype length)
{
    const QByteArray recipients = lrList(count ? 20 : 0, [](int i) -> QByteArray {
        return "{\"email\": \"cliente" + QByteArray::number(i) + "@example.test\", \"name\": \"Cliente " + QByteArray::number(i)
               + "\", \"kind\": \"user\"}";
    });
    // Only the first template is marked default.
    return "{\"recipients\": " + recipients + ", \"templates\": " + lrList(count, [length](int i) -> QByteArray {
               return "{\"id\": " + QByteArray::number(i + 1) + ", \"name\": "
                      + lrText(length, u"Template %1"_s.arg(i), u"Avviso manutenzione %1"_s.arg(i))
                      + ", \"isDefault\": " + (i ? "false" : "true") + ", \"subject\": "
                      + lrText(length, u"Subject"_s, u"Manutenzione programmata dei server"_s) + "}";
           })
           + "}";
}
// Assets are also a bare array. The name, url, notes and tenant name grow with `length`.
QByteArray lrAssets(int count, qsizetype length)
{
    return lrList(count, [length](int i) -> QByteArray {
        return "{\"id\": " + QByteArray::number(i + 1) + ", \"name\": "
               + lrText(length, u"Asset %1"_s.arg(i), u"Server di posta %1"_s.arg(i))
               + ", \"type\": \"SERVER\", \"url\": " + lrText(length, u"https://"_s, u"https://mail.rossi-impianti.test"_s)
               + ", \"repoUrl\": null, \"notes\": " + lrText(length, u"Notes"_s, u"Backup notturno alle 2:00"_s)
               + ", \"tenantId\": 1, \"tenant\": {\"id\": 1, \"name\": "
               + lrText(length, u"Tenant"_s, u"Studio Verdi"_s)
               + "}, \"_count\": {\"jobs\": 3, \"plans\": 1}, \"createdAt\": \"2025-01-10T09:30:00Z\"}";
    });
}

// The categories list is fixed, whatever the records say.
QByteArray lrMedia(int count, qsizetype length)
{
    return "{\"items\": " + lrList(count, [length](int i) -> QByteArray {
               // Files rather than images: the test measures the list, not pictures fetched.
               return "{\"id\": " + QByteArray::number(i + 1) + ", \"name\": "
                      + lrText(length, u"Media %1"_s.arg(i), u"brochure-primavera-%1.pdf"_s.arg(i))
                      + ", \"url\": \"https://cdn.velgrun.test/media/brochure-" + QByteArray::number(i)
                      + ".pdf\", \"mimeType\": \"application/pdf\", \"size\": 482133, \"category\": "
                      + lrText(length, u"Category"_s, u"Marketing"_s) + ", \"description\": "
                      + lrText(length, u"Description"_s, u"Brochure della campagna di primavera"_s)
                      + ", \"createdAt\": \"2025-03-05T17:00:00Z\"}";
           })
           + ", \"categories\": [\"Marketing\", \"Loghi\"]}";
}

// The activity summary with `count` bars in all: a quarter in each of its four bar lists, and as
// many again in the applications it checks and drops. A period has a day each (at most 91).
QByteArray lrSummary(int count, qsizetype length)
{
    // bars(label, seed, n) writes n entries under the member `label`. Short names read "seed i",
    // and the seconds fall by one per index.
    const auto bars = [length](const char *label, const QString &seed, int n) {
        return lrList(n, [length, label, seed](int i) -> QByteArray {
            return "{\"" + QByteArray(label) + "\": " + lrText(length, seed, u"%1 %2"_s.arg(seed).arg(i))
                   + ", \"seconds\": " + QByteArray::number(40000 - i) + ", \"projectId\": 7}";
        });
    };
    // Each of the five bar lists gets count/4 entries. For 20,000 that is 5000 each. For 20, 5
    // each. For 0, none.
    const int n = count / 4;
    return "{\"range\": {\"from\": \"2026-01-01T00:00:00Z\", \"to\": \"2026-01-08T00:00:00Z\"},"
           " \"totals\": {\"trackedSec\": 36000, \"activeSec\": 30000, \"idleSec\": 6000}, \"byCategory\": "
           + bars("category", u"Sviluppo"_s, n) + ", \"byProject\": " + bars("project", u"Sito Bellavista"_s, n)
           + ", \"byTenant\": " + bars("tenant", u"Studio Verdi"_s, n) + ", \"byTicket\": "
           + bars("ticket", u"#12 Stampante ferma"_s, n) + ", \"byApp\": " + bars("app", u"code"_s, n)
           + ", \"byDay\": " + lrList(std::min(count, 91), [](int i) -> QByteArray {
                 return "{\"day\": \"2026-01-" + QByteArray::number(10 + i % 20) + "\", \"seconds\": "
                        + QByteArray::number(3600 + i) + "}";
             })
           + "}";
}
} // namespace

// Opens one list screen at a time in a window of its own. Each screen is sized to the case's width
// and fed scripted replies from the fixture's peer.
class TestListReplies : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // The folder for pictures: VELGRUN_SHOTS_DIR if set, else a folder under the temporary
    // directory.
    QString m_shots;
    // Reused by paintWindow and reallocated only when the window's pixel size changes.
    QImage m_canvas;

    // The window gone and a session of its own again, as between two cases.
    void startAgain()
    {
        // The window is deleted and its events are processed before clear() and init() run again,
        // so the next open starts on a fresh signed-in session.
        window.reset();
        QApplication::processEvents();
        clear();
        init();
    }
    // Paints the whole window now, as a screen shot would, into one picture kept from call to
    // call: the paint is what is measured, not the allocation of a new picture each time (under
    // Wine every large block goes back to the system when freed and is faulted in anew).
    void paintWindow()
    {
        // The size is in device pixels. For example, 1280x800 at a ratio of 2 gives 2560x1600.
        const QSize size = window->size() * window->devicePixelRatio();
        if (m_canvas.size() != size)
            m_canvas = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_canvas.setDevicePixelRatio(window->devicePixelRatio());
        window->render(&m_canvas);
    }

    // Opens `screen` in a window of `width` and returns how many records it shows (-1 while it
    // has not shown its list), and the scrolling view of its rows.
    struct Opened {
        // The number of records shown, or -1 while the screen is still loading or in another
        // state.
        std::function<int()> shown;
        std::function<QAbstractScrollArea *()> scroller;
        // The screen widget, a child of `window`, which owns it.
        QWidget *screen = nullptr;
    };
    // The name picks the screen and how its count is read. "jobs", or any name not matched here,
    // falls to the last branch, the maintenance jobs tab. "ticket cards" is held to at most 700
    // pixels, so the tickets screen lays out cards instead of a table.
    Opened open(const QString &screen, int width)
    {
        if (screen == u"ticket cards")
            width = std::min(width, 700);
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        Opened o;
        if (screen == u"quotes") {
            auto *s = new QuotesScreen(window.get());
            o.screen = s;
            // Quotes count only in the "data" state, where the number is the card list's count.
            o.shown = [s] { return s->stateName() == u"data" ? s->cardList()->count() : s->stateName() == u"empty" ? 0 : -1; };
        } else if (screen == u"dashboard") {
            auto *s = new DashboardScreen(window.get());
            o.screen = s;
            // The dashboard counts only in the "data" state, as the sum over all its row lists.
            // That matches count/2 plus the rest from lrDashboard.
            o.shown = [s] {
                if (s->stateName() != u"data")
                    return -1;
                int n = 0;
                for (DashboardRowList *l : s->body()->findChildren<DashboardRowList *>())
                    n += l->count();
                return n;
            };
        } else if (screen == u"tickets" || screen == u"ticket cards") {
            auto *s = new TicketsScreen(u"all"_s, window.get());
            o.screen = s;
            // contentIdentity is "empty", or a "table:" or "cards:" prefix followed by the count.
            // mid(6) skips either six-character prefix, so "cards:20" gives 20.
            o.shown = [s] {
                const QString id = s->contentIdentity();
                if (id == u"empty")
                    return 0;
                return id.startsWith(u"table:") || id.startsWith(u"cards:") ? id.mid(6).toInt() : -1;
            };
        } else if (screen == u"customers") {
            auto *s = new CustomersScreen(window.get());
            o.screen = s;
            o.shown = [s] { return lrAreaShown(s->listArea(), s->customers().size()); };
        } else if (screen == u"suppliers") {
            auto *s = new SuppliersScreen(window.get());
            o.screen = s;
            o.shown = [s] { return lrAreaShown(s->listArea(), s->suppliers().size()); };
        } else if (screen == u"tenants") {
            auto *s = new TenantsScreen(window.get());
            o.screen = s;
            o.shown = [s] { return lrAreaShown(s->listArea(), s->tenants().size()); };
        } else if (screen == u"work reports") {
            auto *s = new WorkReportsScreen(window.get());
            o.screen = s;
            o.shown = [s] { return lrBodyShown(s->body(), s->model()->reports().size()); };
        } else if (screen == u"security audits") {
            auto *s = new SecurityAuditsScreen(window.get());
            o.screen = s;
            o.shown = [s] {
                using State = SecurityAuditsScreen::State;
                return s->state() == State::Cards ? int(s->audits().size()) : s->state() == State::Empty ? 0 : -1;
            };
        } else if (screen == u"projects") {
            auto *s = new ProjectsScreen(window.get());
            o.screen = s;
            o.shown = [s] { return lrBodyShown(s->body(), s->projects().size()); };
        } else if (screen == u"activity apps") {
            auto *s = new ActivityScreen(window.get());
            o.screen = s;
            o.shown = [s] {
                // Counts only once the breakdown provider holds data that is neither loading nor
                // refreshing, so an earlier value cannot pass for the new one. An empty list
                // counts 0 even when the breakdown has made no view.
                const auto v = Services::instance().container().read(activity::breakdownProvider);
                if (!v.hasData() || v.isLoading() || v.isRefreshing())
                    return -1;
                if (v.value().apps.isEmpty())
                    return 0;
                return s->breakdown()->view() ? int(s->breakdown()->view()->apps().size()) : -1;
            };
        } else if (screen == u"activity suggestions") {
            auto *s = new ActivityScreen(window.get());
            o.screen = s;
            o.shown = [s] {
                // The same settled check on the suggestions provider. After it, the screen's
                // visible count is the answer.
                const auto v = Services::instance().container().read(activity::suggestionsProvider);
                if (!v.hasData() || v.isLoading() || v.isRefreshing())
                    return -1;
                return int(s->suggestions()->visibleCount());
            };
        } else if (screen == u"activity") {
            // The summary, the suggestions and the breakdown: shown once all three are, each of
            // the same number of records.
            auto *s = new ActivityScreen(window.get());
            o.screen = s;
            o.shown = [s] {
                state::Container &c = Services::instance().container();
                const auto summary = c.read(activity::summaryProvider);
                const auto apps = c.read(activity::breakdownProvider);
                const auto suggestions = c.read(activity::suggestionsProvider);
                // All three providers must hold settled data before anything is counted.
                for (bool loaded : {summary.hasData() && !summary.isLoading() && !summary.isRefreshing(),
                                    apps.hasData() && !apps.isLoading() && !apps.isRefreshing(),
                                    suggestions.hasData() && !suggestions.isLoading() && !suggestions.isRefreshing()})
                    if (!loaded)
                        return -1;
                if (s->summaryState() != u"data")
                    return -1;
                const ActivitySummary &m = summary.value().summary;
                // The four bar lists, each count/4 long, add up to the target: 4 × 5000 = 20000.
                // byApp is not counted. The screen counts as shown only when the shown apps and
                // the suggestions both equal that sum.
                const int bars = int(m.byCategory.size() + m.byProject.size() + m.byTenant.size() + m.byTicket.size());
                const int shownApps = apps.value().apps.isEmpty() ? 0
                                      : s->breakdown()->view()  ? int(s->breakdown()->view()->apps().size())
                                                                : -1;
                const int shownSuggestions = int(s->suggestions()->visibleCount());
                return bars == shownApps && bars == shownSuggestions ? bars : -1;
            };
        } else if (screen == u"media library") {
            auto *s = new MediaLibraryScreen(window.get());
            o.screen = s;
            o.shown = [s] {
                // Media counts the grid's items in the "data" state.
                return s->stateName() == u"data" ? int(s->grid()->items().size()) : s->stateName() == u"empty" ? 0 : -1;
            };
        } else if (screen == u"assets") {
            auto *s = new MaintenanceScreen(window.get());
            o.screen = s;
            // The assets tab is index 0. The jobs tab in the last branch is index 1.
            s->tabBar()->setCurrentIndex(0);
            o.shown = [s] {
                const QString state = s->assetsTab()->stateName();
                return state == u"data" ? int(s->assetsTab()->assets().size()) : state == u"empty" ? 0 : -1;
            };
        } else if (screen == u"notifications") {
            auto *s = new NotificationsScreen(window.get());
            o.screen = s;
            o.shown = [s] {
                if (s->stateName() != u"data")
                    return -1;
                // The box's count minus one. For the 20-template target the box must hold 21
                // entries. With no box the count is 0.
                return s->templateBox() ? s->templateBox()->count() - 1 : 0;
            };
        } else {
            auto *s = new MaintenanceScreen(window.get());
            o.screen = s;
            s->tabBar()->setCurrentIndex(1);
            o.shown = [s] {
                const QString state = s->jobsTab()->stateName();
                return state == u"data" ? int(s->jobsTab()->jobs().size()) : state == u"empty" ? 0 : -1;
            };
        }
        // The screen sits in no layout, so it is sized by hand to match the window.
        o.screen->resize(width, 800);
        window->show();
        return o;
    }

    // Maps each screen name to its endpoint and reply builder. "ticket cards" shares the tickets
    // endpoint, and any name not matched, including "jobs", gets maintenance jobs.
    static ListScreen listScreen(const QString &name)
    {
        if (name == u"quotes")
            return {u"/api/quotes"_s, lrQuotes};
        if (name == u"dashboard")
            return {u"/api/dashboard"_s, lrDashboard};
        if (name == u"tickets" || name == u"ticket cards")
            return {u"/api/tickets"_s, lrTickets};
        if (name == u"customers")
            return {u"/api/customers"_s, lrCustomers};
        if (name == u"suppliers")
            return {u"/api/suppliers"_s, lrSuppliers};
        if (name == u"tenants")
            return {u"/api/tenants"_s, lrTenants};
        if (name == u"work reports")
            return {u"/api/workreports"_s, lrWorkReports};
        if (name == u"security audits")
            return {u"/api/security-audits"_s, lrAudits};
        if (name == u"projects")
            return {u"/api/projects"_s, lrProjects};
        if (name == u"activity apps")
            return {u"/api/activity/breakdown"_s, lrBreakdown};
        if (name == u"activity suggestions")
            return {u"/api/activity/worklog-suggestions"_s, lrSuggestions};
        if (name == u"notifications")
            return {u"/api/notifications"_s, lrNotifications};
        // Activity scripts three replies, all built from the same count and length, so their shown
        // counts can be compared and their bytes added.
        if (name == u"activity")
            return {u"/api/activity/summary"_s,
                    lrSummary,
                    {{u"/api/activity/breakdown"_s, lrBreakdown}, {u"/api/activity/worklog-suggestions"_s, lrSuggestions}}};
        if (name == u"media library")
            return {u"/api/media-library"_s, lrMedia};
        if (name == u"assets")
            return {u"/api/maintenance/assets"_s, lrAssets};
        return {u"/api/maintenance/jobs"_s, lrJobs};
    }

    // Scripts the screen's replies of `count` records with texts of `length` characters and
    // returns their bytes; the test's own copies are gone when it returns.
    qsizetype scriptAll(const ListScreen &list, int count, qsizetype length)
    {
        qsizetype bytes = 0;
        // The main reply comes first, then any extra ones, each scripted for GET on its own path.
        std::vector<std::pair<QString, ListScreen::Reply>> all{{list.path, list.reply}};
        all.insert(all.end(), list.more.begin(), list.more.end());
        for (const auto &[path, reply] : all) {
            const QByteArray body = reply(count, length);
            // The bytes of every body add up, so the memory bound for activity covers its three
            // replies together.
            bytes += body.size();
            peer.script(testing::scripted(u"GET"_s, path, body));
        }
        return bytes;
    }

    void savePicture(const QString &name)
    {
        // Pictures are named "<screen>-<width>.png". A failed save fails the case and prints the
        // path.
        const QString path = QDir(m_shots).filePath(name + u".png"_s);
        QVERIFY2(window->grab().save(path), qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
        m_shots = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_shots.isEmpty())
            m_shots = QDir::temp().filePath(u"velgrun-list-rows"_s);
        // Makes the folder, with any missing parents, before any case saves into it.
        QVERIFY(QDir().mkpath(m_shots));
    }

    void init()
    {
        // A fresh fixture, one placeholder route and an admin session. startAgain calls this again
        // between measurements inside one case.
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/x"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/x"_s);
        signIn(u"admin@velgrun.test"_s);
    }

    void cleanup()
    {
        window.reset();
        clear();
    }

    void bigReplies_data()
    {
        QTest::addColumn<QString>("screen");
        // How many times the reply's size the screen may add to its peak over the empty screen's
        // (the window's own pictures lie in both), and the longest the window may leave an input
        // unanswered. The ticket screen shows a table in a wide window and cards in a narrow one
        // (opened at 700 pixels). Every list keeps each record as the text it came in and reads it
        // when it is shown, with a few facts per record noted on arrival where a lay-out needs
        // every row: most screens come to about 1-2 times the reply, the ticket table (which makes
        // a row of widgets for each ticket in view) to about 2.7 when run alone.
        QTest::addColumn<int>("memoryFactor");
        QTest::addColumn<int>("stallMs");
        // Every row uses the same bounds: a peak of at most 3 times the reply over the empty
        // screen's, and 250 ms of stall.
        QTest::newRow("quotes") << u"quotes"_s << 3 << 250;
        QTest::newRow("dashboard") << u"dashboard"_s << 3 << 250;
        QTest::newRow("tickets") << u"tickets"_s << 3 << 250;
        QTest::newRow("ticket cards") << u"ticket cards"_s << 3 << 250;
        QTest::newRow("maintenance jobs") << u"jobs"_s << 3 << 250;
        QTest::newRow("customers") << u"customers"_s << 3 << 250;
        QTest::newRow("suppliers") << u"suppliers"_s << 3 << 250;
        QTest::newRow("tenants") << u"tenants"_s << 3 << 250;
        QTest::newRow("work reports") << u"work reports"_s << 3 << 250;
        QTest::newRow("security audits") << u"security audits"_s << 3 << 250;
        QTest::newRow("projects") << u"projects"_s << 3 << 250;
        QTest::newRow("activity apps") << u"activity apps"_s << 3 << 250;
        QTest::newRow("activity suggestions") << u"activity suggestions"_s << 3 << 250;
        QTest::newRow("notifications") << u"notifications"_s << 3 << 250;
        QTest::newRow("maintenance assets") << u"assets"_s << 3 << 250;
        QTest::newRow("media library") << u"media library"_s << 3 << 250;
        // Its three replies at once, bound by all three together.
        QTest::newRow("activity") << u"activity"_s << 3 << 250;
    }
    void bigReplies()
    {
        QFETCH(QString, screen);
        QFETCH(int, memoryFactor);
        QFETCH(int, stallMs);
        const ListScreen list = listScreen(screen);

        // The empty screen's peak is the base the big reply is measured against: shown and
        // pictured as the big one is, so that the window's own pictures lie in the base. The big
        // screen opens after an empty one has come and gone, and the allocator then serves the
        // window's large pictures from its heap rather than from mappings of their own (glibc
        // raises its mapping threshold when such a block is freed): the base is taken in that
        // same state, from the second of two empty screens.
        qint64 emptyPeak = 0;
        // Two empty passes, but only the peak of the second is kept as emptyPeak.
        for (int pass = 0; pass < 2; ++pass) {
            // A count and length of 0 give empty lists, so shown() must reach 0.
            scriptAll(list, 0, 0);
            testing::startPeakMemory();
            {
                Opened empty = open(screen, 1280);
                QTRY_COMPARE_WITH_TIMEOUT(empty.shown(), 0, 20000);
                paintWindow();
                QApplication::processEvents();
            }
            // The peak since startPeakMemory, including the painted window.
            emptyPeak = testing::peakMemory();
            startAgain();
        }

        // 20,000 records in one page. The test's own copy of the reply is gone before the screen
        // opens: only what the client holds counts.
        qsizetype replyBytes = 0;
        qsizetype widgets = 0;
        qint64 peak = 0;
        qint64 stall = 0;
        // Measures again only while the bounds apply, the stall is over the limit, and tries
        // remain. The memory and widget figures kept are those of the last attempt.
        for (int attempt = 1;; ++attempt) {
            replyBytes = scriptAll(list, 20000, 0);
            testing::startPeakMemory();
            testing::StallWatch watch;
            Opened big = open(screen, 1280);
            // Allows up to 60 s for all 20,000 records to be shown.
            QTRY_COMPARE_WITH_TIMEOUT(big.shown(), 20000, 60000);
            // Shown, scrolled to the end and back: the rows paint on demand.
            paintWindow();
            // Each vertical scroll bar that can scroll is moved to its end, painted, then set
            // back. Rows built on demand at both ends are thus made inside the measured peak.
            for (QScrollBar *bar : big.screen->findChildren<QScrollBar *>())
                if (bar->orientation() == Qt::Vertical && bar->maximum() > 0) {
                    bar->setValue(bar->maximum());
                    paintWindow();
                    bar->setValue(0);
                }
            paintWindow();
            // No widget per record: the rows are painted, or made only for the part in view.
            widgets = big.screen->findChildren<QWidget *>().size();
            peak = testing::peakMemory();
            stall = watch.longestStallMs();
            // For example, a peak 12 MiB over the empty screen's for a 6 MiB reply prints 2.00x.
            qInfo().noquote() << screen << "20000 records:" << replyBytes / 1024 << "KiB reply, peak"
                              << (peak - emptyPeak) / 1024 << "KiB over the empty screen's ("
                              << QString::number(double(peak - emptyPeak) / double(replyBytes), 'f', 2)
                              << "x the reply), longest stall" << stall << "ms";
            // When testing::boundsApply is false, the figures are only printed and nothing is
            // measured again.
            if (!testing::boundsApply || stall <= stallMs || attempt == testing::stallTries())
                break;
            qInfo("measured again (Wine, try %d of %d)", attempt + 1, testing::stallTries());
            startAgain();
        }
        // Under 2000 widgets for 20,000 records rules out a widget for each record.
        QVERIFY2(widgets < 2000, qPrintable(QString::number(widgets)));
        // Bounded by the reply: its bytes and the records, never a decoded tree of the whole list
        // (about three times the reply's bytes) nor a widget per record (which cost hundreds of
        // times the reply).
        if (testing::boundsApply) {
            // With a factor of 3 and a 10 MiB reply, the peak may rise at most 30 MiB over the
            // empty screen's.
            QVERIFY2(peak <= emptyPeak + memoryFactor * replyBytes,
                     qPrintable(u"peak %1 KiB over an empty screen's %2 KiB for a %3 KiB reply"_s.arg((peak - emptyPeak) / 1024)
                                    .arg(emptyPeak / 1024)
                                    .arg(replyBytes / 1024)));
            QVERIFY2(stall <= stallMs, qPrintable(u"the window stopped answering for %1 ms"_s.arg(stall)));
        }
        // A fresh window and session before the long-text measurement.
        startAgain();

        // A page of records whose texts are 100,000 characters long.
        qint64 longStall = 0;
        for (int attempt = 1;; ++attempt) {
            // Twenty records whose texts are each 100,000 characters long.
            scriptAll(list, 20, 100000);
            testing::StallWatch watch;
            Opened longTexts = open(screen, 1280);
            QTRY_COMPARE_WITH_TIMEOUT(longTexts.shown(), 20, 30000);
            paintWindow();
            // Narrowing to 600 pixels lays the rows out again and cuts the long texts anew, inside
            // the watched time.
            window->resize(600, 800);
            longTexts.screen->resize(600, 800);
            QApplication::processEvents();
            paintWindow();
            longStall = watch.longestStallMs();
            qInfo().noquote() << screen << "100,000-character texts: longest stall" << longStall << "ms";
            if (!testing::boundsApply || longStall <= stallMs || attempt == testing::stallTries())
                break;
            qInfo("measured again (Wine, try %d of %d)", attempt + 1, testing::stallTries());
            startAgain();
        }
        if (testing::boundsApply) {
            QVERIFY2(longStall <= stallMs, qPrintable(u"the window stopped answering for %1 ms"_s.arg(longStall)));
        }
    }

    // Long texts with markup at the widths people use: each row's actions lie inside the view,
    // and a text cut to its room ends with "…".
    void rowsKeepTheirActions_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        // Sixteen rows: four screens, each at four widths.
        for (const QString &s : {u"quotes"_s, u"dashboard"_s, u"tickets"_s, u"jobs"_s})
            for (int w : {600, 800, 1000, 1440})
                QTest::addRow("%s at %d", qPrintable(s), w) << s << w;
    }
    void rowsKeepTheirActions()
    {
        QFETCH(QString, screen);
        QFETCH(int, width);
        const ListScreen list = listScreen(screen);
        // A 115-character company or title, as real customers have; the text repeats to 300.
        peer.script(testing::scripted(u"GET"_s, list.path, list.reply(6, 300)));
        Opened o = open(screen, width);
        QTRY_COMPARE_WITH_TIMEOUT(o.shown(), 6, 20000);
        QApplication::processEvents();
        // Inside the view from side to side (a card cut by the view's bottom edge is scrolled to).
        auto inside = [](const QRect &r, const QRect &view) {
            // Only the sides are checked. A rect that runs past the bottom edge still counts as
            // inside.
            return !r.isEmpty() && r.left() >= view.left() && r.right() <= view.right();
        };
        if (screen == u"quotes") {
            auto *cards = static_cast<QuotesScreen *>(o.screen)->cardList();
            const QRect view = cards->viewport()->rect();
            for (int row = 0; row < cards->count(); ++row) {
                const QuoteCardLayout l = cards->layoutOf(row);
                // Cards wholly outside the viewport are skipped.
                if (!l.card.intersects(view))
                    continue;
                QVERIFY2(inside(l.chip, view), qPrintable(u"chip of %1"_s.arg(row)));
                QVERIFY2(inside(l.bin, view), qPrintable(u"bin of %1"_s.arg(row)));
                // The title's rect must not overlap the chip or the bin.
                QVERIFY(!l.title.intersects(l.chip) && !l.title.intersects(l.bin));
                QVERIFY2(l.titleText.endsWith(ellipsis), qPrintable(l.titleText));
                QVERIFY2(l.clientText.endsWith(ellipsis), qPrintable(l.clientText));
                // The title still begins with the literal "<b>" tag, so the markup was shown as
                // text.
                QVERIFY(l.titleText.startsWith(u"<b>Quote"_s));
            }
        } else if (screen == u"dashboard") {
            const auto lists = o.screen->findChildren<DashboardRowList *>();
            QCOMPARE(lists.size(), 2);
            for (DashboardRowList *l : lists) {
                // The list's grandparent is taken as its viewport. The list's right edge must not
                // pass that viewport's width.
                QWidget *viewport = l->parentWidget()->parentWidget();
                const QRect view = viewport->rect();
                QVERIFY(l->mapTo(viewport, QPoint(l->width(), 0)).x() <= view.width());
                for (int row = 0; row < l->count(); ++row) {
                    const DashboardRowList::RowLayout r = l->layoutOf(row);
                    // The chevron rect is mapped from list coordinates into viewport coordinates.
                    const QRect chevron(l->mapTo(viewport, r.chevron.topLeft()), r.chevron.size());
                    QVERIFY2(chevron.left() >= 0 && chevron.right() < view.width(), qPrintable(u"chevron of %1"_s.arg(row)));
                    QVERIFY(!r.title.intersects(r.chevron) && !r.title.intersects(r.status));
                    QVERIFY2(r.titleText.endsWith(ellipsis), qPrintable(r.titleText));
                    // Every chip must end before the chevron starts.
                    for (const QRect &chip : r.chipRects)
                        QVERIFY(chip.right() < r.chevron.left());
                }
            }
            // Every counter card lies inside the page.
            QWidget *page = o.screen->findChild<QWidget *>(u"dashboardBody"_s);
            // Every widget named "statCard" under "dashboardBody" must end within the page's
            // width. A failure names the card by its "label" property.
            for (QWidget *card : page->findChildren<QWidget *>(u"statCard"_s))
                QVERIFY2(card->mapTo(page, QPoint(card->width(), 0)).x() <= page->width(),
                         qPrintable(card->property("label").toString()));
        } else if (screen == u"tickets") {
            auto *s = static_cast<TicketsScreen *>(o.screen);
            // The tickets screen may show a table or a card list, depending on its width. Each is
            // checked in its own way.
            if (auto *table = dynamic_cast<tickets::TicketTable *>(s->content())) {
                QAbstractScrollArea *area = table->scrollArea();
                // The table must fit the width, with no horizontal scroll bar.
                QVERIFY(!area->horizontalScrollBar()->isVisible());
                for (tickets::TicketRow *r : table->rows()) {
                    QWidget *del = r->deleteCell();
                    // The right end of each row's delete cell, mapped into the viewport, must lie
                    // within its width.
                    const QPoint end = del->mapTo(area->viewport(), QPoint(del->width(), 0));
                    QVERIFY2(end.x() <= area->viewport()->width(), qPrintable(u"%1 > %2"_s.arg(end.x()).arg(area->viewport()->width())));
                    QVERIFY2(r->titleLabel()->text().endsWith(ellipsis), qPrintable(r->titleLabel()->text()));
                }
            } else {
                auto *list = dynamic_cast<tickets::TicketList *>(s->content());
                QVERIFY(list);
                TicketCardList *cards = list->cards();
                // Waits until the first card has been laid out.
                QTRY_VERIFY(!cards->rowRect(0).isEmpty());
                const QRect view = cards->viewport()->rect();
                for (int row = 0; row < cards->count(); ++row) {
                    const QRect card = cards->rowRect(row);
                    if (!card.intersects(view))
                        continue;
                    QVERIFY2(inside(card, view), qPrintable(u"card %1"_s.arg(row)));
                    const QStringList title = cards->shownTitleLines(row);
                    // Each title takes exactly two lines. The second ends cut, and the first keeps
                    // the literal markup.
                    QCOMPARE(title.size(), 2);
                    QVERIFY2(title.last().endsWith(ellipsis), qPrintable(title.last()));
                    QVERIFY(title.first().startsWith(u"<b>Ticket"_s));
                }
            }
        } else {
            // The jobs branch also covers any screen name not matched above.
            JobCardList *cards = static_cast<MaintenanceScreen *>(o.screen)->jobsTab()->cardList();
            const QRect view = cards->viewport()->rect();
            for (int row = 0; row < cards->count(); ++row) {
                if (!cards->cardRect(row).intersects(view))
                    continue;
                // Each visible card's status, edit and delete zones must lie inside the view from
                // side to side.
                for (auto a : {MaintenanceCardList::Status, MaintenanceCardList::Edit, MaintenanceCardList::Delete})
                    QVERIFY2(inside(cards->zoneRect(row, a), view), qPrintable(u"zone %1 of %2"_s.arg(int(a)).arg(row)));
            }
        }
        QVERIFY(testing::waitUntilStill(window.get())); // the table's rows fade in
        // Saved only after the window is still, so the picture shows the settled rows.
        savePicture(u"%1-%2"_s.arg(screen).arg(width));
    }
};

QTEST_MAIN(TestListReplies)
#include "tst_listreplies.moc"
