#pragma once
// The saved recipients and e-mail templates of the notification e-mails, and the counts of a send
// reply.
#include "platform/json.h"
#include "platform/jsonnotes.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

// One recipient. Two recipients are the same recipient when their addresses are equal ignoring
// letter case; name and kind play no part.
struct NotificationRecipient {
    QString email;
    QString name;
    QString kind = QStringLiteral("custom");

    // email "" when absent or null; name the e-mail when absent or null; kind "custom".
    static NotificationRecipient fromJson(const Json &map);
    // A typed address: e-mail and name both the text, kind "custom".
    static NotificationRecipient custom(const QString &address);
    // {"email", "name"}; the kind is never sent.
    Json toJson() const;
    // The e-mail alone when the name equals it exactly, else "name <email>".
    QString chipLabel() const;

    friend bool operator==(const NotificationRecipient &a, const NotificationRecipient &b)
    {
        return a.email.toLower() == b.email.toLower();
    }
};

size_t qHash(const NotificationRecipient &recipient, size_t seed = 0) noexcept;

using NotificationRecipientList = QList<NotificationRecipient>;

struct NotificationEmailTemplate {
    qint64 id = 0;
    QString name = QStringLiteral("Template");
    bool isDefault = false;

    // id required; name "Template" and isDefault false when absent or null; subject type-tested.
    static NotificationEmailTemplate fromJson(const Json &map);
    // The name, with " (default)" after it for the default template.
    QString label() const;
};

// The name and the e-mail of a recipient in UTF-8, one after the other: what the picker's search
// reads on each key without reading a record.
struct RecipientTexts {
    QByteArray utf8; // the name, then the e-mail
    qsizetype nameBytes = 0;

    static RecipientTexts of(const NotificationRecipient &r);
    // Of an element of the list, read as the recipient is read.
    static RecipientTexts ofElement(const Json &element);
};

// The saved recipients as the picker lists them: each kept as its text (see json::KeptRecords)
// and read when asked for, with its name and e-mail beside it, so that a search on each key reads
// no record and a long list costs about its reply. Copies share everything.
class RecipientRows {
public:
    using Noted = json::NotedRecords<NotificationRecipient, RecipientTexts>;

    RecipientRows() = default;
    explicit RecipientRows(Noted rows) : m_rows(std::move(rows)) {}
    // Recipients already read.
    static RecipientRows of(const NotificationRecipientList &recipients);

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // A fresh copy of the recipient at `i` whole (throws as json::KeptRecords::read), and as a
    // row shows it (long texts cut with "…").
    NotificationRecipient read(qsizetype i) const { return m_rows.read(i); }
    std::optional<NotificationRecipient> tryRead(qsizetype i) const noexcept { return m_rows.tryRead(i); }
    json::ShownRecord<NotificationRecipient> shown(qsizetype i) const { return m_rows.shown(i); }
    const json::KeptRecords<NotificationRecipient> &records() const { return m_rows.records(); }
    // The name and the e-mail of `i`, whole ("" out of range).
    QString name(qsizetype i) const;
    QString email(qsizetype i) const;
    // Whether the name or the e-mail of `i` holds `search`, ignoring case.
    bool matches(qsizetype i, const QString &search) const;

private:
    Noted m_rows;
};

// Takes a list of recipients while it is parsed: every element is read once, and one bad element
// fails the list. Its records() make RecipientRows.
using RecipientRowsTaker = json::NotingTaker<NotificationRecipient, RecipientTexts>;

struct NotificationOptions {
    RecipientRows recipients;
    json::KeptRecords<NotificationEmailTemplate> templates;

    // One bad element fails the whole reply.
    static NotificationOptions fromJson(const Json &map);
};

namespace notificationoptions {

// Appends each of `added` to `list` unless an equal recipient is already there; returns how many
// went in.
int appendRecipients(NotificationRecipientList &list, const NotificationRecipientList &added);

// The taker of the recipient list under `key`.
std::shared_ptr<RecipientRowsTaker> takeRecipientRows(std::string key);

// A count of a send reply: absent or null 0, a number cut toward zero and held inside the range
// of qint64; TypeError for any other type.
qint64 notificationCount(const Json &reply, std::string_view key);

} // namespace notificationoptions
