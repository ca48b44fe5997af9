#pragma once
// The read-only records of the ticket desk, built from the back end's ticket replies.
//
// Every fromJson checks each value's type as it takes it and throws TypeError for a value of
// another type (FormatError for a time text that does not parse), so one bad value fails the
// record and whatever list or reply held it. An absent key and a null value are treated alike.
#include "platform/json.h"
#include "platform/jsonlists.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// An attachment of a ticket or a comment.
struct Media {
    qint64 id = 0;
    QString name; // the file name; from the end of `url` when the back end sends none
    QString url;
    std::optional<QString> type; // a MIME type

    static Media fromJson(const Json &map);
    // Absent or null: empty; a list: one Media per element, in order; anything else throws.
    static QList<Media> listFrom(const Json &value);

    bool isImage() const;
};

// The opener or assignee summary inside a ticket.
struct TicketUser {
    qint64 id = 0;
    std::optional<QString> name;
    QString email;

    static TicketUser fromJson(const Json &map);
    // The name when present and not empty, else the part of the e-mail before its first "@".
    QString displayName() const;
};

// The author summary inside a comment.
struct CommentUser {
    qint64 id = 0;
    std::optional<QString> name;
    QString email;

    static CommentUser fromJson(const Json &map);
    QString displayName() const;
};

// One carbon-copy entry of a ticket.
struct TicketCcUser {
    qint64 userId = 0;
    std::optional<TicketUser> user;

    static TicketCcUser fromJson(const Json &map);
    // The user's display name, else "User #" and the id.
    QString displayName() const;
};

struct Comment {
    qint64 id = 0;
    QString body;
    QString author; // the back end's display text of the writer, used when `user` is absent
    QDateTime createdAt;
    std::optional<CommentUser> user;
    std::optional<qint64> userId;
    QList<Media> media;

    static Comment fromJson(const Json &map);
};

struct Ticket {
    qint64 id = 0;
    QString title;
    std::optional<QString> description;
    QString status = QStringLiteral("OPEN");
    QString priority = QStringLiteral("MEDIUM");
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<qint64> openedById;
    std::optional<qint64> assigneeId;
    std::optional<qint64> tenantId;
    std::optional<TicketUser> openedBy;
    std::optional<TicketUser> assignee;
    qint64 commentCount = 0;
    QList<Comment> comments;
    QList<Media> media;
    QList<TicketCcUser> ccUsers;
    bool agentSkip = false; // true: the ticket agent leaves the ticket alone

    static Ticket fromJson(const Json &map);
};

// A note written on a ticket by the back end's automatic ticket agent.
struct AgentNote {
    qint64 id = 0;
    QString kind = QStringLiteral("info"); // "success", "error", "warning", anything else: information
    QString body;
    QDateTime createdAt;

    static AgentNote fromJson(const Json &map);
};

// A list of tickets as a screen holds it: each kept as the text it came in, read when it is asked for.
using TicketList = json::KeptRecords<Ticket>;
using AgentNoteList = QList<AgentNote>;
