/*
 * Pure helpers and small widget factories that the ticket detail views share. The rights checks
 * all take a Session, so a signed-out or still-loading session (no currentUserId) gets only what
 * staff status grants. The candidate and image helpers keep the order of their input lists, and
 * assigneeSelection checks an id against the list that assigneeCandidates builds. The date
 * formatters convert to local time before formatting, and the label and message bar functions only
 * set fonts and colours or pass calls through to MessageBar.
 */
#include "screens/tickets/ticketdetail/detailcommon.h"

#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "platform/localzone.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QSet>

namespace ticketdetail {

bool mayRename(const Session &s) { return s.isAdmin; }

// Deleting follows exactly the rule for managing copies, so any change to mayManageCc changes
// both.
bool mayDeleteTicket(const Ticket &t, const Session &s) { return mayManageCc(t, s); }

bool mayManageCc(const Ticket &t, const Session &s)
{
    if (s.isAdmin)
        return true;
    // Without a signed-in user there is nothing to match against the opener or the assignee; staff
    // were already let through above.
    if (!s.currentUserId)
        return false;
    return t.openedById == s.currentUserId || t.assigneeId == s.currentUserId;
}

bool mayEditComment(const Comment &c, const Session &s)
{
    return s.isAdmin || (s.currentUserId && c.userId == s.currentUserId);
}

UserList ccCandidates(const Ticket &t, const UserList &users)
{
    // A set of the copied ids, so each user costs one lookup instead of a scan of ccUsers.
    QSet<qint64> copied;
    for (const TicketCcUser &cc : t.ccUsers)
        copied.insert(cc.userId);
    UserList out;
    for (const User &u : users) {
        // Example: opener 1, assignee 2, copied {3} and users [1,2,3,4,5] give [4,5].
        if (t.openedById == u.id || t.assigneeId == u.id || copied.contains(u.id))
            continue;
        out.append(u);
    }
    return out;
}

UserList assigneeCandidates(const UserList &users)
{
    UserList out;
    for (const User &u : users)
        if (u.isAdmin())
            out.append(u);
    return out;
}

std::optional<qint64> assigneeSelection(const std::optional<qint64> &assigneeRecordId, const UserList &candidates)
{
    if (!assigneeRecordId)
        return std::nullopt;
    // Gives the id only when a staff candidate holds it, so an assignee missing from the list
    // shows as no selection.
    for (const User &u : candidates)
        if (u.id == *assigneeRecordId)
            return u.id;
    return std::nullopt;
}

bool isClosedStatus(const QString &status)
{
    return status == QLatin1String("RESOLVED") || status == QLatin1String("CLOSED");
}

bool asksForReview(const Json &changes, const std::optional<QString> &previousStatus)
{
    if (!changes.is_object())
        return false;
    const auto it = changes.find("status");
    if (it == changes.end() || !it->is_string())
        return false;
    const QString next = QString::fromStdString(it->get<std::string>());
    // Only a move into a closed status counts. Example: {"status":"RESOLVED"} after "OPEN", or
    // with no previous status, gives true; after "CLOSED" it gives false. A non-object, a missing
    // key or a non-string status gives false.
    return isClosedStatus(next) && !(previousStatus && isClosedStatus(*previousStatus));
}

QStringList imageUrls(const QList<Media> &media)
{
    QStringList out;
    for (const Media &m : media)
        if (m.isImage())
            out.append(m.url);
    return out;
}

int imageIndex(const QList<Media> &media, int attachmentIndex)
{
    // An out-of-range index and a non-image attachment both give -1.
    if (attachmentIndex < 0 || attachmentIndex >= media.size() || !media[attachmentIndex].isImage())
        return -1;
    int n = 0;
    // Counts the images before it. Example: [image, file, image] with index 2 gives 1.
    for (int i = 0; i < attachmentIndex; ++i)
        if (media[i].isImage())
            ++n;
    return n;
}

namespace {
QString formatLocal(const QDateTime &t, const QString &pattern)
{
    // English month names whatever the system's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(localzone::toLocal(t), pattern);
}
} // namespace

QString formatDateTime(const QDateTime &t) { return formatLocal(t, QStringLiteral("dd MMM yyyy, HH:mm")); }

QString formatShortDateTime(const QDateTime &t) { return formatLocal(t, QStringLiteral("dd MMM, HH:mm")); }

QString statusLabel(const QString &status)
{
    QString s = status;
    return s.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QColor kindColor(const QString &kind)
{
    if (kind == QLatin1String("success"))
        return AppColors::argb(0xFF10B981u);
    if (kind == QLatin1String("error"))
        return redAccent();
    if (kind == QLatin1String("warning"))
        return AppColors::argb(0xFFF59E0Bu);
    // Any other kind, including an empty one, gets this colour.
    return AppColors::argb(0xFF3B82F6u);
}

QColor redAccent() { return AppColors::argb(0xFFFF5252u); }

QColor dimmed() { return AppColors::white(0.54); }

SectionLabel::SectionLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("sectionLabel"));
    setTextFormat(Qt::PlainText);
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    setFont(f);
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(dimmed())));
}

QLabel *smallDimmed(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f;
    f.setPixelSize(12);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(dimmed())));
    return l;
}

void showSnack(QWidget *anchor, const QString &text, int durationMs) { MessageBar::show(anchor, text, durationMs); }

void showErrorBar(QWidget *anchor, const QString &text)
{
    // showError may return no bar, and only a bar it returns gets the "error" property.
    if (MessageBar *bar = MessageBar::showError(anchor, text))
        bar->setProperty("error", true);
}

} // namespace ticketdetail
