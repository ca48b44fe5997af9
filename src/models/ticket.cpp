/*
 * Builds the ticket desk's records from JSON. Ticket::fromJson reads its own keys, then its
 * comments, media and carbon copies through their own readers, so one bad nested value fails the
 * whole ticket. Where the back end may send both an id member and an embedded person, the id
 * member wins, and the person's id fills in when the member is missing. Display names fall back
 * from the name to the e-mail or to the id.
 */
#include "models/ticket.h"

#include "models/recordreaders.h"
#include "platform/iso8601.h"

#include <QUrl>

namespace {

using records::listOf;
using records::optTime;
using records::reqTime;

// A missing or empty name gives the text before the first "@" of the e-mail, or the whole e-mail
// when it has no "@".
QString personName(const std::optional<QString> &name, const QString &email)
{
    if (name && !name->isEmpty())
        return *name;
    const auto at = email.indexOf(QLatin1Char('@'));
    return at < 0 ? email : email.left(at);
}

// Shared by TicketUser and CommentUser, which have the same id, name and email members; `what` is
// the name passed to json::asObject.
template<class Person>
Person readPerson(const Json &map, std::string_view what)
{
    json::asObject(map, what);
    Person p;
    p.id = json::reqInt(map, "id");
    p.name = json::optString(map, "name");
    p.email = json::reqString(map, "email");
    return p;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Media

Media Media::fromJson(const Json &map)
{
    json::asObject(map, "media");
    Media m;
    m.id = json::reqInt(map, "id");
    m.url = json::optString(map, "url").value_or(QString());
    // With no name, the part of url after its last "/" is used: "a/b/report.pdf" gives
    // "report.pdf", a url ending in "/" gives an empty name, and a url without "/" is used whole.
    if (auto name = json::optString(map, "name")) {
        m.name = *name;
    } else {
        const auto slash = m.url.lastIndexOf(QLatin1Char('/'));
        m.name = slash < 0 ? m.url : m.url.mid(slash + 1);
    }
    m.type = json::optString(map, "type");
    return m;
}

QList<Media> Media::listFrom(const Json &value)
{
    // Only null gives an empty list; callers pass a null Json for an absent key.
    if (value.is_null())
        return {};
    return json::mapList(json::asList(value, "media"), [](const Json &e) { return Media::fromJson(e); });
}

bool Media::isImage() const
{
    if (type.value_or(QString()).startsWith(QLatin1String("image/")))
        return true;
    static const char *const extensions[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".bmp", ".heic"};
    const QUrl parsed(url);
    // The extension is taken from the URL's path, so a query does not hide it: "pic.PNG?v=2" has
    // the path "pic.PNG", which lowercases to "pic.png" and counts as an image. An invalid URL is
    // matched as raw text.
    const QString path = (parsed.isValid() ? parsed.path() : url).toLower();
    for (const char *ext : extensions) {
        if (path.endsWith(QLatin1String(ext)))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// People

TicketUser TicketUser::fromJson(const Json &map) { return readPerson<TicketUser>(map, "user"); }
QString TicketUser::displayName() const { return personName(name, email); }

CommentUser CommentUser::fromJson(const Json &map) { return readPerson<CommentUser>(map, "user"); }
QString CommentUser::displayName() const { return personName(name, email); }

TicketCcUser TicketCcUser::fromJson(const Json &map)
{
    json::asObject(map, "ccUser");
    TicketCcUser cc;
    const auto userId = json::optInt(map, "userId");
    if (const Json *user = json::optObject(map, "user"))
        cc.user = TicketUser::fromJson(*user);
    // The entry's own userId wins, else the embedded user's id, else 0; with no user present,
    // displayName then gives "User #0".
    cc.userId = userId ? *userId : (cc.user ? cc.user->id : 0);
    return cc;
}

QString TicketCcUser::displayName() const
{
    if (user)
        return user->displayName();
    return QStringLiteral("User #") + QString::number(userId);
}

// ---------------------------------------------------------------------------------------------
// Comments and agent notes

Comment Comment::fromJson(const Json &map)
{
    json::asObject(map, "comment");
    Comment c;
    c.id = json::reqInt(map, "id");
    c.body = json::reqString(map, "body");
    c.author = json::optString(map, "author").value_or(QString());
    c.createdAt = reqTime(map, "createdAt");
    if (const Json *user = json::optObject(map, "user"))
        c.user = CommentUser::fromJson(*user);
    c.userId = json::optInt(map, "userId");
    if (!c.userId && c.user)
        c.userId = c.user->id;
    auto it = map.find("media");
    c.media = Media::listFrom(it == map.end() ? Json() : *it);
    return c;
}

AgentNote AgentNote::fromJson(const Json &map)
{
    json::asObject(map, "agentNote");
    AgentNote n;
    n.id = json::reqInt(map, "id");
    n.kind = json::optString(map, "kind").value_or(QStringLiteral("info"));
    n.body = json::optString(map, "body").value_or(QString());
    n.createdAt = reqTime(map, "createdAt");
    return n;
}

// ---------------------------------------------------------------------------------------------
// Ticket

Ticket Ticket::fromJson(const Json &map)
{
    json::asObject(map, "ticket");
    Ticket t;
    t.id = json::reqInt(map, "id");
    t.title = json::reqString(map, "title");
    t.description = json::optString(map, "description");
    t.status = json::optString(map, "status").value_or(QStringLiteral("OPEN"));
    t.priority = json::optString(map, "priority").value_or(QStringLiteral("MEDIUM"));
    t.createdAt = reqTime(map, "createdAt");
    // A missing or null updatedAt takes createdAt's value, so updatedAt is always set.
    t.updatedAt = optTime(map, "updatedAt").value_or(t.createdAt);

    if (const Json *openedBy = json::optObject(map, "openedBy"))
        t.openedBy = TicketUser::fromJson(*openedBy);
    if (const Json *assignee = json::optObject(map, "assignee"))
        t.assignee = TicketUser::fromJson(*assignee);
    // The explicit ids win over the ids of the embedded people, which only fill a gap.
    t.openedById = json::optInt(map, "openedById");
    if (!t.openedById && t.openedBy)
        t.openedById = t.openedBy->id;
    t.assigneeId = json::optInt(map, "assigneeId");
    if (!t.assigneeId && t.assignee)
        t.assigneeId = t.assignee->id;
    t.tenantId = json::optInt(map, "tenantId");

    t.comments = listOf(map, "comments", [](const Json &e) { return Comment::fromJson(e); });
    auto media = map.find("media");
    t.media = Media::listFrom(media == map.end() ? Json() : *media);
    t.ccUsers = listOf(map, "ccUsers", [](const Json &e) { return TicketCcUser::fromJson(e); });

    std::optional<qint64> counted;
    if (const Json *count = json::optObject(map, "_count"))
        counted = json::optInt(*count, "comments");
    // The back end's count wins over the embedded comments: a _count.comments of 12 with 3
    // comments sent gives 12. Without that count, the embedded comments are counted.
    t.commentCount = counted ? *counted : t.comments.size();

    t.agentSkip = json::optBool(map, "agentSkip").value_or(false);
    return t;
}
