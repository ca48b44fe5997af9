#pragma once
// One ticket at /tickets/:id: a header bar (back, title, refresh, rename and delete), the info
// panel with status, priority, opener, assignee, agent switch and dates, and the conversation.
// Windows narrower than 600 logical pixels get the narrow layout.
//
// Every change of the ticket goes through updateTicket (one PATCH with one key) and then reloads
// the ticket and its agent notes, nothing else.
#include "platform/json.h"
#include "platform/state.h"
#include "screens/tickets/ticketdetail/detailcommon.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;
class TicketRepository;
struct AuthState;

namespace ticketdetail {
class CommentInput;
class ConversationView;
class DetailHeader;
class TicketLayout;
} // namespace ticketdetail

class TicketDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int narrowBelow = 600;

    explicit TicketDetailScreen(qint64 ticketId, QWidget *parent = nullptr);
    ~TicketDetailScreen() override;

    qint64 ticketId() const { return m_ticketId; }
    // Whether the narrow layout is shown.
    bool isNarrow() const { return m_narrow; }
    ticketdetail::CommentInput *commentInput() const { return m_input; }
    // The conversation of the layout shown (null while no ticket is shown).
    ticketdetail::ConversationView *conversation() const;
    bool isSending() const { return m_sending; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ticketdetail::Session session() const;
    ticketdetail::Actions makeActions() const;
    std::shared_ptr<TicketRepository> repo() const;
    // The loaded ticket, read without watching; none while it loads or after it failed.
    std::optional<Ticket> ticket() const;

    void scheduleBuild();
    void build();
    QString headerTitle(const Ticket *t) const;
    // After a comment was added: brings the new one into view.
    void revealAdded(const QList<qint64> &before);
    void followWindow();
    bool windowIsNarrow() const;

    void invalidate();
    void showSnack(const QString &text);
    void showError(const QString &text);
    void setSending(bool sending);
    void back();

    QCoro::Task<> updateTicket(Json changes);
    QCoro::Task<> toggleAgent(bool on);
    QCoro::Task<> renameTitle(QString current);
    QCoro::Task<> deleteTicket();
    QCoro::Task<> showReviewDialog();
    QCoro::Task<> addComment();
    QCoro::Task<> editComment(qint64 commentId, QString body);
    QCoro::Task<> deleteComment(qint64 commentId);
    QCoro::Task<> addCc(qint64 userId);
    QCoro::Task<> removeCc(qint64 userId);

    qint64 m_ticketId;
    state::Container &m_container;
    state::AsyncValue<Ticket> m_detail;
    bool m_isAdmin = false;
    std::optional<qint64> m_currentUserId;
    bool m_sending = false;
    bool m_narrow = false;
    bool m_buildPending = false;
    bool m_built = false;
    bool m_revealAdded = false;

    QVBoxLayout *m_root;
    ticketdetail::DetailHeader *m_header = nullptr;
    QWidget *m_body = nullptr;
    ticketdetail::TicketLayout *m_layout = nullptr;
    ticketdetail::Session m_layoutSession;
    ticketdetail::CommentInput *m_input;
    QPointer<QWidget> m_window;
};
