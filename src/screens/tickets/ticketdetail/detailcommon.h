#pragma once
// What the parts of the ticket detail share: the callbacks holder handed to every view, the
// rights of the signed-in user, the date texts and the few colours and captions of the screen.
#include "models/ticket.h"
#include "models/user.h"
#include "platform/json.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppTextField;
class QWidget;

namespace ticketdetail {

// Who is looking: staff or not, and the signed-in user's id (none while nobody is signed in or
// the session is still loading).
struct Session {
    bool isAdmin = false;
    std::optional<qint64> currentUserId;
};

// Built anew at every build of the screen and handed to each view of the layout.
struct Actions {
    bool isAdmin = false;
    std::optional<qint64> currentUserId;
    AppTextField *commentController = nullptr;
    bool sending = false;
    std::function<QCoro::Task<>(Json changes)> onUpdate;
    std::function<QCoro::Task<>()> onAddComment;
    std::function<QCoro::Task<>(qint64 commentId, QString body)> onEditComment;
    std::function<QCoro::Task<>(qint64 commentId)> onDeleteComment;
    std::function<QCoro::Task<>(qint64 userId)> onAddCc;
    std::function<QCoro::Task<>(qint64 userId)> onRemoveCc;
    std::function<QCoro::Task<>(bool on)> onToggleAgent;

    Session session() const { return {isAdmin, currentUserId}; }
};

// Lets a started task run on by itself (its operations report their own failures).
inline void detach(QCoro::Task<> task) { (void)task; }

// ---- rights ----
bool mayRename(const Session &s);
// Staff, the opener or the assignee.
bool mayDeleteTicket(const Ticket &t, const Session &s);
bool mayManageCc(const Ticket &t, const Session &s);
// Staff, or the comment's own writer.
bool mayEditComment(const Comment &c, const Session &s);

// The users the carbon-copy chooser offers: all but the opener, the assignee and those already
// copied, in list order.
UserList ccCandidates(const Ticket &t, const UserList &users);
// The staff users, in list order.
UserList assigneeCandidates(const UserList &users);
// The assignee record's id (the ticket's `assignee`, not `assigneeId`) when a candidate has it;
// none shows "Unassigned".
std::optional<qint64> assigneeSelection(const std::optional<qint64> &assigneeRecordId, const UserList &candidates);
// A change into RESOLVED or CLOSED from a status that was neither asks for a review.
bool asksForReview(const Json &changes, const std::optional<QString> &previousStatus);
bool isClosedStatus(const QString &status);

// ---- attachments ----
// The addresses of the image attachments, in list order.
QStringList imageUrls(const QList<Media> &media);
// The position of attachment `attachmentIndex` among the images only; -1 when it is no image.
int imageIndex(const QList<Media> &media, int attachmentIndex);

// ---- texts and colours ----
// "dd MMM yyyy, HH:mm" and "dd MMM, HH:mm" in local time, English month names.
QString formatDateTime(const QDateTime &t);
QString formatShortDateTime(const QDateTime &t);
// The status with every "_" replaced by a blank.
QString statusLabel(const QString &status);
QColor kindColor(const QString &kind);
QColor redAccent();
QColor dimmed();

// A caption in small bold dimmed letters, as written (not upper-cased).
class SectionLabel : public QLabel {
    Q_OBJECT
public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);
};
// Small dimmed text.
QLabel *smallDimmed(const QString &text, QWidget *parent = nullptr);

// The message bars of the screen: plain, and on red accent for failures.
void showSnack(QWidget *anchor, const QString &text, int durationMs = 4000);
void showErrorBar(QWidget *anchor, const QString &text);

} // namespace ticketdetail
