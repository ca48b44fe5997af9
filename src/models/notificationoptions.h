#pragma once
// The saved recipients and e-mail templates of the notification e-mails, and the counts of a send
// reply.
#include "platform/json.h"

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

// Appends each of `added` to `list` unless an equal recipient is already there; returns how many
// went in.
int appendRecipients(NotificationRecipientList &list, const NotificationRecipientList &added);

struct NotificationEmailTemplate {
    qint64 id = 0;
    QString name = QStringLiteral("Template");
    bool isDefault = false;

    // id required; name "Template" and isDefault false when absent or null; subject type-tested.
    static NotificationEmailTemplate fromJson(const Json &map);
    // The name, with " (default)" after it for the default template.
    QString label() const;
};

struct NotificationOptions {
    NotificationRecipientList recipients;
    QList<NotificationEmailTemplate> templates;

    // One bad element fails the whole reply.
    static NotificationOptions fromJson(const Json &map);
};

// A count of a send reply: absent or null 0, a number cut toward zero and held inside the range
// of qint64; TypeError for any other type.
qint64 notificationCount(const Json &reply, std::string_view key);
